#pragma once

#include "platform/save_writer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dw {

/// The simulator's account of its saves, for the kill test: "queued SEQ TEXT" as save SEQ goes to the
/// writer (TEXT: the whole file on one line) and "done SEQ" or "failed SEQ" once it is written. Done
/// means the file on disk holds that save for good. Each line is one write to a file opened for
/// appending, so a kill can cut short only the last line. It writes beside the trace, never into it, so
/// the trace stays the same whenever the disk finishes.
class SaveReport : public SaveObserver {
  public:
    /// Opens (truncates) the report file; throws SimError when it cannot.
    explicit SaveReport(const std::string& path);
    SaveReport(const SaveReport&) = delete;
    SaveReport& operator=(const SaveReport&) = delete;
    ~SaveReport() override;

    void Queued(std::uint64_t seq, std::string_view bytes) override;
    void Written(std::uint64_t seq, bool ok) override;

  private:
    void WriteLine(std::string line);

    int fd_ = -1;
};

} // namespace dw
