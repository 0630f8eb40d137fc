/*
 * Checks which sound each game event triggers, by counting plays instead of listening. Most tests
 * use a bare scene with just the cues and the clip table: an event is emitted, one frame is
 * stepped, and the play counts of the sources under each clip's object are compared. The cases
 * cover the mapping from events to clips, repeats within and across frames, and the sound setting.
 * A last test plays a scripted run of the whole game and checks its cues there.
 */
#include "backend/headless/headless_backend.h"
#include "content/game_fixture.h"
#include "content/sound_cues.h"
#include "content/sound_recipes.h"
#include "platform/preferences.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/temp_folder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace dw {
namespace {

/// Plays of every source of the cue for `clip` so far.
std::uint32_t Plays(Scene& scene, const char* clip) {
    // A cue spreads its plays over several sources on one object named after the clip, so the
    // counts are summed. A missing object is recorded as a failure and counted as 0, which lets
    // the test carry on.
    std::uint32_t plays = 0;
    SceneObject* holder = scene.Find(clip);
    if (holder == nullptr) {
        ADD_FAILURE() << "no sound object " << clip;
        return 0;
    }
    for (const auto& component : holder->Components()) {
        // The object may hold components other than sound sources; the cast skips them.
        if (auto* source = dynamic_cast<SoundSource*>(component.get())) {
            plays += source->PlayCount();
        }
    }
    return plays;
}

/// Only the sound cues and the game's clips (lengths only: nothing is synthesised headless).
struct CueScene : testing::Test {
    // The scene keeps its preferences in this folder, so it is declared first and outlives the
    // scene.
    TempFolder folder{"dw-sound-cues-test"};
    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessRunner> runner;

    // Clips are registered before the cues that name them, and the runner comes last because it
    // needs the finished scene. The first step is taken here, so tests start with a scene that has
    // already run a frame.
    void SetUp() override {
        scene = std::make_unique<Scene>(SceneConfig{1, folder.Path()});
        AddSoundClips(scene->Clips());
        BuildSoundCues(*scene);
        runner = std::make_unique<HeadlessRunner>(*scene);
        runner->Step();
    }
    // The runner refers to the scene and therefore goes first.
    void TearDown() override {
        runner.reset();
        scene.reset();
    }
    /// Emits the event between two frames; the cues hear it in the next one.
    void Hear(std::string_view ev, std::string_view name = {}, double value = 0.0) {
        scene->Events().Emit(ev, "Test", name, value);
        runner->Step();
    }
};

TEST_F(CueScene, EventsPlayTheirCues) {
    // The event's name alone does not settle the cue. powerUpBegin sounds different for Shield and
    // ExtraSpeed and is silent for SonicWave, and waveDestroyed needs a value other than 0 to
    // explode.
    struct CueCase {
        const char* ev;
        const char* name;
        double value;
        const char* clip; // nullptr: no cue
    };
    const CueCase kCases[] = {
        {"coin", "Coin", 3.0, SoundNames::kCoin},
        {"hazard", "Mine", 0.0, SoundNames::kExplosion},
        {"hazard", "LaserBeam", 0.0, SoundNames::kExplosion},
        {"torpedoExploded", "Torpedo", 12.0, SoundNames::kExplosion},
        {"waveDestroyed", "Mine", 1.0, SoundNames::kExplosion},
        {"waveDestroyed", "Mine", 0.0, nullptr}, // a spent wave removes it silently
        {"crash", "Submarine", 4.0, SoundNames::kCrash},
        {"climb", "Submarine", 0.0, SoundNames::kClimb},
        {"pickupCollected", "Revive", 0.0, SoundNames::kPickup},
        {"powerUpBegin", "Shield", 0.0, SoundNames::kShieldUp},
        {"shieldHit", "Mine", 0.0, SoundNames::kShieldBreak},
        {"powerUpBegin", "ExtraSpeed", 0.0, SoundNames::kSpeed},
        {"powerUpBegin", "SonicWave", 0.0, nullptr}, // the launch has its own event
        {"waveLaunched", "SonicWave", 0.0, SoundNames::kWave},
        {"revive", "Submarine", 1.0, SoundNames::kRevive},
        {"indicatorShown", "TorpedoRig", 10.0, SoundNames::kTorpedoWarning},
        {"torpedoLaunched", "TorpedoRig", 80.0, SoundNames::kTorpedoLaunch},
        {"button", "Shop", 0.0, SoundNames::kClick},
        {"buttonIgnored", "Shop", 0.0, nullptr},
        {"spawn", "OpenWater", 0.0, nullptr},
    };
    // Each case checks this whole list, so an event that plays an extra clip fails as surely as
    // one that plays the wrong clip.
    const char* kClips[] = {SoundNames::kCoin,        SoundNames::kExplosion,      SoundNames::kCrash,
                            SoundNames::kClimb,       SoundNames::kPickup,         SoundNames::kShieldUp,
                            SoundNames::kShieldBreak, SoundNames::kSpeed,          SoundNames::kWave,
                            SoundNames::kRevive,      SoundNames::kTorpedoWarning, SoundNames::kTorpedoLaunch,
                            SoundNames::kClick};
    for (const CueCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.ev << " " << c.name << " " << c.value);
        // Counts add up across the cases in the same scene, so each case compares against its own
        // starting point.
        std::vector<std::uint32_t> before;
        for (const char* clip : kClips) {
            before.push_back(Plays(*scene, clip));
        }
        Hear(c.ev, c.name, c.value);
        for (std::size_t i = 0; i < std::size(kClips); ++i) {
            // The null check has to come first, because a std::string must not be built from
            // nullptr. The clip names are compared by content.
            const bool expected = c.clip != nullptr && std::string(c.clip) == kClips[i];
            EXPECT_EQ(Plays(*scene, kClips[i]) - before[i], expected ? 1u : 0u) << kClips[i];
        }
    }
}

