/*
 * Writes pictures as PNG files and reads them back, at three levels: WriteNow for a single job,
 * the writer and its queue for jobs that wait, and the whole backend for names requested by the
 * game. Failures are provoked with a file size limit, a missing folder and a plain file where a
 * folder should be. They must come back as an outcome or a log line and leave no partial file.
 * Jobs pass through the writer in the background, so the tests end it or call Finish before they
 * look at the disk.
 */
#include "backend/sdl/screenshot_writer.h"
#include "platform/temp_folder.h"
#include "sdl_test_window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace dw {
namespace {

namespace fs = std::filesystem;

/// A picture whose every pixel differs from its neighbours (so it does not
/// compress much): red from x, green from y, blue mixed.
ScreenshotJob Picture(const fs::path& path, int width, int height) {
    ScreenshotJob job;
    job.path = path.string();
    job.width = width;
    job.height = height;
    // Three bytes per pixel, rows packed with no padding; ReadsBackAs relies on the same layout.
    job.rgb.resize(static_cast<std::size_t>(width * height * 3));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &job.rgb[static_cast<std::size_t>((y * width + x) * 3)];
            // The casts keep the low byte, so values wrap: x = 37 gives 259, stored as 3.
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>((x * 31) ^ (y * 17));
        }
    }
    return job;
}

/// True when the PNG at `path` holds exactly the job's pixels.
::testing::AssertionResult ReadsBackAs(const fs::path& path, const ScreenshotJob& job) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        return ::testing::AssertionFailure() << "not a picture: " << IMG_GetError();
    }
    // Converted to the job's byte order, because the loader picks the surface format itself.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    // A failed conversion makes this false, so the loop below never touches a null surface.
    bool same = rgb != nullptr && rgb->w == job.width && rgb->h == job.height;
    for (int y = 0; same && y < job.height; ++y) {
        // Steps by the surface's pitch, which may be larger than the job's packed row.
        const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
        same = std::memcmp(row, &job.rgb[static_cast<std::size_t>(y * job.width * 3)],
                           static_cast<std::size_t>(job.width * 3)) == 0;
    }
    SDL_FreeSurface(rgb);
    // The message belongs to the failure alone, as << binds tighter than the conditional.
    return same ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "other pixels or size";
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct ScreenshotWriterTest : testing::Test {
    // Must stay above folder, which is initialised from it.
    TempFolder temp{"dw-shots-test"};
    fs::path folder = temp.Path();
};

TEST_F(ScreenshotWriterTest, AWrittenPictureReadsBackPixelForPixelAndLeavesNoTemporaryFile) {
    // With 33 pixels a row is 99 bytes, not a multiple of four, so a mix-up of packed and padded
    // rows would show.
    const ScreenshotJob job = Picture(folder / "shot.png", 33, 17);
    const ScreenshotOutcome outcome = ScreenshotWriter::WriteNow(job);
    EXPECT_EQ(outcome.problem, "");
    EXPECT_EQ(outcome.path, job.path);
    EXPECT_TRUE(ReadsBackAs(folder / "shot.png", job));
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"shot.png"}));
}

TEST_F(ScreenshotWriterTest, AFullDiskLeavesTheOlderFileWholeAndNoPartOfTheNewOne) {
    std::ofstream(folder / "shot.png") << "the older picture";
    // A file size limit fails the write part-way, as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The pixels take 256 * 256 * 3 = 196608 bytes and compress poorly, so the file runs into the
    // limit. Lowering just the soft limit allows it to be raised again.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ScreenshotOutcome outcome = ScreenshotWriter::WriteNow(Picture(folder / "shot.png", 256, 256));
    // Restored before the checks, so that other files the process writes are not cut off too.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_NE(outcome.problem.find("cannot write"), std::string::npos) << outcome.problem;
    EXPECT_NE(outcome.problem.find(std::strerror(EFBIG)), std::string::npos) << outcome.problem;
    EXPECT_EQ(Contents(folder / "shot.png"), "the older picture");
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"shot.png"}));
}

