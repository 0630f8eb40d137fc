#pragma once

#include <cstddef>
#include <vector>

namespace dw {

/// The music: eight calm bars in A minor at 96 beats a minute (bass, a soft
/// pad, a triangle arpeggio, and a tune over the second four bars), made to
/// loop: every note that rings past the end goes on at the start.
inline constexpr float kMusicBeatSec = 0.625f;
inline constexpr int kMusicBars = 8;
inline constexpr float kMusicLengthSec = kMusicBeatSec * 4.0f * kMusicBars;
/// The bars that carry the tune: the second four.
inline constexpr int kMusicTuneBars = 4;
/// The loop is made in small steps: the bass, the pad and the arpeggio of each bar, then the tune bar by bar.
inline constexpr std::size_t kMusicSteps = 3 * kMusicBars + kMusicTuneBars;

/// Makes step `step` (0 to kMusicSteps - 1) of the loop into `samples`, which holds kMusicLengthSec of sound.
void MusicLoop(std::vector<float>& samples, std::size_t step);

} // namespace dw
