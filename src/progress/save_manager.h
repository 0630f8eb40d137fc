#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dw {

/// Everything the game keeps between launches: the coin balance, the best distance, the stock of the
/// four power-ups and the three mission slots. An in-memory copy of thirteen values, each mirrored under
/// a fixed key in the current scene's preferences store. Every change is written through and a save is
/// asked for at once; the store writes the saves of a frame together, off the frame thread, and a save
/// that fails is reported while the in-memory values stay right. Stock changes saturate at the limits
/// of an int instead of overflowing.
class SaveManager {
  public:
    SaveManager() = delete;

    /// First-launch test: loads the saved values when the store (the file or its last good copy) holds
    /// any key of saved progress, otherwise writes the defaults. A value that is missing, of the wrong
    /// type or out of range is taken from the last good copy when the copy holds it right, else it loads
    /// as 0 (or empty); each such value is reported, and the file is kept aside before it is replaced.
    static void CreateAndLoadData();
    /// Writes the thirteen defaults (and takes them as the in-memory values) and saves the store.
    static void CreateData();

    static std::int32_t GetCoins() { return coinAmmount; }
    static std::int32_t GetBestDistance() { return bestDistance; }
    static std::int32_t GetExtraSpeed() { return extraSpeed; }
    static std::int32_t GetShield() { return shield; }
    static std::int32_t GetSonicWave() { return sonicWave; }
    static std::int32_t GetRevive() { return revive; }
    /// Index into the mission list of the mission in slot 1; -1 = no mission.
    static std::int32_t GetMission1() { return mission1; }
    static std::int32_t GetMission2() { return mission2; }
    static std::int32_t GetMission3() { return mission3; }
    /// Saved progress of the mission in slot 1.
    static std::int32_t GetMission1Data() { return mission1Data; }
    static std::int32_t GetMission2Data() { return mission2Data; }
    static std::int32_t GetMission3Data() { return mission3Data; }
    /// The mission completion string: one '0' (open) or '1' (completed) per mission of the list.
    static const std::string& GetMissionData() { return missionData; }

    static void SetCoins(std::int32_t ammount);
    static void SetBestDistance(std::int32_t distance);
    /// Adds `modifyBy` (signed, not clamped at 0) to the Extra Speed stock, saturating at the int limits.
    static void ModifyExtraSpeedBy(std::int32_t modifyBy);
    static void ModifyShieldBy(std::int32_t modifyBy);
    static void ModifySonicWaveBy(std::int32_t modifyBy);
    static void ModifyReviveBy(std::int32_t modifyBy);
    static void SetMission1(std::int32_t id);
    static void SetMission2(std::int32_t id);
    static void SetMission3(std::int32_t id);
    /// Sets the saved progress of slot 1 to `id` (the progress value).
    static void SetMission1Data(std::int32_t id);
    static void SetMission2Data(std::int32_t id);
    static void SetMission3Data(std::int32_t id);
    static void SetMissionData(std::string_view s);

  private:
    static void LoadData();
    /// The key's saved int when it is at least `minimum`, else the last good copy's, else 0; sets
    /// `repaired` when the store's value was replaced.
    static std::int32_t LoadInt(const char* key, std::int32_t minimum, bool& repaired);
    static std::string LoadText(const char* key, bool& repaired);
    static void WriteInt(const char* key, std::int32_t& field, std::int32_t value);
    /// Asks the store for a save, with a "save" event naming what changed.
    static void SaveStore(const char* what);

    static inline std::int32_t coinAmmount = 1500;
    static inline std::int32_t bestDistance = 0;
    static inline std::int32_t extraSpeed = 0;
    static inline std::int32_t shield = 0;
    static inline std::int32_t sonicWave = 0;
    static inline std::int32_t revive = 0;
    static inline std::int32_t mission1 = 0;
    static inline std::int32_t mission2 = 1;
    static inline std::int32_t mission3 = 2;
    static inline std::int32_t mission1Data = 0;
    static inline std::int32_t mission2Data = 0;
    static inline std::int32_t mission3Data = 0;
    static inline std::string missionData;
};

} // namespace dw
