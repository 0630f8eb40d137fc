/*
 * Turns a TraceFrame into a line of JSON and gets it to the file. AppendLine builds the text from
 * small append helpers, straight into the buffer of lines not yet written, and WriteOut passes
 * that buffer on when it is large enough or a flush is asked for. Write errors do not stop the
 * game: the first is remembered, and Close reports it. Close must be called at the end, since it
 * writes the lines still gathered.
 */
#include "apps/sim/trace_writer.h"

#include "apps/sim/general_number.h"
#include "apps/sim/output_target.h"
#include "apps/sim/sim_error.h"
#include "platform/shown_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace dw {

namespace {

// Numbers are written as printf's %.Ng writes them, without printf's cost, which was most of a
// traced frame's.
void AppendNumber(std::string& out, double value, int precision) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[40];
    out.append(buffer, FormatGeneral(buffer, value, precision));
}

void AppendFloat(std::string& out, float value) {
    // Nine significant digits are enough to read the same float back exactly.
    AppendNumber(out, static_cast<double>(value), 9);
}

template <class Integer> void AppendInteger(std::string& out, Integer value) {
    // The longest 64-bit value takes 20 characters, so to_chars cannot run out of room. It adds no
    // null character, hence the use of result.ptr as the end.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// A character JSON does not take as it is, escaped.
void AppendEscaped(std::string& out, char c) {
    switch (c) {
    case '"':
        out += "\\\"";
        break;
    case '\\':
        out += "\\\\";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\t':
        out += "\\t";
        break;
    default: {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
        out += buffer;
    }
    }
}

// The runs of characters that need no escape (all of most texts) go in whole.
void AppendString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that the bytes of UTF-8 text from 0x80 up do not count as below 0x20 where
        // char is signed; they go in unchanged.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        // Copies what has gathered since the last escape. For a"b the quote at index 1 puts in a,
        // then the escaped quote, and from becomes 2; the b follows after the loop.
        out.append(text.data() + from, i - from);
        AppendEscaped(out, text[i]);
        from = i + 1;
    }
    out.append(text.data() + from, text.size() - from);
    out += '"';
}

// The line's fixed text (a key with its quotes and colon, and the comma or brace before it) goes in as
// one piece of known length: a traced frame is mostly such pieces.
template <std::size_t N> void AppendText(std::string& out, const char (&text)[N]) {
    // N counts the literal's closing null character, which must not get into the line.
    out.append(text, N - 1);
}

// Empty tags and names and a value of 0 are left out, so a reader takes a missing key as empty or
// 0. An event "hit" with value 2 gives {"ev":"hit","value":2}. A null list gives [] like an empty
// one.
void AppendEvents(std::string& out, const std::vector<GameEvent>* events) {
    out += '[';
    if (events != nullptr) {
        bool first = true;
        for (const GameEvent& event : *events) {
            if (first) {
                AppendText(out, "{\"ev\":");
            } else {
                AppendText(out, ",{\"ev\":");
            }
            first = false;
            AppendString(out, event.ev);
            if (!event.tag.empty()) {
                AppendText(out, ",\"tag\":");
                AppendString(out, event.tag);
            }
            if (!event.name.empty()) {
                AppendText(out, ",\"name\":");
                AppendString(out, event.name);
            }
            if (event.value != 0.0) {
                AppendText(out, ",\"value\":");
                AppendNumber(out, event.value, 9);
            }
            out += '}';
        }
    }
    out += ']';
}

void AppendLog(std::string& out, const LogLine* begin, const LogLine* end) {
    out += '[';
    // The range excludes `end`. A null `begin`, as in a default TraceFrame, gives an empty array.
    for (const LogLine* line = begin; line != nullptr && line != end; ++line) {
        if (line == begin) {
            AppendText(out, "{\"level\":");
        } else {
            AppendText(out, ",{\"level\":");
        }
        AppendString(out, LogLevelName(line->level));
        AppendText(out, ",\"text\":");
        AppendString(out, line->text);
        out += '}';
    }
    out += ']';
}

} // namespace

