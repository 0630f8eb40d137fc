#pragma once

namespace dw {

class Scene;

/// Starts a run the way a press on TAP TO PLAY does (GUIManager::StartToPlay),
/// with the pilot's start animation cut to its end (ChangeAvatar::change at
/// once), for scripted runs and tests. False, with nothing started, when
/// StartToPlay refuses (a main-menu panel is open or a start is already on).
bool QuickStart(Scene& scene);

} // namespace dw
