#pragma once
// A tween: one value of a node (or of a component on it) changing to a target
// over a duration, along an easing curve. Made by the factories in Tweens.h.
//
// The start value is captured when the tween first becomes active (after its
// delay, or when its sequence reaches it), so chained moves of one node follow
// on from each other. Loops replay between the same two values.
#include <memory>

#include "platform/tween/Ease.h"
#include "platform/tween/PlayableOptions.h"
#include "platform/tween/TweenTrack.h"

namespace engine {

class Tween final : public PlayableOptions<Tween> {
    struct Key {};

public:
    // Makes the tween and registers it with the manager of the node's scene
    // (else the running scene's); throws InvalidOperationError when there is none.
    static std::shared_ptr<Tween> Create(std::shared_ptr<detail::TweenTrack> track, float duration,
                                         const Ref<Node>& node, const Ref<Object>& target);
    Tween(Key, std::shared_ptr<detail::TweenTrack> track, double duration);

    // Any time; kDefaultEase until set.
    std::shared_ptr<Tween> SetEase(Ease ease);
    // The target is an offset from the start value. Only before it starts.
    std::shared_ptr<Tween> SetRelative(bool relative = true);
    // Plays from the target to the value it finds when it starts. Only before it starts.
    std::shared_ptr<Tween> From(bool from = true);

    Ease GetEase() const noexcept { return ease_; }
    // The node it is bound to; none once that node is destroyed.
    Ref<Node> Target() const;

private:
    double CycleLength() const override { return duration_; }
    void OnEnter() override;
    void Render(double from, double to, bool fresh, bool fire) override;
    void RewindContent() override;
    void OnEnd() override { track_.reset(); }
    void ApplyProgress(double progress);

    std::shared_ptr<detail::TweenTrack> track_;  // shared: a setter may end the tween mid-call
    double duration_;
    Ease ease_ = kDefaultEase;
    bool relative_ = false;
    bool from_ = false;
    bool captured_ = false;
};

}  // namespace engine
