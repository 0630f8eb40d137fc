/*
 * Declares the shared options on a caller's OptionParser and turns their text into numbers and
 * sizes. Each declaring function stores a callback that holds a reference to the caller's
 * variable, so that variable must live until Parse has run. Nothing is written at declaration: an
 * option that is not given leaves the caller's default in place, and one given twice keeps the
 * last value. Bad numbers throw UsageError out of the callback, before the assignment.
 */
#include "apps/cli/shared_options.h"

#include "apps/cli/option_parser.h"
#include "platform/render.h"
#include "platform/shown_text.h"

#include <cerrno>
#include <cstdlib>

namespace dw {

std::uint64_t ParseCount(const std::string& option, const std::string& text, std::uint64_t min) {
    // Digits only, because strtoull alone would skip leading spaces and take a sign, turning "-1"
    // into 18446744073709551615.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        throw UsageError(option + " needs a whole number, got '" + ShownText(text) + "'");
    }
    // strtoull sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would refuse a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) {
        throw UsageError(option + " value '" + ShownText(text) + "' is too large");
    }
    if (value < min) {
        throw UsageError(option + " must be at least " + std::to_string(min) + ", got '" + text + "'");
    }
    return value;
}

ScreenSize ParseSize(const std::string& option, const std::string& text) {
    // Splits at the first 'x': "1280x720" gives "1280" and "720". In "1280x720x2" the height is
    // "720x2", which ParseCount refuses, as it does the empty side of "x720".
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        throw UsageError(option + " needs WIDTHxHEIGHT, for example 1280x720, got '" + ShownText(text) + "'");
    }
    const std::uint64_t width = ParseCount(option + " width", text.substr(0, x));
    const std::uint64_t height = ParseCount(option + " height", text.substr(x + 1));
    constexpr std::uint64_t kMin = Screen::kMinSide;
    constexpr std::uint64_t kMax = Screen::kMaxSide;
    if (width < kMin || height < kMin || width > kMax || height > kMax) {
        throw UsageError(option + " sides must be between " + std::to_string(kMin) + " and " +
                         std::to_string(kMax) + ", got '" + text + "'");
    }
    // Narrowed only after the range check in 64 bits, so a huge side is refused instead of being
    // cut down to some other int.
    return {static_cast<int>(width), static_cast<int>(height)};
}

namespace shared_options {

void Seed(OptionParser& parser, std::uint64_t& seed) {
    parser.Value(
        "--seed", "N", "seed of the level's random choices (default 1)",
        [&seed](const std::string& option, const std::string& value) { seed = ParseCount(option, value); });
}

void Prefs(OptionParser& parser, std::string& folder, const std::string& help) {
    parser.Value("--prefs", "DIR", help,
                 [&folder](const std::string&, const std::string& value) { folder = value; });
}

void Frames(OptionParser& parser, std::optional<std::uint64_t>& frames, const std::string& help) {
    // The optional stays empty unless the option is given, so a caller can tell "no limit asked
    // for" from a count. `--frames 0` is refused by the minimum of 1.
    parser.Value("--frames", "N", help, [&frames](const std::string& option, const std::string& value) {
        frames = ParseCount(option, value, 1);
    });
}

void Input(OptionParser& parser, std::string& path, const std::string& help) {
    parser.Value("--input", "FILE", help,
                 [&path](const std::string&, const std::string& value) { path = value; });
}

void Trace(OptionParser& parser, std::string& path) {
    parser.Value("--trace", "FILE", "write one JSON line per frame to FILE",
                 [&path](const std::string&, const std::string& value) { path = value; });
}

void Replay(OptionParser& parser, std::string& path, const std::string& help) {
    parser.Value("--replay", "FILE", help,
                 [&path](const std::string&, const std::string& value) { path = value; });
}

void NoAnalytics(OptionParser& parser, bool& off, const std::string& help) {
    parser.Flag("--no-analytics", help, [&off](const std::string&, const std::string&) { off = true; });
}

void Size(OptionParser& parser, std::optional<ScreenSize>& size, const std::string& help) {
    parser.Value("--size", "WxH", help, [&size](const std::string& option, const std::string& value) {
        size = ParseSize(option, value);
    });
    // Must follow the declaration of `--size`, which Alias looks up. The callback gets the
    // spelling typed, so a bad `--screen` value is reported under that name.
    parser.Alias("--screen", "--size");
}

} // namespace shared_options

} // namespace dw
