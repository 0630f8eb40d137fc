// Saves written off the frame thread: one write for the requests of a frame, "done" only once the file
// holds the save, and every request written before the store goes.
#include "backend/headless/headless_backend.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "preferences_fixture.h"

#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace dw {
namespace {

using PreferencesWriterTest = test::PreferencesFixture;

/// Checks, as each save is reported done, that the file on disk holds exactly that save.
class CheckingObserver : public SaveObserver {
  public:
    explicit CheckingObserver(std::string path) : path_(std::move(path)) {}
    // Copies the bytes, since a string_view does not own them and the comparison comes later, in
    // Written.
    void Queued(std::uint64_t seq, std::string_view bytes) override {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_[seq] = std::string(bytes);
    }
    void Written(std::uint64_t seq, bool ok) override {
        // Compares the disk with this very save, so the store has to report a save before the next
        // one replaces the file. The read needs no lock, as path_ does not change after
        // construction.
        const std::string onDisk = test::PreferencesFixture::ReadText(path_);
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(seq);
        if (!ok || onDisk != queued_[seq]) {
            ++mismatches_;
        }
    }
    std::size_t Queued() {
        std::lock_guard<std::mutex> lock(mutex_);
        return queued_.size();
    }
    std::vector<std::uint64_t> Done() {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }
    int Mismatches() {
        std::lock_guard<std::mutex> lock(mutex_);
        return mismatches_;
    }

  private:
    std::string path_;
    // Guards the three members below: reports may arrive on the writing thread while the test
    // reads the results on its own.
    std::mutex mutex_;
    std::map<std::uint64_t, std::string> queued_;
    std::vector<std::uint64_t> done_;
    int mismatches_ = 0;
};

/// Each frame changes three values and asks for a save after each change, as the end screen does.
class EveryFrameSaver : public Component {
  public:
    void Tick(float) override {
        Preferences& prefs = GetScene().Prefs();
        // The frame number differs from frame to frame, so there is something new to write each
        // time; repeated values would count as unchanged and queue nothing.
        const int frame = static_cast<int>(GetScene().GetTime().FrameCount());
        for (const char* key : {"Coin ammount", "Best Distance", "Shield"}) {
            prefs.SetInt(key, frame);
            prefs.RequestSave();
        }
    }
};

TEST_F(PreferencesWriterTest, TheRequestsOfAFrameAreOneWriteAndDoneMeansTheFileHoldsIt) {
    Scene scene(SceneConfig{1, root + "/store"});
    CheckingObserver observer(scene.Prefs().FilePath());
    scene.Prefs().SetSaveObserver(&observer);
    scene.CreateObject("Saver").AddComponent<EveryFrameSaver>();
    HeadlessRunner runner(scene);
    for (int frame = 1; frame <= 5; ++frame) {
        runner.Step();
        ASSERT_EQ(scene.Events().Frame().size(), 1u);
        EXPECT_EQ(scene.Events().Frame()[0].ev, "saveStart");
        // The event's value is the number of requests that the write answers, here one for each of
        // the three keys.
        EXPECT_EQ(scene.Events().Frame()[0].value, 3.0);
        EXPECT_EQ(observer.Queued(), static_cast<std::size_t>(frame))
            << "one write for the frame's three requests";
    }
    // Without this wait the last writes could still be under way while the results are read.
    ASSERT_TRUE(scene.Prefs().WaitForSaves());
    const std::vector<std::uint64_t> done = observer.Done();
    // The number of finished writes is left open on purpose. What must hold is that the numbers
    // rise and that the last one is 5.
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done.back(), 5u) << "the latest save is always written";
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(observer.Mismatches(), 0);
    EXPECT_EQ(ReadPrefsFile(scene.Prefs().FilePath()).values.at("Shield"), PrefsValue(5));
}

TEST_F(PreferencesWriterTest, NothingChangedMeansNoWrite) {
    Preferences prefs(log, root + "/store");
    CheckingObserver observer(prefs.FilePath());
    prefs.SetSaveObserver(&observer);
    prefs.SetInt("Shield", 1);
    ASSERT_TRUE(prefs.Save());
    // The same value as the one just saved, so the two requests below have nothing new to write.
    prefs.SetInt("Shield", 1);
    prefs.RequestSave();
    prefs.RequestSave();
    const Preferences::SaveStart start = prefs.StartRequestedSave();
    // Both requests are counted and used up although no write follows, which is why a later call
    // reports 0.
    EXPECT_EQ(start.requests, 2);
    EXPECT_STREQ(start.outcome, "unchanged");
    // With no request waiting the outcome is still "unchanged", so it takes the requests count to
    // tell an idle frame from one whose requests needed no write.
    EXPECT_STREQ(prefs.StartRequestedSave().outcome, "unchanged");
    EXPECT_EQ(prefs.StartRequestedSave().requests, 0);
    // The one queued write is the direct Save above, which the observer hears of just like a
    // requested one.
    EXPECT_EQ(observer.Queued(), 1u);
}

// The first save is started and the second only requested. Closing the store has to start that one
// as well and wait until the file holds it.
TEST_F(PreferencesWriterTest, EverySaveAskedForIsWrittenBeforeTheStoreGoes) {
    const std::string folder = root + "/store";
    {
        Preferences prefs(log, folder);
        prefs.SetInt("Coin ammount", 1234);
        prefs.RequestSave();
        prefs.StartRequestedSave();
        prefs.SetInt("Coin ammount", 5678);
        prefs.RequestSave();
    }
    EXPECT_EQ(ReadPrefsFile(folder + "/prefs.json").values.at("Coin ammount"), PrefsValue(5678));
    // The copy has to follow to 5678 too, not stay at 1234.
    EXPECT_EQ(ReadText(folder + "/prefs.json"), ReadText(folder + "/prefs.json.bak"));
}

} // namespace
} // namespace dw
