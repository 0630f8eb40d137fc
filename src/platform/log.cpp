/*
 * Keeps log lines in memory and prints some to standard error: Write prints when echo is on, Alert
 * prints regardless and Record does not print. The line buffer has no lock, so other threads may
 * use PrintLine, which touches no member, but not the rest.
 */
#include "platform/log.h"

#include <cstdio>

namespace dw {

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    lines_.push_back(LogLine{level, std::string(text)});
    if (echo_) {
        PrintLine(level, text);
    }
}

void Log::Alert(LogLevel level, std::string_view text) {
    lines_.push_back(LogLine{level, std::string(text)});
    PrintLine(level, text);
}

void Log::Record(LogLevel level, std::string_view text) {
    lines_.push_back(LogLine{level, std::string(text)});
}

void Log::PrintLine(LogLevel level, std::string_view text) {
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
}

bool Log::Contains(LogLevel level, std::string_view text) const {
    return CountOf(level, text) > 0;
}

std::size_t Log::CountOf(LogLevel level, std::string_view text) const {
    std::size_t n = 0;
    for (const auto& line : lines_) {
        // Matches the text anywhere in the line, with case counting.
        if (line.level == level && line.text.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

} // namespace dw
