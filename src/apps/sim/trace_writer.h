#pragma once

#include "platform/game_events.h"
#include "platform/log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// What the trace records of one frame, read from the scene after the frame.
struct TraceFrame {
    std::uint64_t frame = 0;
    double t = 0.0;
    float dt = 0.0f;
    std::string_view state;
    float distance = 0.0f;
    float scrollSpeed = 0.0f;
    float subX = 0.0f;
    float subY = 0.0f;
    float subRot = 0.0f;
    /// The submarine's shield protects it.
    bool subShield = false;
    /// Extra Speed runs.
    bool subExtraSpeed = false;
    /// The run is in its crash phase (sinking, settled or reviving).
    bool subCrashed = false;
    std::int32_t coinsRun = 0;
    std::int32_t coins = 0;
    std::size_t activeElements = 0;
    const std::vector<GameEvent>* events = nullptr;
    /// The log lines written during the frame.
    const LogLine* logBegin = nullptr;
    const LogLine* logEnd = nullptr;
};

/// Writes one JSON object per frame and line. Lines are gathered and written
/// in chunks; one that asks for it reaches the file at once.
class TraceWriter {
  public:
    static constexpr std::size_t kChunkBytes = 256 * 1024;

    /// Checks the target (CheckOutputTarget) and opens (truncates) the trace file; throws SimError when
    /// it cannot.
    explicit TraceWriter(const std::string& path);
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;
    ~TraceWriter();

    /// Adds the frame's line; with `flush` it reaches the file at once. A failure (a full disk) is
    /// kept for Close to report.
    void Write(const TraceFrame& frame, bool flush = false);
    /// Flushes and closes the file. False with `error` saying why when any line could not be written.
    bool Close(std::string& error);
    /// The JSON text of one frame, without the line break.
    static std::string FormatLine(const TraceFrame& frame);
    static void AppendLine(std::string& out, const TraceFrame& frame);

  private:
    /// Keeps the first write error.
    void NoteError();
    /// Writes the gathered lines (and flushes the file with `flush`).
    void WriteOut(bool flush);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string pending_;
    /// The first write error, as errno gave it; 0 while every write went through.
    int error_ = 0;
};

} // namespace dw
