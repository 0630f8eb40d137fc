// A played game whose state folder cannot be written (it is a plain file): the analytics events and the
// recording of the run have nowhere to go. The game says so, once each, and plays on, its progress saved.
#include "window/window_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace dw {
namespace {

using namespace test;

using StateFolderWindowTest = GameWindowTest;

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(StateFolderWindowTest, AStateFolderThatCannotBeWrittenIsSaidOnceAndThePlayIsSaved) {
    std::ofstream(StateFolder()) << "a file where the state folder should be";
    StartGame();
    TraceFollower trace(TracePath());
    // The analytics check runs in the first frames; a second is well past it.
    ASSERT_TRUE(trace.WaitFrames(60)) << GameLog();
    Press({"key", "space"});
    ASSERT_TRUE(trace.WaitForEvent("runStart")) << "Space did not start a run" << GameLog();
    // Without input the submarine sinks onto the hazards and the run is banked on the end screen.
    ASSERT_TRUE(trace.WaitForEvent("bank")) << "the run never ended" << GameLog();
    ASSERT_EQ(StopGame(), 0) << GameLog();

    const std::string log = GameLogText();
    EXPECT_EQ(Occurrences(log, "Replay: this run is not recorded"), 1u) << GameLog();
    const std::string eventsFile = (StateFolder() / "deepwake" / "events.jsonl").string();
    EXPECT_EQ(Occurrences(log, "Analytics: cannot write " + eventsFile + ": Not a directory"), 1u)
        << GameLog();
    EXPECT_EQ(trace.Count("analyticsReady"), 0u) << "analytics became ready with nowhere to write";
    double banked = 0.0;
    for (const TraceFollower::Event& event : trace.All("bank")) {
        banked += event.value;
    }
    std::ifstream saved(PrefsFolder() / "prefs.json");
    ASSERT_TRUE(saved) << "no progress was saved" << GameLog();
    EXPECT_EQ(nlohmann::json::parse(saved).at("int").at("Coin ammount").get<int>(),
              1500 + static_cast<int>(banked));
}

} // namespace
} // namespace dw
