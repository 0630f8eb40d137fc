#pragma once

namespace dw {

class Scene;

/// Adds what the game sounds and looks like beyond its objects: the sound
/// clips and the effects' cues, the two-frame animations of the torpedo
/// warnings, the coins and the touch-to-play prompt, the cursor and the
/// target frame rate. Call it once the rest of the scene is built.
void BuildPresentation(Scene& scene);

} // namespace dw
