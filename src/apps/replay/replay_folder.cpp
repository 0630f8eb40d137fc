/*
 * Builds the folder path and file names for recordings and prunes old ones. The UTC stamp leads
 * each name, so plain text order is age order; the pruning relies on that and never looks at file
 * times.
 */
#include "apps/replay/replay_folder.h"

#include "platform/event_file_provider.h"
#include "platform/log.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace dw {

namespace {

namespace fs = std::filesystem;

bool IsReplayName(const std::string& name) {
    constexpr std::string_view kPrefix = "run-";
    constexpr std::string_view kSuffix = ".replay";
    // The length test must come first: it keeps the subtraction below from wrapping on short
    // names.
    return name.size() > kPrefix.size() + kSuffix.size() && name.compare(0, kPrefix.size(), kPrefix) == 0 &&
           name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

} // namespace

std::string DefaultReplayFolder() {
    const std::string state = EventFileProvider::DefaultFolder();
    // An empty state folder stays empty, so no relative "runs" path comes out of it.
    return state.empty() ? std::string() : (fs::path(state) / "runs").string();
}

std::string ReplayFileName(std::time_t startedAt, long processId) {
    std::tm utc{};
    gmtime_r(&startedAt, &utc);
    char stamp[32];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return "run-" + std::string(stamp, length) + "-" + std::to_string(processId) + ".replay";
}

void RemoveOldReplays(const std::string& folder, std::size_t keep, Log& log) {
    std::error_code error;
    std::vector<std::string> names;
    // A folder that cannot be opened sets the error, which ends the loop with no names and nothing
    // removed.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Only our own regular files: a link or a folder of that name is not ours to remove.
        const std::string name = it->path().filename().string();
        if (IsReplayName(name) && it->symlink_status(error).type() == fs::file_type::regular) {
            names.push_back(name);
        }
    }
    if (names.size() <= keep) {
        return;
    }
    std::sort(names.begin(), names.end());
    // With 22 names and keep 19, indexes 0, 1 and 2 go, the oldest three.
    for (std::size_t i = 0; i + keep < names.size(); ++i) {
        const fs::path path = fs::path(folder) / names[i];
        // A file that is already gone gives false without an error, so it is not logged.
        if (!fs::remove(path, error) && error) {
            log.Warning("Replay: cannot remove the old recording " + path.string() + " (" + error.message() +
                        "); it is kept");
        }
    }
}

} // namespace dw
