#pragma once

#include <vector>

namespace dw {

/// The music: eight calm bars in A minor at 96 beats a minute (bass, a soft
/// pad, a triangle arpeggio, and a tune over the second four bars), made to
/// loop: every note that rings past the end goes on at the start.
inline constexpr float kMusicBeatSec = 0.625f;
inline constexpr int kMusicBars = 8;
inline constexpr float kMusicLengthSec = kMusicBeatSec * 4.0f * kMusicBars;

void MusicLoop(std::vector<float>& samples);

} // namespace dw
