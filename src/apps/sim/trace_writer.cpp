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
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[40];
    out.append(buffer, FormatGeneral(buffer, value, precision));
}

void AppendFloat(std::string& out, float value) {
    AppendNumber(out, static_cast<double>(value), 9);
}

template <class Integer> void AppendInteger(std::string& out, Integer value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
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
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void AppendKey(std::string& out, const char* key) {
    out += '"';
    out += key;
    out += "\":";
}

void AppendEvents(std::string& out, const std::vector<GameEvent>* events) {
    out += '[';
    if (events != nullptr) {
        bool first = true;
        for (const GameEvent& event : *events) {
            out += first ? "{" : ",{";
            first = false;
            AppendKey(out, "ev");
            AppendString(out, event.ev);
            if (!event.tag.empty()) {
                out += ',';
                AppendKey(out, "tag");
                AppendString(out, event.tag);
            }
            if (!event.name.empty()) {
                out += ',';
                AppendKey(out, "name");
                AppendString(out, event.name);
            }
            if (event.value != 0.0) {
                out += ',';
                AppendKey(out, "value");
                AppendNumber(out, event.value, 9);
            }
            out += '}';
        }
    }
    out += ']';
}

void AppendLog(std::string& out, const LogLine* begin, const LogLine* end) {
    out += '[';
    for (const LogLine* line = begin; line != nullptr && line != end; ++line) {
        out += line == begin ? "{" : ",{";
        AppendKey(out, "level");
        AppendString(out, LogLevelName(line->level));
        out += ',';
        AppendKey(out, "text");
        AppendString(out, line->text);
        out += '}';
    }
    out += ']';
}

} // namespace

TraceWriter::TraceWriter(const std::string& path) : path_(path) {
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
    if (file_ == nullptr) {
        return;
    }
    AppendLine(pending_, frame);
    pending_ += '\n';
    if (flush || pending_.size() >= kChunkBytes) {
        WriteOut(flush);
    }
}

void TraceWriter::WriteOut(bool flush) {
    if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() ||
        (flush && std::fflush(file_) != 0)) {
        NoteError();
    }
    pending_.clear();
}

void TraceWriter::NoteError() {
    if (error_ == 0) {
        error_ = errno != 0 ? errno : EIO;
    }
}

bool TraceWriter::Close(std::string& error) {
    if (file_ != nullptr) {
        errno = 0;
        WriteOut(false);
        if (std::fflush(file_) != 0) {
            NoteError();
        }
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

void TraceWriter::AppendLine(std::string& out, const TraceFrame& frame) {
    out += '{';
    AppendKey(out, "frame");
    AppendInteger(out, frame.frame);
    out += ',';
    AppendKey(out, "t");
    AppendNumber(out, frame.t, 12);
    out += ',';
    AppendKey(out, "dt");
    AppendFloat(out, frame.dt);
    out += ',';
    AppendKey(out, "state");
    AppendString(out, frame.state);
    out += ',';
    AppendKey(out, "distance");
    AppendFloat(out, frame.distance);
    out += ',';
    AppendKey(out, "scrollSpeed");
    AppendFloat(out, frame.scrollSpeed);
    out += ',';
    AppendKey(out, "sub");
    out += '{';
    AppendKey(out, "x");
    AppendFloat(out, frame.subX);
    out += ',';
    AppendKey(out, "y");
    AppendFloat(out, frame.subY);
    out += ',';
    AppendKey(out, "rot");
    AppendFloat(out, frame.subRot);
    out += ',';
    AppendKey(out, "shield");
    out += frame.subShield ? "true" : "false";
    out += ',';
    AppendKey(out, "extraSpeed");
    out += frame.subExtraSpeed ? "true" : "false";
    out += ',';
    AppendKey(out, "crashed");
    out += frame.subCrashed ? "true" : "false";
    out += "},";
    AppendKey(out, "coinsRun");
    AppendInteger(out, frame.coinsRun);
    out += ',';
    AppendKey(out, "coins");
    AppendInteger(out, frame.coins);
    out += ',';
    AppendKey(out, "activeElements");
    AppendInteger(out, frame.activeElements);
    out += ',';
    AppendKey(out, "events");
    AppendEvents(out, frame.events);
    out += ',';
    AppendKey(out, "log");
    AppendLog(out, frame.logBegin, frame.logEnd);
    out += '}';
}

} // namespace dw
