/*
 * Shows and moves one fragment. Its colour, variant and speeds are set first; then Start or the
 * first UpdateWithTime, whichever comes earlier, picks the sprite from them. Each UpdateWithTime
 * computes the position afresh from the given time, while the rotation adds up from call to call.
 */
#include "piece/FragSpr.h"

#include <string>

#include "platform/async/Error.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/render/SpriteCodec.h"
#include "platform/render/SpriteRenderer.h"
#include "services/GameUtils.h"

namespace gemfall {

void FragSpr::Reflect(engine::TypeBuilder<FragSpr>& t) {
    t.Field("spriteRes", &FragSpr::spriteRes)
        .Field("altSpriteRes", &FragSpr::altSpriteRes)
        .Field("fragType", &FragSpr::fragType)
        .Field("xVelocity", &FragSpr::xVelocity)
        .Field("yVelocity", &FragSpr::yVelocity)
        .Field("rotation", &FragSpr::rotation)
        .Field("gravity", &FragSpr::gravity);
}
GEMFALL_REGISTER_COMPONENT(FragSpr)

void FragSpr::Start() { ApplyLook(); }

void FragSpr::ApplyLook() {
    // A fragment made and moved within one frame is drawn before its Start.
    if (lookApplied_ || fragType == BubbleType::NONE) return;
    // Set before the attempt, so a failure is reported once and not per frame. A colour or variant
    // set after this no longer changes the sprite.
    lookApplied_ = true;
    try {
        auto renderer = GetComponent<engine::SpriteRenderer>();
        if (!renderer) throw engine::InvalidOperationError("FragSpr: the fragment has no SpriteRenderer");
        const auto* set = &spriteRes;
        const int n = VariantCount();
        // The second modulo brings negative variants into range: with n = 3, -1 becomes 2 and 4
        // becomes 1, which is altSpriteRes[0]. n is at least 1.
        const int shape = ((variant % n) + n) % n;
        if (shape > 0) set = &altSpriteRes[static_cast<size_t>(shape - 1)];
        const auto index = static_cast<size_t>(ToInt(fragType));
        // The size is tested before the element is read; a negative enum value would turn into a
        // huge index and fail here too.
        if (index >= set->size() || !(*set)[index])
            throw engine::InvalidOperationError("FragSpr: no fragment sprite for colour " +
                                                std::string(ToString(fragType)) + " (shape " +
                                                std::to_string(shape) + ")");
        renderer->sprite = (*set)[index];
        renderer->sortingOrder = Define::RENDER_ORDER_BUBBLE_ELIMINATE_FRAG;
    } catch (const std::exception&) {
        GameUtils::ErrorHandle(engine::Error::Current());
    }
}

void FragSpr::SetFragAlpha(float alpha) {
    if (auto renderer = GetComponent<engine::SpriteRenderer>()) renderer->color.a = alpha;
}

void FragSpr::UpdateWithTime(float time) {
    ApplyLook();
    auto node = GetNode();
    if (!node) return;
    const float t = 4 * time;
    // At time 0.1, t is 0.4: speeds of 0.5 and 0.5 with gravity 10 put the fragment at (0.2,
    // -0.6), relative to its parent.
    node->SetLocalPosition({xVelocity * t, yVelocity * t - 0.5f * gravity * t * t, 0});
    node->SetLocalRotation(node->LocalRotation() + rotation);
}

}  // namespace gemfall
