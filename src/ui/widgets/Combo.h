#pragma once
// The combo badge of a large group: one of five pictures by group size, a
// cheer, its clip, then it hands itself to whoever made it.
#include <optional>
#include <vector>

#include "platform/content/ComponentType.h"
#include "ui/widgets/BadgeEnd.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

namespace gemfall {

class Combo : public engine::Component {
    GEMFALL_COMPONENT(Combo, engine::Component)
public:
    static constexpr int MIN_COUNT = 6;

    engine::Ref<engine::Image> comboSpr;
    std::vector<engine::SpritePtr> spriteRes;  // smallest combo first

    // Entry of spriteRes for a group of `count` pieces: 6-7 -> 0, 8-9 -> 1,
    // 10-12 -> 2, 13-15 -> 3, 16+ -> 4; none below 6.
    static std::optional<size_t> SpriteIndex(int count) noexcept;
    // Nothing below 6 pieces; else shows its picture, cheers, plays "Combo",
    // then hands its node to the end handler (or destroys itself without one).
    void ShowComboSpr(int count);
    // Who takes the badge when its clip has ended.
    using EndHandler = BadgeEndHandler;
    void SetEndHandler(EndHandler handler) { endHandler = std::move(handler); }
    // The badge's clip runs at four times its speed.
    void AniSpeedUp();

private:
    EndHandler endHandler;
};

}  // namespace gemfall
