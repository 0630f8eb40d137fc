#pragma once

#include <cstddef>
#include <ctime>
#include <string>

namespace dw {

class Log;

/// How many recorded runs the folder keeps: the newest ones.
constexpr std::size_t kKeptReplays = 20;

/// $XDG_STATE_HOME/deepwake/runs when that is an absolute path, else $HOME/.local/state/deepwake/runs;
/// empty when neither is absolute.
std::string DefaultReplayFolder();

/// "run-YYYYMMDDTHHMMSSZ-PID.replay": names that sort in the order the runs began (UTC).
std::string ReplayFileName(std::time_t startedAt, long processId);

/// Removes the oldest recorded runs (files named as ReplayFileName names them; nothing else is touched)
/// until at most `keep` are left; a file that cannot be removed is logged and kept.
void RemoveOldReplays(const std::string& folder, std::size_t keep, Log& log);

} // namespace dw
