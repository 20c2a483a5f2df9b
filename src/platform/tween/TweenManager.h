#pragma once
// The scene's tween runner: holds the tweens and sequences that play on their
// own and steps them in the frame's Tweens phase, on game or real time. Made
// on first use through scene.Service<TweenManager>().
//
// Callbacks run inside that step and may create, kill or complete any tween
// (the running one too) and destroy nodes: the manager walks a copy of its
// list and holds each playable while it steps. A playable made during a frame
// first moves in the next frame's step. A callback that throws is logged and
// its playable killed. When the scene ends, what is still playing is dropped
// without callbacks, and its callbacks released.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Scene.h"

namespace engine {

class Playable;

class TweenManager final : public SceneService {
public:
    explicit TweenManager(Scene& scene);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The running scene's manager; throws InvalidOperationError outside any scene.
    static TweenManager& Current();

    // Plays `playable` from the next frame on (the factories call this).
    void Add(std::shared_ptr<Playable> playable);
    // Kills every tween and sequence bound to `node`, also inside sequences
    // (which play on without them). Returns how many were killed.
    int KillTweensOf(const Ref<Node>& node, bool complete = false);
    // Tweens and sequences playing on their own.
    std::size_t PlayingCount() const;

private:
    void Step();

    Scene& scene_;
    Scene::HookId hook_ = 0;
    std::vector<std::shared_ptr<Playable>> playing_;
    bool closing_ = false;
};

}  // namespace engine
