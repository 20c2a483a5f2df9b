#pragma once
// The scene: the root of the node tree and its frame loop. Per frame, in this
// order: clock and time; work posted to the main thread (MainThreadQueue);
// Early hooks (input polling); Start of components made since the last frame;
// Update of every active, enabled component; timers (delays); Tweens,
// Timelines and Late hooks; deferred destruction; Render hooks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/async/Task.h"
#include "platform/core/Node.h"
#include "platform/time/Clock.h"

namespace engine {

enum class FramePhase { Early, Tweens, Timelines, Late, Render };

// A per-scene facility made on first use (the tween manager, the timeline
// director...). Destroyed in reverse order of creation when the scene ends.
class SceneService {
public:
    virtual ~SceneService() = default;
};

class Scene {
public:
    explicit Scene(std::unique_ptr<FrameClock> clock = std::make_unique<SteadyClock>());
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene being run (the most recently made one that still exists).
    static Scene* Current() noexcept;

    const Ref<Node>& Root() const noexcept { return root_; }
    FrameClock& Clock() noexcept { return *clock_; }

    void RunFrame();
    void RunFrames(int count);
    // Runs frames until at least `seconds` of game time have passed (one
    // frame only while the time scale is 0).
    void RunFor(double seconds);

    using HookId = std::uint64_t;
    HookId AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(HookId id);

    template <class S>
    S& Service() {
        const auto key = std::type_index(typeid(S));
        if (auto it = services_.find(key); it != services_.end()) return static_cast<S&>(*it->second);
        auto made = std::make_unique<S>(*this);
        S& ref = *made;
        services_.emplace(key, std::move(made));
        serviceOrder_.push_back(key);
        return ref;
    }

    // Completes in a later frame, once `seconds` of game (or real) time have
    // passed since the current frame.
    Task<void> Delay(double seconds, bool realTime = false);

    // Number of frames run so far.
    std::uint64_t Frame() const noexcept { return frame_; }
    size_t UpdatingComponentCount() const noexcept { return updaters_.size(); }

private:
    friend class Node;
    void QueueDestroy(const Ref<Node>& node) { destroyQueue_.push_back(node); }
    void AwakeActivated(const std::vector<Node*>& nodes);
    void RunStarts();
    void RunUpdates();
    void RunTimers();
    void RunDeferredDestruction();
    void RunHooks(FramePhase phase);

    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> fn;
    };
    struct Timer {
        double due;
        bool real;
        std::uint64_t frame;
        Completer<void> completer;
    };

    std::unique_ptr<FrameClock> clock_;
    Ref<Node> root_;
    Scene* previous_ = nullptr;  // current before this one, current again when this one goes; never owning
    double lastNow_ = 0;
    std::uint64_t frame_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> updaters_;
    std::vector<Ref<Node>> destroyQueue_;
    std::vector<Timer> timers_;
    std::vector<Hook> hooks_;
    HookId nextHook_ = 1;
    std::unordered_map<std::type_index, std::unique_ptr<SceneService>> services_;
    std::vector<std::type_index> serviceOrder_;
};

// Delays on the current scene.
Task<void> Delay(double gameSeconds);
Task<void> RealDelay(double realSeconds);
Task<void> NextFrame();

}  // namespace engine
