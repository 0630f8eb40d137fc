#include "content/presentation.h"

#include "content/sound_cues.h"
#include "content/sound_recipes.h"
#include "platform/scene.h"

namespace dw {

void BuildPresentation(Scene& scene) {
    AddSoundClips(scene.Clips());
    BuildSoundCues(scene);
}

} // namespace dw
