#pragma once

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
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               (std::string("deepwake_e2e_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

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

    std::filesystem::path dir_;
};

} // namespace dw::test
