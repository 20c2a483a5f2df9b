#pragma once
// Hit tests of the current scene's canvases (see CanvasRenderer::Raycast).
// Screen pixels, origin top left, y down.
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

class Graphic;

Ref<Graphic> UiRaycast(Vec2 screenPx);
// Something of the interface catches a touch at the point, so the world below must not.
bool IsPointerOverUi(Vec2 screenPx);

}  // namespace engine
