#pragma once
// Making tweens and sequences:
//
//   auto s = tween::Sequence();
//   s->Append(tween::MoveLocal(node, {1, 2, 0}, 0.3f)->SetEase(Ease::OutBack));
//   s->AppendInterval(0.1f);
//   s->AppendCallback([] { ... });
//
// Each tween is bound to its node (and component): once that is destroyed the
// tween ends quietly at its next step, its callbacks released. What these
// return plays on its own from the next frame's tween phase, on game time,
// unless it is appended to a sequence first. They throw InvalidOperationError
// when no scene is running, MissingArgumentError for a none target, and
// std::invalid_argument for a negative duration.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/async/Error.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenTrack.h"

namespace engine {

class RectTransform;

namespace tween {

std::shared_ptr<Tween> MoveLocal(const Ref<Node>& node, Vec3 to, float duration);
std::shared_ptr<Tween> MoveAnchored(const Ref<RectTransform>& rect, Vec2 to, float duration);
std::shared_ptr<Tween> ScaleLocal(const Ref<Node>& node, Vec3 to, float duration);
// The same factor on every axis.
std::shared_ptr<Tween> ScaleLocal(const Ref<Node>& node, float to, float duration);
// The component must implement AlphaTarget; InvalidOperationError otherwise.
std::shared_ptr<Tween> Fade(const Ref<Component>& target, float alpha, float duration);

// Any value reached through a getter and a setter, bound to `node`: they are
// called only while the node lives, and released when the tween ends.
template <TweenValue T>
std::shared_ptr<Tween> To(const Ref<Node>& node, std::type_identity_t<std::function<T()>> getter,
                          std::type_identity_t<std::function<void(T)>> setter, T to, float duration) {
    if (!getter) throw MissingArgumentError("getter");
    if (!setter) throw MissingArgumentError("setter");
    return Tween::Create(std::make_shared<detail::ValueTrack<T>>(std::move(getter), std::move(setter), to), duration,
                         node, node);
}

// An empty sequence, registered with the running scene's manager.
std::shared_ptr<engine::Sequence> Sequence();

// Kills the tweens and sequences bound to `node` in its scene (see
// TweenManager::KillTweensOf); 0 when no scene is running.
int KillTweensOf(const Ref<Node>& node, bool complete = false);

}  // namespace tween
}  // namespace engine
