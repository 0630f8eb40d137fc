#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dw {

class OptionParser;

/// A screen size in pixels (or window points).
struct ScreenSize {
    int width = 1280;
    int height = 720;
};

/// The options the game and the simulator share, under one name, with one range and one message in
/// both. `help` texts differ where the programs' defaults do.
namespace shared_options {

/// --seed N: any whole number from 0.
void Seed(OptionParser& parser, std::uint64_t& seed);
/// --prefs DIR.
void Prefs(OptionParser& parser, std::string& folder, const std::string& help);
/// --frames N: at least 1.
void Frames(OptionParser& parser, std::optional<std::uint64_t>& frames, const std::string& help);
/// --input FILE: an input script.
void Input(OptionParser& parser, std::string& path, const std::string& help);
/// --trace FILE.
void Trace(OptionParser& parser, std::string& path);
/// --no-analytics: no analytics events are sent.
void NoAnalytics(OptionParser& parser, bool& off, const std::string& help);
/// --replay FILE: a run the game recorded.
void Replay(OptionParser& parser, std::string& path, const std::string& help);
/// --size WxH, each side from Screen::kMinSide to Screen::kMaxSide; --screen is its former name.
void Size(OptionParser& parser, std::optional<ScreenSize>& size, const std::string& help);

} // namespace shared_options

/// A whole number from `min` of an option's value; throws UsageError naming `option` otherwise.
std::uint64_t ParseCount(const std::string& option, const std::string& text, std::uint64_t min = 0);
/// "WIDTHxHEIGHT" with each side from Screen::kMinSide to Screen::kMaxSide; throws UsageError naming
/// `option` otherwise.
ScreenSize ParseSize(const std::string& option, const std::string& text);

} // namespace dw
