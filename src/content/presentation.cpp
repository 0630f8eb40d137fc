#include "content/presentation.h"

#include "content/sound_cues.h"
#include "content/sound_recipes.h"
#include "interface/change_cursor.h"
#include "interface/set_frame_rate.h"
#include "interface/sprite_anim.h"
#include "platform/render.h"
#include "platform/scene.h"

#include <memory>

namespace dw {

namespace {

/// The real-time loop's aim. A desktop display refreshes at 60 Hz or more:
/// at 30 frames a second the level, which scrolls up to hundreds of world
/// units a second, would judder, and a press would wait up to twice as long
/// to turn into a climb. The browser paces its own frames.
constexpr int kTargetFrameRate = 60;

struct Flipbook {
    const char* object;
    const char* frameB; // frame A is the object's own texture
};

// The torpedo warning blinks, coins glint, and the play prompt pulses.
const Flipbook kFlipbooks[] = {
    {"TorpedoIndicator", "torpedo_indicator_dim"},
    {"Coin", "coin_glint"},
    {"PlayTriggerer", "play_prompt_glow"},
};

void AddFlipbooks(Scene& scene) {
    for (const Flipbook& book : kFlipbooks) {
        for (const std::unique_ptr<SceneObject>& object : scene.Objects()) {
            Renderer* art = object->GetComponent<Renderer>();
            if (object->Name() != book.object || art == nullptr) {
                continue;
            }
            auto& anim = object->AddComponent<SpriteAnim>();
            anim.frameA = art->texture;
            anim.frameB = book.frameB;
        }
    }
}

void PreparePlayPrompt(Scene& scene) {
    // The prompt's picture carries its own colours.
    if (SceneObject* prompt = scene.Find("PlayTriggerer")) {
        if (Renderer* art = prompt->GetComponent<Renderer>()) {
            art->texture = "play_prompt";
            art->color = Color{1.0f, 1.0f, 1.0f, 1.0f};
        }
    }
}

} // namespace

void BuildPresentation(Scene& scene) {
    AddSoundClips(scene.Clips());
    BuildSoundCues(scene);

    SceneObject& looks = scene.CreateObject("Presentation", "Manager");
    looks.AddComponent<SetFrameRate>().targetFrameRate = kTargetFrameRate;
    auto& cursor = looks.AddComponent<ChangeCursor>();
    cursor.cursorTexture = "cursor";
    cursor.hotSpot = {1.0f, 1.0f}; // the tip of the arrow in cursor.svg

    PreparePlayPrompt(scene);
    AddFlipbooks(scene);
}

} // namespace dw
