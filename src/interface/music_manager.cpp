#include "interface/music_manager.h"

#include "interface/gui_manager.h"
#include "platform/preferences.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace dw {

SoundSource* MusicManager::Source() const {
    return Object().GetComponent<SoundSource>();
}

float MusicManager::SavedVolume() const {
    return GetScene().Prefs().GetFloat(kVolumeKey, 1.0f);
}

void MusicManager::SceneStart() {
    const bool on = SavedVolume() > 0.0f;
    ShowSetting(on);
    // The run's start restarts the music whatever the setting: a source that is not silent by then
    // would play music the player turned off before this launch.
    if (SoundSource* source = Source(); source != nullptr && !on) {
        SetVolume(*source, 0.0f);
    }
}

void MusicManager::changeVolume(float value) {
    SoundSource* source = Source();
    if (source == nullptr || !(SavedVolume() > 0.0f)) {
        return;
    }
    SetVolume(*source, value);
    if (!source->IsPlaying()) {
        source->Play();
    }
}

void MusicManager::setMusicVolume(float value) {
    SoundSource* source = Source();
    if (source == nullptr) {
        return;
    }
    SetVolume(*source, value);
    Preferences& prefs = GetScene().Prefs();
    prefs.SetFloat(kVolumeKey, value);
    // Written with the frame's other saves as it ends, off the frame thread.
    prefs.RequestSave();
}

void MusicManager::checkVolumeButtons() {
    const SoundSource* source = Source();
    ShowSetting(source != nullptr && source->volume > 0.0f);
}

void MusicManager::restart() {
    if (SoundSource* source = Source()) {
        source->Stop();
        source->Play();
    }
}

void MusicManager::stop() {
    if (SoundSource* source = Source()) {
        source->Stop();
    }
}

void MusicManager::ShowSetting(bool on) {
    GUIManager& gui = *GUIManager::Instance();
    const std::string& icon = gui.menuTextures[on ? MenuTextureIndex::kSoundOn : MenuTextureIndex::kSoundOff];
    for (SceneObject* button : audioButtons) {
        button->GetComponent<Renderer>()->texture = icon;
    }
    gui.audioEnabled = on;
}

void MusicManager::SetVolume(SoundSource& source, float value) {
    if (source.volume != value) {
        GetScene().Events().Emit("musicVolume", Object().Tag(), Object().Name(), value);
    }
    source.volume = value;
}

} // namespace dw
