#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

/// The runtime's log. Every line is kept in a capture buffer (read by tests and
/// the simulator's trace) and, when echo is on, written to standard error.
class Log {
  public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);
    /// A fault the user must see (a damaged preferences file, a save that failed): kept like any line,
    /// and written to standard error even when echo is off.
    void Alert(LogLevel level, std::string_view text);
    /// Keeps a line that was already written to standard error (by another thread), without echoing it.
    void Record(LogLevel level, std::string_view text);
    /// Writes one line to standard error in the log's format; safe from any thread.
    static void PrintLine(LogLevel level, std::string_view text);

    /// Echo every line to standard error as it is written (off by default).
    void SetEcho(bool echo) { echo_ = echo; }

    const std::vector<LogLine>& Lines() const { return lines_; }
    /// Number of lines written so far; with Lines() it lets a reader take only new lines.
    std::size_t Count() const { return lines_.size(); }
    /// True when a captured line of this level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    std::size_t CountOf(LogLevel level, std::string_view text) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<LogLine> lines_;
    bool echo_ = false;
};

} // namespace dw
