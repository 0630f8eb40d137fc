#pragma once

#include "platform/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace dw::test {

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// A fresh folder per test for scripts, traces and preferences, and a way to run the built programs.
class BinaryTest : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }

    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

    static std::string Read(const std::string& path) {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    /// Runs deepwake-sim with `args` (and an optional environment prefix) and collects its output.
    Result Sim(const std::string& args, const std::string& environment = "") const {
        return Run("deepwake-sim", args, environment);
    }

    /// Runs one of the built programs with `args` (and an optional environment prefix).
    Result Run(const std::string& program, const std::string& args,
               const std::string& environment = "") const {
        const std::string out = Path("stdout.txt");
        const std::string err = Path("stderr.txt");
        const std::string command = environment + " " + std::string(DW_BINARY_DIR) + "/" + program + " " +
                                    args + " >" + out + " 2>" + err;
        const int status = std::system(command.c_str());
        Result result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = Read(out);
        result.err = Read(err);
        return result;
    }

    // Of its own for each run, so that two builds testing at the same time never share one.
    TempFolder folder_{"deepwake-e2e"};
};

} // namespace dw::test
