#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace dw {

/// The environment of a child process: a copy of this process's, edited before the start.
class ChildEnvironment {
  public:
    ChildEnvironment() {
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::size_t equals = text.find('=');
            if (equals != std::string::npos) {
                values_[text.substr(0, equals)] = text.substr(equals + 1);
            }
        }
    }

    ChildEnvironment& Set(const std::string& name, const std::string& value) {
        values_[name] = value;
        return *this;
    }

    ChildEnvironment& Unset(const std::string& name) {
        values_.erase(name);
        return *this;
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> entries;
        for (const auto& [name, value] : values_) {
            entries.push_back(name + "=" + value);
        }
        return entries;
    }

  private:
    std::map<std::string, std::string> values_;
};

/// The full path of `program` found on PATH, or an empty string when it is not installed.
inline std::string FindProgram(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate =
            std::filesystem::path(folder.empty() ? "." : folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

/// A program running with its own environment, its stdout and stderr going to
/// one file. Every wait on it is bounded, and it is stopped and reaped when
/// this object goes, so no test leaves a process behind.
class ChildProcess {
  public:
    /// Starts argv[0] (a full path) with `environment`; `inheritedFd` (if not -1) stays open in the child,
    /// which starts in `workingFolder` when one is given.
    ChildProcess(const std::vector<std::string>& argv, const ChildEnvironment& environment,
                 const std::string& outputFile, int inheritedFd = -1, const std::string& workingFolder = "") {
        const std::vector<std::string> entries = environment.Entries();
        std::vector<char*> args;
        std::vector<char*> envs;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        for (const std::string& entry : entries) {
            envs.push_back(const_cast<char*>(entry.c_str()));
        }
        envs.push_back(nullptr);
        const int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (output < 0) {
            throw std::runtime_error("cannot write " + outputFile);
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
            if (inheritedFd >= 0) {
                ::fcntl(inheritedFd, F_SETFD, 0);
            }
            if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0) {
                ::_exit(126);
            }
            ::execve(args[0], args.data(), envs.data());
            constexpr char kFailed[] = "exec failed\n";
            [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kFailed, sizeof kFailed - 1);
            ::_exit(127);
        }
        ::close(output);
        if (pid_ < 0) {
            throw std::runtime_error("cannot start " + argv[0]);
        }
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    ~ChildProcess() { Stop(); }

    bool Running() {
        Reap(WNOHANG);
        return !exitCode_;
    }

    /// Waits up to `limit` for the program to end by itself: its exit code, or nothing while it still runs.
    std::optional<int> WaitFor(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return exitCode_;
    }

    /// Sends `signal` to the program while it runs.
    void Signal(int signal) {
        if (Running()) {
            ::kill(pid_, signal);
        }
    }

    /// Asks the program to end (SIGTERM), kills it if it has not ended within
    /// `grace`, and returns its exit code (128 + signal when a signal ended it).
    int Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000)) {
        if (Running()) {
            ::kill(pid_, SIGTERM);
            if (!WaitFor(grace)) {
                ::kill(pid_, SIGKILL);
                Reap(0);
            }
        }
        return exitCode_.value_or(-1);
    }

  private:
    void Reap(int options) {
        if (exitCode_ || pid_ <= 0) {
            return;
        }
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, options);
        if (done == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else if (done < 0) {
            exitCode_ = -1;
        }
    }

    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

/// What a short command did: its exit code (nothing when it overran its time
/// and was stopped) and everything it printed.
struct CommandResult {
    std::optional<int> exitCode;
    std::string output;
};

/// Runs a short command to its end (in `workingFolder` when given), stopping it if it takes longer than
/// `limit`.
inline CommandResult RunCommand(const std::vector<std::string>& argv, const ChildEnvironment& environment,
                                const std::string& outputFile, std::chrono::milliseconds limit,
                                const std::string& workingFolder = "") {
    CommandResult result;
    {
        ChildProcess command(argv, environment, outputFile, -1, workingFolder);
        result.exitCode = command.WaitFor(limit);
    }
    std::ifstream file(outputFile);
    std::ostringstream text;
    text << file.rdbuf();
    result.output = text.str();
    return result;
}

} // namespace dw
