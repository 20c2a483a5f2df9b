#pragma once
// One play of a fragment-burst clip: bursts the bound piece's emitter when the
// clip starts, then moves and fades the fragments from the clip's local time;
// the fragments go when the clip's graph stops.
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/timeline/ClipBehaviour.h"

namespace gemfall {

class EffectFrag;

class BubbleEliminateBehaviour : public engine::timeline::ClipBehaviour {
public:
    float fragAlpha = 1;  // the clip's curve "fragAlpha" overrides it while it plays

    // Remembers the piece and finds the emitter on its child "EffectFrag"
    // (none when it has no such child).
    void SetNode(const engine::Ref<engine::Node>& node);
    engine::Ref<engine::Node> Node() const { return node_.Lock(); }
    engine::Ref<EffectFrag> Frag() const { return frag_.Lock(); }
    bool IsCallStart() const noexcept { return isCallStart_; }

    void OnBehaviourPlay(const engine::timeline::Playhead&) override { isCallStart_ = true; }
    void ProcessFrame(const engine::timeline::Playhead& playhead, const engine::Ref<engine::Node>& bound) override;
    void OnGraphStop(const engine::timeline::Playhead&) override;

private:
    bool isCallStart_ = false;
    // Weak: the behaviour lives in the graph of a director on this very node.
    engine::WeakRef<engine::Node> node_;
    engine::WeakRef<EffectFrag> frag_;
};

}  // namespace gemfall