TEST_F(CueScene, ACuePlaysOnceAFrameAndQuickRepeatsOverlap) {
    // Four events in one frame ask for two clips: both coins share one play, and so do the hazard
    // and the torpedo, which map to the same explosion.
    scene->Events().Emit("coin");
    scene->Events().Emit("coin");
    scene->Events().Emit("hazard", "Obstacles", "Torpedo");
    scene->Events().Emit("torpedoExploded");
    runner->Step();
    EXPECT_EQ(Plays(*scene, SoundNames::kCoin), 1u);
    EXPECT_EQ(Plays(*scene, SoundNames::kExplosion), 1u);

    Hear("coin");
    Hear("coin");
    // Three coins in three frames ring on three sources at once.
    int ringing = 0;
    for (const auto& component : scene->Find(SoundNames::kCoin)->Components()) {
        // The cast is unchecked: this holds as long as the coin's object carries nothing but sound
        // sources.
        ringing += static_cast<SoundSource*>(component.get())->IsPlaying() ? 1 : 0;
    }
    // With a single source each new coin would restart the last one, and only one would be
    // ringing.
    EXPECT_EQ(ringing, 3);
}

TEST_F(CueScene, TheSoundSettingOffSilencesEveryEffectAndIsNeverWritten) {
    Hear("coin");
    // With no stored setting, effects are on.
    EXPECT_EQ(Plays(*scene, SoundNames::kCoin), 1u);
    EXPECT_FALSE(scene->Prefs().HasKey(SoundCues::kSettingKey)) << "the cues only read the setting";

    scene->Prefs().SetFloat(SoundCues::kSettingKey, 0.0f);
    Hear("coin");
    Hear("crash");
    Hear("button", "AudioEnabler");
    // Still the one play from before the setting was turned off.
    EXPECT_EQ(Plays(*scene, SoundNames::kCoin), 1u);
    EXPECT_EQ(Plays(*scene, SoundNames::kCrash), 0u);
    EXPECT_EQ(Plays(*scene, SoundNames::kClick), 0u);

    scene->Prefs().SetFloat(SoundCues::kSettingKey, 1.0f);
    // The same event that was silent a moment ago now clicks, so the setting is read as events
    // arrive and not just once when the cues are built.
    Hear("button", "AudioEnabler");
    EXPECT_EQ(Plays(*scene, SoundNames::kClick), 1u);
}

TEST(SoundCuesInTheGameTest, ARunSoundsItsClimbsPickupsAndShieldWithNoSamplesMadeHeadless) {
    auto run = test::MakeRun(test::TestOptions(), "5 start\n"
                                                  "150 press\n"
                                                  "160 release\n"
                                                  "170 powerup Shield\n");
    // Runs 30 frames past the last scripted input, so the shield's sounds have had time to start.
    run->StepFrames(200);
    Scene& scene = run->GetScene();
    // Only a lower bound for climbs, while the single scripted power-up must give exactly one
    // pickup sound and one shield sound.
    EXPECT_GE(Plays(scene, SoundNames::kClimb), 1u);
    EXPECT_EQ(Plays(scene, SoundNames::kPickup), 1u);
    EXPECT_EQ(Plays(scene, SoundNames::kShieldUp), 1u);
    EXPECT_EQ(Plays(scene, SoundNames::kCrash), 0u);
    // Headless, every clip's length is known and none is synthesised.
    EXPECT_GT(scene.Clips().LengthSec(SoundNames::kMusic), 10.0f);
    EXPECT_FALSE(scene.Clips().IsMaking());
    // Null samples next to a known length show that the music was registered but not synthesised.
    EXPECT_EQ(scene.Clips().Samples(SoundNames::kMusic), nullptr);
    // A cue that asks for an unregistered clip would leave this error in the log.
    EXPECT_EQ(scene.GetLog().CountOf(LogLevel::Error, "no clip named"), 0u);
}

} // namespace
} // namespace dw