TraceWriter::TraceWriter(const std::string& path) : path_(path) {
    // The target is checked first because opening with "wb" empties a file that is already there.
    CheckOutputTarget("--trace", path);
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        throw SimError("cannot write the trace file '" + ShownPath(path) + "': " + std::strerror(errno));
    }
}

TraceWriter::~TraceWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void TraceWriter::Write(const TraceFrame& frame, bool flush) {
    // After Close a frame is dropped without an error.
    if (file_ == nullptr) {
        return;
    }
    AppendLine(pending_, frame);
    pending_ += '\n';
    // With lines of 512 bytes, break included, every 512th line fills the 262144 bytes and sends
    // the chunk out.
    if (flush || pending_.size() >= kChunkBytes) {
        WriteOut(flush);
    }
}

void TraceWriter::WriteOut(bool flush) {
    // The flush is tried only when the whole write went through. The buffer is emptied either way,
    // so lines that failed are not tried again and a full disk does not make it grow.
    if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() ||
        (flush && std::fflush(file_) != 0)) {
        NoteError();
    }
    pending_.clear();
}

void TraceWriter::NoteError() {
    if (error_ == 0) {
        // Falls back to EIO when errno says nothing, since a 0 here would read as success.
        error_ = errno != 0 ? errno : EIO;
    }
}

bool TraceWriter::Close(std::string& error) {
    if (file_ != nullptr) {
        // Clears what an earlier, unrelated call may have left, so that it is not taken for the
        // reason of a failure below.
        errno = 0;
        WriteOut(false);
        if (std::fflush(file_) != 0) {
            NoteError();
        }
        // Closing is tried even after a failed write or flush. The handle is gone whatever fclose
        // returns, so file_ becomes null; a second Close just gives the same verdict.
        if (std::fclose(file_) != 0) {
            NoteError();
        }
        file_ = nullptr;
    }
    if (error_ != 0) {
        error = "could not write the trace file '" + ShownPath(path_) + "': " + std::strerror(error_);
        return false;
    }
    return true;
}

std::string TraceWriter::FormatLine(const TraceFrame& frame) {
    std::string out;
    out.reserve(256);
    AppendLine(out, frame);
    return out;
}

// Adds to the end of `out` without clearing it and without a line break, which lets Write gather
// many lines in one string.
void TraceWriter::AppendLine(std::string& out, const TraceFrame& frame) {
    AppendText(out, "{\"frame\":");
    AppendInteger(out, frame.frame);
    AppendText(out, ",\"t\":");
    // The clock is a double that keeps growing, so it gets more digits: at 12345 seconds, 12
    // digits leave seven decimals where 9 would leave four.
    AppendNumber(out, frame.t, 12);
    AppendText(out, ",\"dt\":");
    AppendFloat(out, frame.dt);
    AppendText(out, ",\"state\":");
    AppendString(out, frame.state);
    AppendText(out, ",\"distance\":");
    AppendFloat(out, frame.distance);
    AppendText(out, ",\"scrollSpeed\":");
    AppendFloat(out, frame.scrollSpeed);
    AppendText(out, ",\"sub\":{\"x\":");
    AppendFloat(out, frame.subX);
    AppendText(out, ",\"y\":");
    AppendFloat(out, frame.subY);
    AppendText(out, ",\"rot\":");
    AppendFloat(out, frame.subRot);
    AppendText(out, ",\"shield\":");
    out += frame.subShield ? "true" : "false";
    AppendText(out, ",\"extraSpeed\":");
    out += frame.subExtraSpeed ? "true" : "false";
    AppendText(out, ",\"crashed\":");
    out += frame.subCrashed ? "true" : "false";
    // The brace closes the "sub" object opened above; the keys from here on belong to the frame
    // again.
    AppendText(out, "},\"coinsRun\":");
    AppendInteger(out, frame.coinsRun);
    AppendText(out, ",\"coins\":");
    AppendInteger(out, frame.coins);
    AppendText(out, ",\"activeElements\":");
    AppendInteger(out, frame.activeElements);
    AppendText(out, ",\"events\":");
    AppendEvents(out, frame.events);
    AppendText(out, ",\"log\":");
    AppendLog(out, frame.logBegin, frame.logEnd);
    out += '}';
}

} // namespace dw