TEST_F(ScreenshotWriterTest, AFolderThatCannotBeMadeOrIsMissingIsReported) {
    // A path below a regular file cannot be made into a folder, whatever rights the user has.
    std::ofstream(folder / "plain-file") << "x";
    ScreenshotJob underAFile = Picture(folder / "plain-file" / "pics" / "shot.png", 4, 4);
    underAFile.createFolder = true;
    EXPECT_NE(ScreenshotWriter::WriteNow(underAFile).problem.find("cannot create the folder"),
              std::string::npos);

    // This job does not ask for its folder to be created, so the writer must report it missing and
    // not make it.
    const ScreenshotOutcome missing =
        ScreenshotWriter::WriteNow(Picture(folder / "missing" / "shot.png", 4, 4));
    EXPECT_NE(missing.problem.find("cannot create"), std::string::npos) << missing.problem;
    EXPECT_NE(missing.problem.find(std::strerror(ENOENT)), std::string::npos) << missing.problem;
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST_F(ScreenshotWriterTest, PicturesStillQueuedAreWrittenBeforeTheWriterGoes) {
    std::vector<ScreenshotJob> jobs;
    {
        ScreenshotWriter writer;
        for (int i = 0; i < 3; ++i) {
            // The widths differ (200, 201, 202), so a picture written under another job's path
            // would be noticed.
            jobs.push_back(Picture(folder / ("shot" + std::to_string(i) + ".png"), 200 + i, 100));
            // No Finish is called: leaving the block destroys the writer, and that alone must get
            // the waiting jobs written.
            writer.Write(jobs.back());
        }
    }
    for (const ScreenshotJob& job : jobs) {
        EXPECT_TRUE(ReadsBackAs(job.path, job)) << job.path;
    }
}

TEST_F(ScreenshotWriterTest, FinishWaitsForEveryOutcome) {
    ScreenshotWriter writer;
    writer.Write(Picture(folder / "a.png", 64, 64));
    writer.Write(Picture(folder / "missing" / "b.png", 64, 64));
    writer.Finish();
    // Outcomes come in the order the jobs were given, failed ones included, and taking them
    // empties the list.
    const std::vector<ScreenshotOutcome> outcomes = writer.TakeOutcomes();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].problem, "");
    EXPECT_NE(outcomes[1].problem, "");
    EXPECT_TRUE(writer.TakeOutcomes().empty());
}

TEST(ScreenshotQueueTest, KeepsOnePicturePerPathAndRefusesPastItsBound) {
    ScreenshotQueue queue;
    ScreenshotJob first = Picture("a.png", 2, 2);
    // Same path as the first but 3 pixels wide, so the width tells which of the two the queue
    // kept.
    ScreenshotJob later = Picture("a.png", 3, 3);
    // Push returns an outcome only when it refuses a job; an empty result means the job was taken.
    EXPECT_FALSE(queue.Push(first));
    EXPECT_FALSE(queue.Push(Picture("b.png", 2, 2)));
    EXPECT_FALSE(queue.Push(later)) << "a later picture for a waiting path replaces it";
    EXPECT_EQ(queue.Size(), 2u);
    while (queue.Size() < ScreenshotQueue::kMaxWaiting) {
        // Named after the current size ("2.png", "3.png" and so on), so each path is new. A
        // repeated path would replace a job, the size would stand still and the loop would not
        // end.
        EXPECT_FALSE(queue.Push(Picture(std::to_string(queue.Size()) + ".png", 2, 2)));
    }
    const std::optional<ScreenshotOutcome> refused = queue.Push(Picture("one-too-many.png", 2, 2));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->path, "one-too-many.png");
    EXPECT_NE(refused->problem.find("waiting"), std::string::npos);

    const std::optional<ScreenshotJob> oldest = queue.Pop();
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->path, "a.png");
    // The replacement took over the place of the first job as well, so it is still the oldest.
    EXPECT_EQ(oldest->width, 3) << "it holds the later picture";
}

