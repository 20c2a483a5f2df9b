#include "scenery/FireworkArea.h"

#include <algorithm>
#include <array>

#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenery/ParticleManager.h"

namespace gemfall {

void FireworkArea::Reflect(engine::TypeBuilder<FireworkArea>&) {}
GEMFALL_REGISTER_COMPONENT(FireworkArea)

std::optional<engine::Rect> FireworkArea::WorldRect() const {
    const auto rect = GetComponent<engine::RectTransform>();
    const auto camera = engine::Camera::Main();
    const engine::Node* node = NodePtr();
    if (!rect || !camera || !node) return std::nullopt;
    // The parent's mapping to the screen (a laid-out element's or the root canvas's), moved to this node's
    // pivot: the node's place without its own scale. With neither, the node's own mapping is all there is.
    const engine::Vec2 pivot = rect->PivotInParent();
    const engine::Affine2D atPivot = engine::Affine2D::FromTRS({pivot.x, pivot.y, 0}, 0, {1, 1, 1});
    const auto parent = node->Parent();
    engine::Affine2D toScreen = rect->LocalToScreen();
    if (const auto parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr)
        toScreen = parentRect->LocalToScreen() * atPivot;
    else if (const auto canvas = parent ? parent->GetComponent<engine::Canvas>() : nullptr)
        toScreen = canvas->CanvasToScreenMatrix() * atPivot;
    const engine::Rect own = rect->GetRect();
    const std::array<engine::Vec2, 4> corners = {engine::Vec2{own.x, own.y}, engine::Vec2{own.x, own.y + own.h},
                                                 engine::Vec2{own.x + own.w, own.y + own.h},
                                                 engine::Vec2{own.x + own.w, own.y}};
    engine::Vec2 lo{}, hi{};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const engine::Vec2 world = camera->ScreenToWorld(toScreen.Apply({corners[i].x, corners[i].y, 0}).XY()).XY();
        lo = i == 0 ? world : engine::Vec2{std::min(lo.x, world.x), std::min(lo.y, world.y)};
        hi = i == 0 ? world : engine::Vec2{std::max(hi.x, world.x), std::max(hi.y, world.y)};
    }
    return engine::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void FireworkArea::Draw(engine::RenderDevice& device, const engine::GraphicDrawContext&) {
    if (const auto manager = ParticleManager::Instance()) manager->DrawFireworks(device, this);
}

}  // namespace gemfall
