#include "content/sound_recipes.h"
#include "interface/gui_manager.h"
#include "interface/gui_scene.h"
#include "interface/music_manager.h"
#include "platform/preferences.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace dw {
namespace {

/// The interface with a music object whose source starts at `sourceVolume` (scene data), a sound
/// button, and the music setting saved as `saved` (none: a first launch). The first frame has run.
struct MusicScene {
    MusicScene(const std::string& folder, std::optional<float> saved, float sourceVolume) {
        if (saved) {
            Log log;
            Preferences prefs(log, folder);
            prefs.SetFloat(MusicManager::kVolumeKey, *saved);
            prefs.Save();
        }
        ui = std::make_unique<GuiScene>(folder);
        AddSoundClips(ui->scene.Clips());
        SceneObject& object = ui->scene.CreateObject("Music");
        source = &object.AddComponent<SoundSource>();
        source->clip = SoundNames::kMusic;
        source->volume = sourceVolume;
        music = &object.AddComponent<MusicManager>();
        button = &ui->scene.CreateObject("AudioEnabler").AddComponent<Renderer>();
        music->audioButtons.push_back(&button->Object());
        ui->runner.Step();
    }

    std::unique_ptr<GuiScene> ui;
    SoundSource* source = nullptr;
    MusicManager* music = nullptr;
    Renderer* button = nullptr;
};

/// The setting as the preferences file on disk holds it.
/// The setting in the file, once the saves the scene asked for are written.
float SavedSetting(Scene& scene, const std::string& folder) {
    scene.Prefs().WaitForSaves();
    std::ifstream file(folder + "/prefs.json");
    return nlohmann::json::parse(file).at("float").at(MusicManager::kVolumeKey).get<float>();
}

TEST(MusicManagerTest, SavedSettingShowsOnTheButtonsAndKeepsTheMusicOffAfterARelaunch) {
    struct Case {
        const char* name;
        std::optional<float> saved;
        bool on;
    };
    const Case cases[] = {
        {"first launch", std::nullopt, true}, {"saved on", 1.0f, true}, {"saved off", 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // A source that is audible as the scene sets it up.
        MusicScene s(folder.Path(), c.saved, 1.0f);
        EXPECT_EQ(s.ui->gui.audioEnabled, c.on);
        EXPECT_EQ(s.button->texture, c.on ? "sound_on" : "sound_off");

        // The start of a run: the music goes up and starts over.
        s.music->changeVolume(1.0f);
        s.music->restart();
        EXPECT_TRUE(s.source->IsPlaying());
        EXPECT_EQ(s.source->volume, c.on ? 1.0f : 0.0f) << "a restart never sounds music turned off";
    }
}

TEST(MusicManagerTest, ToggleSavesTheSettingAtOnceAndTheButtonsFollow) {
    TempFolder folder;
    MusicScene s(folder.Path(), std::nullopt, 0.0f);
    s.music->setMusicVolume(0.0f);
    s.music->checkVolumeButtons();
    EXPECT_FALSE(s.ui->gui.audioEnabled);
    EXPECT_EQ(s.button->texture, "sound_off");
    EXPECT_EQ(SavedSetting(s.ui->scene, folder.Path()), 0.0f);

    s.music->changeVolume(1.0f);
    EXPECT_FALSE(s.source->IsPlaying()) << "with the setting off a run start plays nothing";
    s.music->setMusicVolume(1.0f);
    s.music->checkVolumeButtons();
    EXPECT_TRUE(s.ui->gui.audioEnabled);
    EXPECT_EQ(SavedSetting(s.ui->scene, folder.Path()), 1.0f);
    s.music->changeVolume(0.0f);
    EXPECT_TRUE(s.source->IsPlaying());
    EXPECT_EQ(s.source->volume, 0.0f);
    s.music->stop();
    EXPECT_FALSE(s.source->IsPlaying());
}

} // namespace
} // namespace dw
