#include "apps/sim/sim_options.h"

#include "apps/sim/sim_error.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace dw {

namespace {

std::uint64_t ParseCount(const std::string& option, const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        throw SimError(option + " needs a whole number, got '" + text + "'");
    }
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) {
        throw SimError(option + " value '" + text + "' is too large");
    }
    return value;
}

float ParseDelta(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end == nullptr || *end != '\0' || errno == ERANGE || !std::isfinite(value)) {
        throw SimError("--dt needs a number of seconds, got '" + text + "'");
    }
    // The windowed game never steps more than 1/20 s at once, and the level's
    // seams are laid out for that; a zero or negative step would stall the run.
    if (value <= 0.0 || value > 0.05) {
        throw SimError("--dt must be above 0 and at most 0.05 seconds, got '" + text + "'");
    }
    return static_cast<float>(value);
}

void ParseScreen(const std::string& text, SimOptions& options) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        throw SimError("--screen needs WIDTHxHEIGHT in pixels, got '" + text + "'");
    }
    const std::string width = text.substr(0, x);
    const std::string height = text.substr(x + 1);
    const std::uint64_t w = ParseCount("--screen width", width);
    const std::uint64_t h = ParseCount("--screen height", height);
    if (w < 1 || h < 1 || w > 16384 || h > 16384) {
        throw SimError("--screen sizes must be between 1 and 16384 pixels, got '" + text + "'");
    }
    options.screenWidth = static_cast<int>(w);
    options.screenHeight = static_cast<int>(h);
}

} // namespace

std::uint64_t SimOptions::MaxFrames() const {
    return static_cast<std::uint64_t>(std::ceil(kUntilEndCapSec / static_cast<double>(dtSec)));
}

SimOptions ParseSimOptions(const std::vector<std::string>& args) {
    SimOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") {
            options.showHelp = true;
            continue;
        }
        if (option == "--until-end") {
            options.untilEnd = true;
            continue;
        }
        if (option == "--no-analytics") {
            options.noAnalytics = true;
            continue;
        }
        if (option.rfind("--", 0) != 0) {
            throw SimError("unexpected argument '" + option + "'");
        }
        if (i + 1 >= args.size()) {
            throw SimError(option + " needs a value");
        }
        const std::string& value = args[++i];
        if (option == "--seed") {
            options.seed = ParseCount(option, value);
        } else if (option == "--dt") {
            options.dtSec = ParseDelta(value);
        } else if (option == "--frames") {
            options.frames = ParseCount(option, value);
        } else if (option == "--input") {
            options.inputPath = value;
        } else if (option == "--prefs") {
            options.prefsDir = value;
        } else if (option == "--screen") {
            ParseScreen(value, options);
        } else if (option == "--trace") {
            options.tracePath = value;
        } else if (option == "--analytics-ready") {
            options.analyticsReadyFrame = ParseCount(option, value);
            if (options.analyticsReadyFrame == 0) {
                throw SimError("--analytics-ready needs frame 1 or later");
            }
        } else {
            throw SimError("unknown option '" + option + "'");
        }
        if (value.empty()) {
            throw SimError(option + " needs a value");
        }
    }
    if (options.frames && options.untilEnd) {
        throw SimError("--frames and --until-end exclude each other");
    }
    return options;
}

const char* SimUsage() {
    return "usage: deepwake-sim [options]\n"
           "  --seed N         random seed (default 1)\n"
           "  --dt S           seconds per frame, above 0 and at most 0.05 (default 1/60)\n"
           "  --frames N       run N frames (default 600)\n"
           "  --until-end      run until the run reaches its end screen (at most 30 minutes of game time)\n"
           "  --input FILE     input script: lines 'FRAME press|release|start|button NAME|key NAME|powerup "
           "NAME'\n"
           "  --prefs DIR      preferences folder (default: a fresh temporary folder, removed at exit)\n"
           "  --screen WxH     screen size in pixels (default 1280x720)\n"
           "  --trace FILE     write one JSON object per frame to FILE\n"
           "  --analytics-ready N  the analytics check succeeds before frame N (default 60)\n"
           "  --no-analytics   send no analytics events\n";
}

} // namespace dw
