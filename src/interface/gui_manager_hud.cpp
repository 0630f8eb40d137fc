#include "interface/gui_manager.h"
#include "platform/scene.h"
#include "progress/save_manager.h"

#include <charconv>
#include <cstddef>
#include <string>

namespace dw {

namespace {

/// Length of UTF-8 text in 16-bit text units: one per code point, two for one outside the basic plane.
std::size_t Utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0u) != 0x80u) {
            units += byte >= 0xF0u ? 2 : 1;
        }
    }
    return units;
}

float MissionFontSize(std::size_t length) {
    if (length <= 25) {
        return 20.0f;
    }
    return length <= 30 ? 18.0f : 14.0f;
}

float NoticeFontSize(std::size_t length) {
    if (length <= 25) {
        return 24.0f;
    }
    if (length <= 30) {
        return 21.0f;
    }
    return length <= 35 ? 19.0f : 14.0f;
}

} // namespace

void GUIManager::DisplayStat(TextLabel* target, std::int32_t data, std::int32_t digitNumbers) {
    const std::string digits = std::to_string(data);
    const auto zeros = digitNumbers - static_cast<std::int32_t>(digits.size());
    target->text.assign(zeros > 0 ? static_cast<std::size_t>(zeros) : 0, '0');
    target->text += digits;
}

void GUIManager::UpdateBestDistance() {
    bestDist->text = std::to_string(SaveManager::GetBestDistance()) + "M";
}

void GUIManager::ActivateMainGUI() {
    // The HUD comes up exactly when a run starts (a new run or a retry): from here the next end screen
    // belongs to a new run.
    endScreenShown_ = false;
    showMainGUI = true;
    mainGUIElements[MainGuiIndex::kHud]->SetActive(true);
    // A new run holds no picked-up revive yet, and the stock may have changed since the last run.
    mainGUIElements[MainGuiIndex::kPickedRevive]->SetActive(false);
    mainGUIElements[MainGuiIndex::kStoredRevive]->SetActive(SaveManager::GetRevive() >= 1);
    // The level's reset brings the touch-to-play object back on a retry; a press on it during the run
    // must climb, not start a second run.
    mainMenuElements[MainMenuIndex::kTouchToPlay]->SetActive(false);
}

void GUIManager::DeactivateMainGUI() {
    // Back on the main menu no end screen is up, whichever screen the player came home from.
    endScreenShown_ = false;
    showMainGUI = false;
    mainGUIElements[MainGuiIndex::kHud]->SetActive(false);
}

void GUIManager::ActivateMainMenu() {
    mainMenuElements[MainMenuIndex::kArrow]->GetComponent<Renderer>()->texture =
        menuTextures[MenuTextureIndex::kArrowClosed];
    mainMenuElements[MainMenuIndex::kTopPanel]->SetActive(true);
}

void GUIManager::DeactivateMainMenu() {
    mainMenuElements[MainMenuIndex::kTopPanel]->SetActive(false);
}

void GUIManager::RevivePicked() {
    mainGUIElements[MainGuiIndex::kPickedRevive]->SetActive(true);
}

void GUIManager::DisableReviveGUI(std::int32_t num) {
    if (num == 0) {
        mainGUIElements[MainGuiIndex::kPickedRevive]->SetActive(false);
    } else if (num == 1) {
        mainGUIElements[MainGuiIndex::kStoredRevive]->SetActive(false);
    }
}

void GUIManager::ActivateRevive() {
    reviveActivated = true;
}

void GUIManager::UpdateMissionTexts(const std::string& text1, const std::string& text2,
                                    const std::string& text3) {
    const std::string* texts[] = {&text1, &text2, &text3};
    for (std::size_t m = 0; m < 3; ++m) {
        const float fontSize = MissionFontSize(Utf16Length(*texts[m]));
        for (std::size_t k = 3 * m; k < 3 * m + 3; ++k) {
            missionTexts[k]->fontSize = fontSize;
        }
        for (std::size_t k = 3 * m; k < 3 * m + 3; ++k) {
            missionTexts[k]->text = *texts[m];
        }
    }
}

void GUIManager::UpdateMissionStatus(std::int32_t i, std::int32_t a, std::int32_t b) {
    if (i < 0 || i > 2) {
        return;
    }
    // Runs every frame for a distance mission, so the text is built without allocating.
    char progress[16];
    char goal[16];
    const auto progressLength =
        static_cast<std::size_t>(std::to_chars(progress, progress + sizeof(progress), a).ptr - progress);
    const auto goalLength = static_cast<std::size_t>(std::to_chars(goal, goal + sizeof(goal), b).ptr - goal);
    const auto first = static_cast<std::size_t>(3 * i);
    for (std::size_t k = first; k < first + 3; ++k) {
        std::string& text = missionStatus[k]->text;
        text.assign(progress, progressLength);
        text.push_back('/');
        text.append(goal, goalLength);
    }
}

Sequence GUIManager::ShowMissionComplete(std::string text) {
    constexpr float kSlotHeights[] = {32.0f, 26.0f, 20.0f};
    constexpr float kRestHeight = 38.5f;
    constexpr float kSlideSec = 0.4f;
    bool* const busyFlags[] = {&mNotification1Used, &mNotification2Used, &mNotification3Used};
    std::size_t slot = 0;
    while (slot < 3 && *busyFlags[slot]) {
        ++slot;
    }
    if (slot == 3) {
        co_return;
    }
    *busyFlags[slot] = true;
    SceneObject* notice = missionNotification[slot];
    TextLabel* label = notice->Child("Text")->GetComponent<TextLabel>();
    label->fontSize = NoticeFontSize(Utf16Length(text));
    label->text = text;
    GetScene().Events().Emit("notice", "interface", notice->Name(), static_cast<double>(slot + 1));

    StartSequence(MoveMenu(notice, 0.0f, kSlotHeights[slot], kSlideSec, false));
    co_await PauseAwareWait(2.0, &showPause);
    StartSequence(MoveMenu(notice, 0.0f, kRestHeight, kSlideSec, false));
    co_await PauseAwareWait(0.5, &showPause);
    *busyFlags[slot] = false;
}

} // namespace dw
