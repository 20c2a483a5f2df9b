#include "board/BoardBacking.h"

#include <algorithm>

#include "board/Game.h"
#include "board/InGameHud.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"

namespace gemfall {

void BoardBacking::Reflect(engine::TypeBuilder<BoardBacking>& t) {
    t.Field("margin", &BoardBacking::margin).Field("fadeTime", &BoardBacking::fadeTime);
}
GEMFALL_REGISTER_COMPONENT(BoardBacking)

void BoardBacking::Follow() {
    const auto node = GetNode();
    const auto parent = node ? node->Parent() : nullptr;
    const auto game = parent ? parent->GetComponent<Game>() : nullptr;
    const auto sprite = GetComponent<engine::SpriteRenderer>();
    if (!game || !game->bubbleRoot || !sprite) return;
    // The grid is centred on the root, its bottom edge on the root's origin.
    const engine::Vec3 root = game->bubbleRoot->LocalPosition();
    const engine::Vec3 scale = game->bubbleRoot->LocalScale();
    const float w = game->bubbleSize.x * static_cast<float>(game->xCount) * scale.x;
    const float h = game->bubbleSize.y * static_cast<float>(game->yCount) * scale.y;
    // Half the height lifts the panel from the grid's bottom edge to its middle: five rows of
    // height 1 at scale 1 lift it by 2.5, and margin 0.2 makes it 5.4 high.
    node->SetLocalPosition({root.x, root.y + h / 2, root.z});
    sprite->size = {w + 2 * margin, h + 2 * margin};
}

void BoardBacking::Awake() {
    if (const auto sprite = GetComponent<engine::SpriteRenderer>()) {
        shownAlpha = sprite->GetAlpha();
        sprite->SetAlpha(0);
    }
}

void BoardBacking::Update() {
    Follow();
    const auto sprite = GetComponent<engine::SpriteRenderer>();
    if (!sprite) return;
    const bool hud = InGameHud::Current() != nullptr;
    if (!hud) leaving = false;
    const float target = hud && !leaving ? shownAlpha : 0.0f;
    const float step = fadeTime > 0 ? shownAlpha * engine::Time::DeltaTime() / fadeTime : 1.0f;
    const float alpha = sprite->GetAlpha();
    sprite->SetAlpha(alpha < target ? std::min(target, alpha + step) : std::max(target, alpha - step));
}

}  // namespace gemfall
