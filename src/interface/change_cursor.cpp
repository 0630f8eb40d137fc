/*
 * Hands the cursor settings to the application once, at scene start, not every frame.
 */
#include "interface/change_cursor.h"

#include "platform/scene.h"

namespace dw {

void ChangeCursor::SceneStart() {
    Application& app = GetScene().GetApp();
    app.cursor = cursorTexture;
    app.cursorHotSpot = hotSpot;
    app.cursorMode = cursorMode;
}

} // namespace dw
