#include "platform/tween/Tweens.h"

#include <string>

#include "platform/async/Error.h"
#include "platform/content/Registry.h"
#include "platform/core/AlphaTarget.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"

namespace engine::tween {

namespace {
// Getters and setters hold the node weakly: the tween must not keep it alive.
template <class T, class Get, class Set>
std::shared_ptr<detail::TweenTrack> NodeTrack(const Ref<Node>& node, Get get, Set set, T to) {
    const WeakRef<Node> weak(node);
    return std::make_shared<detail::ValueTrack<T>>(
        [weak, get] {
            const auto n = weak.Lock();
            return n ? get(*n) : T{};
        },
        [weak, set](T value) {
            if (const auto n = weak.Lock()) set(*n, value);
        },
        to);
}

std::string Describe(const Component& c) {
    const Node* node = c.NodePtr();
    const std::string type = c.Type() ? c.Type()->name : std::string("component");
    return type + " on '" + (node ? node->Path() : std::string("?")) + "'";
}
}  // namespace

std::shared_ptr<Tween> MoveLocal(const Ref<Node>& node, Vec3 to, float duration) {
    if (!node) throw MissingArgumentError("node");
    return Tween::Create(
        NodeTrack<Vec3>(
            node, [](const Node& n) { return n.LocalPosition(); }, [](Node& n, Vec3 v) { n.SetLocalPosition(v); }, to),
        duration, node, node);
}

std::shared_ptr<Tween> ScaleLocal(const Ref<Node>& node, Vec3 to, float duration) {
    if (!node) throw MissingArgumentError("node");
    return Tween::Create(
        NodeTrack<Vec3>(
            node, [](const Node& n) { return n.LocalScale(); }, [](Node& n, Vec3 v) { n.SetLocalScale(v); }, to),
        duration, node, node);
}

std::shared_ptr<Tween> ScaleLocal(const Ref<Node>& node, float to, float duration) {
    return ScaleLocal(node, Vec3{to, to, to}, duration);
}

std::shared_ptr<Tween> MoveAnchored(const Ref<RectTransform>& rect, Vec2 to, float duration) {
    if (!rect) throw MissingArgumentError("rect");
    const WeakRef<RectTransform> weak(rect);
    auto track = std::make_shared<detail::ValueTrack<Vec2>>(
        [weak] {
            const auto r = weak.Lock();
            return r ? r->AnchoredPosition() : Vec2{};
        },
        [weak](Vec2 v) {
            if (const auto r = weak.Lock()) r->SetAnchoredPosition(v);
        },
        to);
    return Tween::Create(std::move(track), duration, rect->GetNode(), rect);
}

std::shared_ptr<Tween> Fade(const Ref<Component>& target, float alpha, float duration) {
    if (!target) throw MissingArgumentError("target");
    auto* alphaTarget = dynamic_cast<AlphaTarget*>(target.Get());
    if (!alphaTarget) throw InvalidOperationError("Fade: the " + Describe(*target) + " does not implement AlphaTarget");
    // Shares the component's ownership, so the weak handle expires with it.
    const std::weak_ptr<AlphaTarget> weak = std::shared_ptr<AlphaTarget>(target.Shared(), alphaTarget);
    auto track = std::make_shared<detail::ValueTrack<float>>(
        [weak] {
            const auto a = weak.lock();
            return a ? a->GetAlpha() : 0.0f;
        },
        [weak](float v) {
            if (const auto a = weak.lock()) a->SetAlpha(v);
        },
        alpha);
    return Tween::Create(std::move(track), duration, target->GetNode(), target);
}

std::shared_ptr<engine::Sequence> Sequence() {
    return engine::Sequence::Create();
}

int KillTweensOf(const Ref<Node>& node, bool complete) {
    if (!node.Get()) return 0;
    Scene* scene = node->GetScene() ? node->GetScene() : Scene::Current();
    return scene ? scene->Service<TweenManager>().KillTweensOf(node, complete) : 0;
}

}  // namespace engine::tween
