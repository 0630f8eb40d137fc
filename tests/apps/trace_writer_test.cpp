#include "apps/sim/trace_writer.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace dw {
namespace {

TEST(TraceWriterTest, WritesOneJsonObjectWithEveryField) {
    const std::vector<GameEvent> events = {{"spawn", "Obstacles", "CoinArch", 0.0},
                                           {"levelStart", "", "", 0.0},
                                           {"coin", "", "LevelManager", 3.0}};
    const std::vector<LogLine> log = {{LogLevel::Warning, "Current Aspect: 17"},
                                      {LogLevel::Info, "quote \" and\nnewline"}};
    TraceFrame frame;
    frame.frame = 12;
    frame.t = 0.2;
    frame.dt = 1.0f / 60.0f;
    frame.state = "running";
    frame.distance = 3.5f;
    frame.scrollSpeed = 0.4f;
    frame.subX = -54.0f;
    frame.subY = 9.0f;
    frame.subRot = std::numeric_limits<float>::infinity();
    frame.subShield = true;
    frame.subCrashed = true;
    frame.coinsRun = 2;
    frame.coins = 1500;
    frame.activeElements = 4;
    frame.events = &events;
    frame.logBegin = log.data();
    frame.logEnd = log.data() + log.size();

    const std::string line = TraceWriter::FormatLine(frame);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const nlohmann::json json = nlohmann::json::parse(line);
    EXPECT_EQ(json["frame"], 12);
    EXPECT_DOUBLE_EQ(json["t"].get<double>(), 0.2);
    EXPECT_EQ(json["state"], "running");
    EXPECT_FLOAT_EQ(json["distance"].get<float>(), 3.5f);
    EXPECT_FLOAT_EQ(json["scrollSpeed"].get<float>(), 0.4f);
    EXPECT_EQ(json["sub"]["x"], -54);
    EXPECT_TRUE(json["sub"]["rot"].is_null()) << "a number JSON cannot hold";
    EXPECT_EQ(json["sub"]["shield"], true);
    EXPECT_EQ(json["sub"]["extraSpeed"], false);
    EXPECT_EQ(json["sub"]["crashed"], true);
    EXPECT_EQ(json["coinsRun"], 2);
    EXPECT_EQ(json["coins"], 1500);
    EXPECT_EQ(json["activeElements"], 4);
    ASSERT_EQ(json["events"].size(), 3u);
    EXPECT_EQ(json["events"][0],
              (nlohmann::json{{"ev", "spawn"}, {"tag", "Obstacles"}, {"name", "CoinArch"}}));
    EXPECT_EQ(json["events"][1], (nlohmann::json{{"ev", "levelStart"}}));
    EXPECT_EQ(json["events"][2]["value"], 3);
    ASSERT_EQ(json["log"].size(), 2u);
    EXPECT_EQ(json["log"][0], (nlohmann::json{{"level", "warning"}, {"text", "Current Aspect: 17"}}));
    EXPECT_EQ(json["log"][1]["text"], "quote \" and\nnewline");
}

TEST(TraceWriterTest, UnwritableFileIsReported) {
    EXPECT_ANY_THROW(TraceWriter("/nonexistent/deepwake/trace.jsonl"));
}

} // namespace
} // namespace dw
