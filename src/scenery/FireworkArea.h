#pragma once
// Marks the canvas rectangle the fireworks fill (the level-passed banner's)
// and draws them there: ParticleManager sets each burst off at its spot in
// the first showing area, so the fireworks follow the banner wherever the
// layout puts it, and this graphic draws those bursts over the banner in the
// canvas's own order (under whatever is drawn after it). It takes no taps.
#include <optional>

#include "platform/content/ComponentType.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Graphic.h"

namespace gemfall {

class FireworkArea : public engine::Graphic {
    GEMFALL_COMPONENT(FireworkArea, engine::Graphic)
public:
    FireworkArea() { raycastTarget = false; }

    // The node's laid-out rectangle in world units through the main camera,
    // bottom-left corner and size. Its own scale and rotation are left out:
    // the banner is still popping in when the first firework goes off. None
    // without a RectTransform on the node or without a main camera.
    std::optional<engine::Rect> WorldRect() const;

    // Draws the fireworks ParticleManager set off in this area.
    void Draw(engine::RenderDevice& device, const engine::GraphicDrawContext& ctx) override;
};

}  // namespace gemfall
