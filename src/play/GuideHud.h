#pragma once
// What the tutorial shows on the HUD: its layout, one prompt per step, the
// pointing hand and the item buttons each step allows. The HUD implements
// this and registers itself while it is open; without one the tutorial runs
// unseen (board tools and tests without panels).
#include "common/Types.h"
#include "platform/async/Task.h"
#include "platform/core/Node.h"
#include "platform/core/Registered.h"

namespace gemfall {

class GuideHud : public engine::Registered<GuideHud> {
public:
    // Item buttons hidden; the pause button, the score and the item box back where they started.
    virtual void GuideMode() = 0;
    // The step's prompt; only the item button the step asks for (if any) stays enabled.
    virtual void ShowGuidePrompt(GuidePrompt step) = 0;
    // The prompt gone, the item and pause buttons shown and enabled again.
    virtual void CloseGuidePrompt() = 0;
    // The hand glides to the step's item button, else to `node` (a piece); completes when it is there.
    virtual engine::Task<> ShowHand(GuidePrompt step, engine::Ref<engine::Node> node) = 0;
    // A gliding hand arrives at once (its step was done before it got there); ShowHand completes.
    virtual void LandHand() = 0;
    virtual void CloseHand() = 0;
    // The step's item button disabled.
    virtual void lockItemBtn(GuidePrompt step) = 0;

protected:
    ~GuideHud() = default;
};

}  // namespace gemfall
