#pragma once

#include "platform/component.h"
#include "platform/singleton.h"

#include <vector>

namespace dw {

class SceneObject;
class SoundSource;

/// Owns the music's sound source (on its own object): mutes and unmutes it for
/// menus and runs, restarts and stops it, and keeps the player's sound on/off
/// choice under "MusicVolume" (1 on, 0 off; on when never saved) with the
/// sound buttons' pictures in step with it. On an object without a sound
/// source its operations do nothing.
class MusicManager : public Component, public ManagerSingleton<MusicManager> {
  public:
    /// The preferences key of the on/off choice.
    static constexpr const char* kVolumeKey = "MusicVolume";

    /// Every sound on/off button whose picture follows the setting.
    std::vector<SceneObject*> audioButtons;

    /// Shows the saved setting on the buttons and in the interface, and mutes
    /// the source when the setting is off, so that no later restart sounds.
    void SceneStart() override;

    /// With the setting on: sets the volume, and starts the source when it is
    /// not playing. With the setting off nothing changes.
    void changeVolume(float value);
    /// Sets the volume and saves it as the setting.
    void setMusicVolume(float value);
    /// Brings every sound button's picture and the interface's `audioEnabled`
    /// in line with the source's volume.
    void checkVolumeButtons();
    /// Plays the music from its beginning.
    void restart();
    void stop();

  private:
    /// The saved setting (1 when there is none).
    float SavedVolume() const;
    void ShowSetting(bool on);
    void SetVolume(SoundSource& source, float value);
    SoundSource* Source() const;
};

} // namespace dw
