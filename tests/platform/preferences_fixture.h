/*
 * Gives the preference tests a folder of their own, helpers that plant and read raw files without
 * going through the store, and a log to search afterwards. A test hands log and a path under root
 * to a store, then compares what it left on disk and what it logged.
 */
#pragma once

#include "platform/log.h"
#include "platform/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace dw::test {

/// A fresh temporary folder for one test's stores, removed afterwards, and a log to read.
class PreferencesFixture : public ::testing::Test {
  public:
    static void WriteText(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
        ASSERT_TRUE(out.good()) << path;
    }
    // A file that cannot be opened reads as empty text, so a caller who must tell the two apart
    // also checks that it exists.
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

  protected:
    static std::vector<std::string> FileNames(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator promises no order; sorting lets tests compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    /// True when one line of the level contains every one of the texts.
    bool LineWithAll(LogLevel level, const std::vector<std::string>& texts) const {
        return std::any_of(log.Lines().begin(), log.Lines().end(), [&](const LogLine& line) {
            return line.level == level &&
                   std::all_of(texts.begin(), texts.end(), [&](const std::string& text) {
                       return line.text.find(text) != std::string::npos;
                   });
        });
    }

    Log log;
    TempFolder folder_{"dw-prefs-test"};
    // Declared after folder_, because members are initialised in that order and this one reads its
    // path.
    const std::string root = folder_.Path();
};

} // namespace dw::test
