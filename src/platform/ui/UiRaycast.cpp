/*
 * Forwards hit tests to the canvas renderer of the current scene; without a current scene nothing
 * is hit.
 */
#include "platform/ui/UiRaycast.h"

#include "platform/core/Scene.h"
#include "platform/ui/CanvasRenderer.h"

namespace engine {

Ref<Graphic> UiRaycast(Vec2 screenPx) {
    Scene* scene = Scene::Current();
    return scene ? scene->Service<CanvasRenderer>().Raycast(screenPx) : nullptr;
}

bool IsPointerOverUi(Vec2 screenPx) {
    return static_cast<bool>(UiRaycast(screenPx));
}

}  // namespace engine
