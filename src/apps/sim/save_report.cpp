#include "apps/sim/save_report.h"

#include "apps/sim/output_target.h"
#include "apps/sim/sim_error.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dw {

SaveReport::SaveReport(const std::string& path) {
    CheckOutputTarget("--save-report", path);
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        throw SimError("cannot write the save report '" + ShownPath(path) + "': " + std::strerror(errno));
    }
}

SaveReport::~SaveReport() {
    ::close(fd_);
}

void SaveReport::Queued(std::uint64_t seq, std::string_view bytes) {
    // The file's text breaks lines only between its tokens (a line break in a text is written \n).
    std::string line = "queued " + std::to_string(seq) + " " + std::string(bytes);
    std::replace(line.begin(), line.end(), '\n', ' ');
    WriteLine(std::move(line));
}

void SaveReport::Written(std::uint64_t seq, bool ok) {
    WriteLine((ok ? "done " : "failed ") + std::to_string(seq));
}

void SaveReport::WriteLine(std::string line) {
    line += '\n';
    // One write per line, from either thread: the kernel keeps appends to one file whole and in order.
    ssize_t written = 0;
    do {
        written = ::write(fd_, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
}

} // namespace dw
