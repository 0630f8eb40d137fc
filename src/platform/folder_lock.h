#pragma once

#include <stdexcept>
#include <string>

namespace dw {

/// Another Deepwake (a game or a simulator, in this process or another) holds the preferences folder.
class PreferencesInUse : public std::runtime_error {
  public:
    explicit PreferencesInUse(const std::string& message) : std::runtime_error(message) {}
};

/// One instance per preferences folder: an exclusive flock on "deepwake.lock" in the folder, held while
/// this object lives. The kernel drops it when the process ends in any way, a crash or a kill included,
/// so a lock is never left behind. The file itself stays; only the lock on it counts.
class FolderLock {
  public:
    static constexpr const char* kFileName = "deepwake.lock";

    /// Creates the folder when needed and takes its lock. Throws PreferencesInUse when another holder
    /// has it. When the folder or the file cannot be made (a path through a plain file, a read-only
    /// disk), nothing could write there either: the lock is simply not held, and TryAgain may take it
    /// later.
    explicit FolderLock(std::string folder);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    bool IsHeld() const { return fd_ >= 0; }
    /// Tries once more to take a lock not held yet. Throws PreferencesInUse as the constructor does.
    void TryAgain();

    /// The message of PreferencesInUse for this folder.
    static std::string InUseMessage(const std::string& folder);

  private:
    std::string folder_;
    int fd_ = -1;
};

} // namespace dw
