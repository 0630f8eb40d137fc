// What keeps two Deepwakes and unreadable files from costing progress: the folder lock, and files the
// store may not read.
#include "platform/preferences.h"
#include "preferences_fixture.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dw {
namespace {

namespace fs = std::filesystem;

using PreferencesGuardTest = test::PreferencesFixture;

// Both stores live in one process, so the lock has to refuse a second opener even there, not just
// one in another process.
TEST_F(PreferencesGuardTest, ASecondStoreOnTheFolderIsRefusedUntilTheFirstCloses) {
    const std::string folder = root + "/store";
    {
        Preferences first(log, folder);
        first.SetInt("Coin ammount", 10);
        // Only a request: nothing here starts the write, so it is left to the destructor at the
        // end of the scope.
        first.RequestSave();
        try {
            Preferences second(log, folder);
            ADD_FAILURE() << "a second store opened the folder";
        } catch (const PreferencesInUse& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(folder), std::string::npos) << message;
            EXPECT_NE(message.find("another Deepwake"), std::string::npos) << message;
        }
    }
    // The first store wrote its save as it closed, and let the folder go.
    Preferences relaunch(log, folder);
    EXPECT_EQ(relaunch.GetInt("Coin ammount"), 10);
}

// The child opens the store and sleeps. The parent finds the folder taken, kills the child with a
// signal that runs no destructors, and must then be able to open the folder itself.
TEST_F(PreferencesGuardTest, TheKernelReleasesTheLockOfAKilledProcess) {
    const std::string folder = root + "/store";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log childLog;
        Preferences held(childLog, folder);
        const char byte = 1;
        // Tells the parent that the store is open. Without this byte the parent could try the
        // folder first and take the lock itself.
        static_cast<void>(::write(ready[1], &byte, 1));
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_THROW(Preferences(log, folder), PreferencesInUse);
    ::kill(child, SIGKILL);
    int status = 0;
    // Reaping the child makes sure it has ended and its descriptors are closed; an open straight
    // after the kill could still find the lock held.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Shows that the signal ended the child, not its own _exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_NO_THROW(Preferences(log, folder));
    ::close(ready[0]);
    ::close(ready[1]);
}

/// While it lives, files of mode 0 may not be read: root reads any file, so as root the effective user
/// becomes nobody (65534) for that time.
class AsUnprivilegedUser {
  public:
    AsUnprivilegedUser() {
        if (::geteuid() == 0) {
            // The group goes first: once the effective user is no longer root, the process may not
            // change its group.
            dropped_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
            works_ = dropped_;
        }
    }
    ~AsUnprivilegedUser() {
        if (dropped_) {
            // The user comes back first here, since setting the group back needs root's rights.
            static_cast<void>(::seteuid(0));
            static_cast<void>(::setegid(0));
        }
    }
    bool Works() const { return works_; }

  private:
    bool dropped_ = false;
    // Stays true for a user other than root, whom mode 0 already shuts out.
    bool works_ = true;
};

// Whatever the store managed to load, it must then refuse to save, because a write would replace
// content it has never seen.
TEST_F(PreferencesGuardTest, AFileThatMayNotBeReadIsNotDamageAndIsNeverWrittenOver) {
    struct Case {
        const char* name;
        bool fileDenied; // else the last good copy is
        bool hasCopy;
        // With the file denied, the copy's 20 counts; with no copy either, GetInt gives its
        // default of -1; with only the copy denied, the file's own 10 counts.
        int coins; // what the store plays on with
    };
    const Case cases[] = {
        {"file denied, copy readable", true, true, 20},
        {"file denied, no copy", true, false, -1},
        {"copy denied", false, true, 10},
    };
    // Others may list and enter the folders, so after the change of user the mode 0 file itself is
    // what cannot be read, not the path to it.
    const fs::perms readable = fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(root, readable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        const std::string folder = root + "/" + c.name;
        const std::string file = folder + "/prefs.json";
        fs::create_directories(folder);
        fs::permissions(folder, readable);
        WriteText(file, R"({"version": 1, "int": {"Coin ammount": 10}})");
        if (c.hasCopy) {
            WriteText(file + ".bak", R"({"version": 1, "int": {"Coin ammount": 20}})");
        }
        const std::string denied = c.fileDenied ? file : file + ".bak";
        ::chmod(denied.c_str(), 0);
        // Taken before the change of user, so root gets the real bytes even of the denied file.
        // For another user that file reads as empty both times, and the mode check at the end
        // shows it was not replaced.
        const std::string fileBefore = ReadText(file);
        const std::string copyBefore = ReadText(file + ".bak");
        {
            AsUnprivilegedUser user;
            if (!user.Works()) {
                GTEST_SKIP() << "cannot take the ids of an unprivileged user";
            }
            Preferences prefs(log, folder);
            EXPECT_EQ(prefs.GetInt("Coin ammount", -1), c.coins);
            EXPECT_TRUE(LineWithAll(LogLevel::Error, {denied, "permission denied", "not damage", "nothing"}));
            const std::size_t said = log.Lines().size();
            prefs.SetInt("Coin ammount", 99);
            EXPECT_FALSE(prefs.Save());
            EXPECT_FALSE(prefs.Save());
            EXPECT_EQ(log.Lines().size(), said) << "the line as the store opened said it all";
        }
        // Nothing was written over, moved or kept aside.
        EXPECT_EQ(ReadText(file), fileBefore);
        EXPECT_EQ(ReadText(file + ".bak"), copyBefore);
        EXPECT_EQ(fs::exists(file + ".bak"), c.hasCopy);
        EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
        EXPECT_FALSE(fs::exists(file + ".bak.corrupt-1"));
        struct stat info {};
        ASSERT_EQ(::stat(denied.c_str(), &info), 0);
        // Still mode 0, so no newly made file took its place and the store did not loosen its
        // rights to get at it.
        EXPECT_EQ(info.st_mode & 0777, 0u);
    }
}

} // namespace
} // namespace dw