/// The backend with XDG_PICTURES_DIR pointing into the test's folder.
struct BackendScreenshotTest : SdlTestWindow {
    std::unique_ptr<ScopedEnv> pictures;
    void StartWithPictures(const fs::path& where) {
        // Set before the backend starts, so the backend sees the test's folder from the beginning.
        pictures = std::make_unique<ScopedEnv>("XDG_PICTURES_DIR", where.c_str());
        StartBackend();
    }
    void TearDown() override {
        // The base is torn down first, so the variable keeps its test value until that is done.
        SdlTestWindow::TearDown();
        pictures.reset();
    }
};

TEST_F(BackendScreenshotTest, ABareNameLandsInThePicturesFolderWhichIsMadeAndItsFullPathIsLogged) {
    StartWithPictures(folder / "pics");
    const std::string name = "screenshot_320x180_2000-01-01-00-00-00.png";
    scene->GetApp().screenshotRequests.push_back(name);
    runtime->StepFrame(1.0f / 60.0f);
    EXPECT_TRUE(scene->GetApp().screenshotRequests.empty());
    // The frame only hands the picture over; this waits until the file is written and its result
    // is logged.
    backend->FinishScreenshots();
    const fs::path written = folder / "pics" / "deepwake" / name;
    EXPECT_TRUE(fs::exists(written));
    EXPECT_TRUE(scene->GetLog().Contains(LogLevel::Info, "Screenshot written: " + written.string()));
    EXPECT_EQ(backend->ScreenshotFailures(), 0u);
    SDL_Surface* shot = IMG_Load(written.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, kWidth);
    EXPECT_EQ(shot->h, kHeight);
    SDL_FreeSurface(shot);
}

TEST_F(BackendScreenshotTest, NamesThatAreNotPlainFileNamesAreRefusedAndWriteNothing) {
    StartWithPictures(folder / "pics");
    // Four names, so both counts below must be 4. The last one holds an escape byte, which the log
    // shows as a question mark.
    for (const char* name : {"../escape.png", "sub/shot.png", "/tmp/abs.png", "shot\x1b[2J.png"}) {
        scene->GetApp().screenshotRequests.push_back(name);
    }
    runtime->StepFrame(1.0f / 60.0f);
    backend->FinishScreenshots();
    EXPECT_EQ(backend->ScreenshotFailures(), 4u);
    EXPECT_EQ(scene->GetLog().CountOf(LogLevel::Error, "Screenshot: refused the name"), 4u);
    EXPECT_TRUE(scene->GetLog().Contains(LogLevel::Error, "'shot?[2J.png'"))
        << "control bytes are not logged";
    // Refused names must not even cause the pictures folder to be made.
    EXPECT_FALSE(fs::exists(folder / "pics"));
    EXPECT_FALSE(fs::exists(folder / "escape.png"));
}

TEST_F(BackendScreenshotTest, AFolderThatCannotBeWrittenIsLoggedAndTheGameGoesOn) {
    std::ofstream(folder / "plain-file") << "x";
    // The pictures folder is a regular file here, so the deepwake folder below it cannot be
    // created.
    StartWithPictures(folder / "plain-file");
    scene->GetApp().screenshotRequests.push_back("shot.png");
    runtime->StepFrame(1.0f / 60.0f);
    backend->FinishScreenshots();
    EXPECT_EQ(backend->ScreenshotFailures(), 1u);
    EXPECT_TRUE(scene->GetLog().Contains(LogLevel::Error,
                                         "Screenshot: cannot write '" +
                                             (folder / "plain-file" / "deepwake" / "shot.png").string()));
    EXPECT_TRUE(scene->GetLog().Contains(LogLevel::Error, "the game goes on without it"));
    for (int i = 0; i < 3; ++i) {
        runtime->StepFrame(1.0f / 60.0f);
    }
    // One frame for the request and three after the failure.
    EXPECT_EQ(scene->GetTime().FrameCount(), 4u);
}

} // namespace
} // namespace dw
