#pragma once

namespace dw {

class Scene;

/// Adds what the game sounds like: the sound clips and the effects' cues.
/// Call it once the rest of the scene is built.
void BuildPresentation(Scene& scene);

} // namespace dw
