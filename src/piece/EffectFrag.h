#pragma once
// The fragment emitter of a piece (on its child "EffectFrag"): spawns a burst
// of fragment copies of `template`, moves and fades them from the burst
// clip's time, and removes them. It holds at most one burst.
#include <vector>

#include "common/Types.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"

namespace gemfall {

class FragSpr;

class EffectFrag : public engine::Component {
    GEMFALL_COMPONENT(EffectFrag, engine::Component)
public:
    engine::Ref<engine::Node> fragTemplate;  // field "template": a node carrying FragSpr; hidden at start
    int fragMinCount = 3;                    // inclusive range of fragments per burst
    int fragMaxCount = 6;
    float xVelocityMin = 0.1f;  // horizontal speed magnitude, local units per fragment time unit
    float xVelocityMax = 0.5f;
    float yVelocityMin = 0.1f;  // initial upward speed
    float yVeclocityMax = 0.5f;
    float rotationMin = 0.1f;  // spin magnitude, degrees per processed frame
    float rotationMax = 0.5f;
    float gravity = 10;

    // Replaces the current burst by a new one of `type`'s colour. Draws, per
    // fragment: r1, a sign bit, r2, r3 from a fresh generator.
    void Play(BubbleType type);
    void UpdateWithTime(float time);
    // Destroys the burst's fragments within the call.
    void ClearFrags();
    // For authored clip events; the same as ClearFrags.
    void OnFinish() { ClearFrags(); }
    void SetFragAlpha(float alpha);

    int FragCount() const noexcept { return fragCount; }
    const std::vector<engine::Ref<FragSpr>>& Frags() const noexcept { return frags; }

protected:
    void Start() override;

private:
    void EnsureSetUp();

    int fragCount = 0;
    std::vector<engine::Ref<FragSpr>> frags;
    bool setUp_ = false;
};

}  // namespace gemfall
