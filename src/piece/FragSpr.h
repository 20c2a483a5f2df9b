#pragma once
// One fragment of a piece's burst: a sprite on a ballistic arc with its own
// spin, moved in closed form from the burst clip's time.
#include <vector>

#include "common/Types.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace gemfall {

class FragSpr : public engine::Component {
    GEMFALL_COMPONENT(FragSpr, engine::Component)
public:
    // Fragment picture per colour, indexed by BubbleType.
    std::vector<engine::SpritePtr> spriteRes;
    // Further shapes: each entry is another full set indexed by BubbleType.
    std::vector<std::vector<engine::SpritePtr>> altSpriteRes;

    void LoadFrag(BubbleType type) { fragType = type; }
    BubbleType FragType() const noexcept { return fragType; }
    // 0 is spriteRes, n > 0 is altSpriteRes[n - 1]; out of range wraps.
    void SetVariant(int v) noexcept { variant = v; }
    int VariantCount() const noexcept { return 1 + static_cast<int>(altSpriteRes.size()); }

    void SetXVelocity(float v) noexcept { xVelocity = v; }
    void SetYVelocity(float v) noexcept { yVelocity = v; }
    void SetRotation(float degreesPerFrame) noexcept { rotation = degreesPerFrame; }
    void SetGravity(float g) noexcept { gravity = g; }
    float XVelocity() const noexcept { return xVelocity; }
    float YVelocity() const noexcept { return yVelocity; }
    float Rotation() const noexcept { return rotation; }

    // Alpha of the sprite's colour; red, green and blue are kept.
    void SetFragAlpha(float alpha);
    // Places the fragment for clip time `time` (its own time runs 4× as fast)
    // and turns it by one spin step: the spin advances per call, not per second.
    void UpdateWithTime(float time);

protected:
    void Start() override;

private:
    // The colour's sprite and the burst's sort order, once; errors go to the error alert.
    void ApplyLook();

    BubbleType fragType = BubbleType::NONE;
    int variant = 0;
    float xVelocity = 0;
    float yVelocity = 0;
    float rotation = 0;
    float gravity = 10;
    bool lookApplied_ = false;
};

}  // namespace gemfall
