#include "platform/tween/Tween.h"

#include <stdexcept>

#include "platform/async/Error.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenManager.h"

namespace engine {

std::shared_ptr<Tween> Tween::Create(std::shared_ptr<detail::TweenTrack> track, float duration, const Ref<Node>& node,
                                     const Ref<Object>& target) {
    if (!node) throw MissingArgumentError("node");
    if (!target) throw MissingArgumentError("target");
    if (!(duration >= 0)) throw std::invalid_argument("a tween's duration cannot be negative");
    Scene* scene = node->GetScene() ? node->GetScene() : Scene::Current();
    if (!scene) throw InvalidOperationError("a tween needs a running scene (Scene::Current() is none)");
    auto tween = std::make_shared<Tween>(Key{}, std::move(track), duration);
    tween->Bind(node, target);
    scene->Service<TweenManager>().Add(tween);
    return tween;
}

Tween::Tween(Key, std::shared_ptr<detail::TweenTrack> track, double duration)
    : track_(std::move(track)), duration_(duration) {}

std::shared_ptr<Tween> Tween::SetEase(Ease ease) {
    ease_ = ease;
    return std::static_pointer_cast<Tween>(shared_from_this());
}

std::shared_ptr<Tween> Tween::SetRelative(bool relative) {
    if (captured_ || HasStarted()) throw InvalidOperationError("SetRelative: the tween has already started");
    if (relative && track_ && !track_->SupportsRelative())
        throw InvalidOperationError("SetRelative: this value type cannot be offset");
    relative_ = relative;
    return std::static_pointer_cast<Tween>(shared_from_this());
}

std::shared_ptr<Tween> Tween::From(bool from) {
    if (captured_ || HasStarted()) throw InvalidOperationError("From: the tween has already started");
    from_ = from;
    return std::static_pointer_cast<Tween>(shared_from_this());
}

Ref<Node> Tween::Target() const {
    return BoundNode();
}

void Tween::OnEnter() {
    if (!TargetAlive()) {
        End();
        return;
    }
    if (captured_) return;
    captured_ = true;
    if (auto track = track_) track->Capture(relative_, from_);
}

void Tween::Render(double /*from*/, double to, bool /*fresh*/, bool /*fire*/) {
    if (!TargetAlive()) {
        End();
        return;
    }
    ApplyProgress(duration_ > 0 ? to / duration_ : 1.0);
}

void Tween::RewindContent() {
    if (captured_ && TargetAlive()) ApplyProgress(0);
}

void Tween::ApplyProgress(double progress) {
    if (auto track = track_) track->Apply(Evaluate(ease_, static_cast<float>(progress)));
}

}  // namespace engine
