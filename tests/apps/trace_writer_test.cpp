/*
 * Checks the trace, a text file with one JSON object per frame. `FormatLine` builds a line without
 * any file, so its fields and numbers are tested directly, and the file tests then compare what is
 * on disk with what it returns. Those tests open a `TraceWriter`, which throws on a target it
 * cannot use, write frames, and learn from `Close` whether all of them arrived.
 */
#include "apps/sim/sim_error.h"
#include "apps/sim/trace_writer.h"
#include "platform/temp_folder.h"
#include "refusal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdlib.h>
#include <sys/stat.h>
#include <utility>

namespace dw {
namespace {

// The frame only points to the events and the log, so both vectors must outlive the call to
// `FormatLine`.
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
    // JSON has no infinity, so this must come out as null rather than as text that breaks the
    // parser.
    frame.subRot = std::numeric_limits<float>::infinity();
    frame.subShield = true;
    frame.subCrashed = true;
    frame.coinsRun = 2;
    frame.coins = 1500;
    frame.activeElements = 4;
    frame.events = &events;
    frame.logBegin = log.data();
    // One past the last log line, as with iterators.
    frame.logEnd = log.data() + log.size();

    const std::string line = TraceWriter::FormatLine(frame);
    // The newline inside the second log text has to be escaped, or one frame would spread over two
    // lines of the file.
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
    // Empty texts and a value of 0 are left out of an event, so `levelStart` below shrinks to its
    // `ev` field alone.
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

TEST(TraceWriterTest, TargetsThatAreNoFileAreRefusedBeforeAnythingIsWritten) {
    const TempFolder temp("dw-trace-test");
    const std::string folder = temp.Path();
    const std::string fifo = folder + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A pipe with no reader would block the run for good: it is refused, not opened.
    for (const std::pair<std::string, const char*>& target :
         {std::make_pair(folder, "a folder"), std::make_pair(fifo, "a pipe")}) {
        SCOPED_TRACE(target.first);
        const std::string message = test::RefusalOf([&] { TraceWriter trace(target.first); });
        EXPECT_NE(message.find(target.second), std::string::npos) << message;
    }
}

// Linux answers every write to `/dev/full` with ENOSPC. Written lines may wait in a buffer, so
// `Close` is where the failure has to show, with the path and the system's reason.
TEST(TraceWriterTest, AFullDiskIsReportedWhenTheTraceCloses) {
    TraceWriter trace("/dev/full");
    TraceFrame frame;
    frame.state = "menu";
    for (int i = 0; i < 100; ++i) {
        trace.Write(frame);
    }
    std::string error;
    EXPECT_FALSE(trace.Close(error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;

    // A device is not a regular file either, yet it must be accepted, unlike the folder and the
    // pipe above.
    TraceWriter discarded("/dev/null");
    discarded.Write(frame);
    EXPECT_TRUE(discarded.Close(error));
}

// Nine significant digits are enough to read any float back exactly: 0.4f is written as
// 0.400000006. The values include a negative zero, very small and very large numbers.
TEST(TraceWriterTest, NumbersAreWrittenAsPrintfWritesThem) {
    const float kValues[] = {0.0f,  -0.0f,   1.0f / 60.0f, 0.4f,   -54.0f,   123456789.0f,
                             1e-7f, 3.5e12f, 1.17549e-38f, 1e-45f, 65536.5f, 99.99999f};
    for (const float value : kValues) {
        SCOPED_TRACE(testing::Message() << value);
        TraceFrame frame;
        frame.distance = value;
        // The factor gives the clock digits that a float could not hold, which tests its twelve
        // digits apart from the nine of the distance.
        frame.t = static_cast<double>(value) * 1.0000001;
        char distance[64];
        // The field name and the comma belong to the pattern, so a number with extra digits does
        // not match.
        std::snprintf(distance, sizeof distance, "\"distance\":%.9g,", static_cast<double>(value));
        char clock[64];
        std::snprintf(clock, sizeof clock, "\"t\":%.12g,", frame.t);
        const std::string line = TraceWriter::FormatLine(frame);
        EXPECT_NE(line.find(distance), std::string::npos) << line;
        EXPECT_NE(line.find(clock), std::string::npos) << line;
    }
}

// Reads in binary mode, so that the bytes are compared unchanged. A file that cannot be opened
// gives an empty text.
std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(TraceWriterTest, AFlushedLineIsInTheFileAtOnceAndTheRestByClose) {
    TempFolder folder("deepwake-test");
    const std::string path = folder.Path() + "/trace.jsonl";
    TraceWriter writer(path);
    TraceFrame frame;
    frame.frame = 1;
    // The `true` asks for a flush; the file is read next while the writer still has it open.
    writer.Write(frame, true);
    EXPECT_EQ(FileText(path), TraceWriter::FormatLine(frame) + "\n");
    // The frame's own number is the counter, so it stands at 3001 after the loop and is set back
    // to 3000 below to rebuild the last line. With the flushed line the file holds 1 + 2999 lines.
    for (frame.frame = 2; frame.frame <= 3000; ++frame.frame) {
        writer.Write(frame);
    }
    std::string error;
    ASSERT_TRUE(writer.Close(error)) << error;
    const std::string text = FileText(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3000);
    frame.frame = 3000;
    // The extra 1 is for the newline. The last line must be complete, since it is the one a missed
    // flush on closing would cut off.
    EXPECT_EQ(text.substr(text.size() - TraceWriter::FormatLine(frame).size() - 1),
              TraceWriter::FormatLine(frame) + "\n");
}

} // namespace
} // namespace dw
