#pragma once
// Base of what the world renderer draws. Drawings go in ascending
// sortingOrder, ties in the scene's depth-first order.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderDevice.h"

namespace engine {

class Renderer : public Component {
    GEMFALL_COMPONENT(Renderer, Component)
public:
    int sortingOrder = 0;

    // Draws the component; `worldToScreen` maps world units to the device's pixels.
    virtual void Draw(RenderDevice& device, const Affine2D& worldToScreen) const = 0;

protected:
    Renderer() = default;
};

}  // namespace engine
