#include "platform/core/Scene.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/MainThreadQueue.h"
#include "platform/time/Time.h"
#include "platform/util/Log.h"

namespace engine {

namespace {
Scene* g_current = nullptr;

// A std::exception is logged and the frame goes on; other thrown types pass through. Callers set
// their flags first, so a failed Awake or Start is not tried again.
template <class F>
void Guarded(const Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        const Node* n = c.NodePtr();
        log::Error(std::string(what) + " on '" + (n ? n->Path() : std::string("?")) + "' failed: " + e.what());
    }
}
}  // namespace

struct ComponentAccess {
    static void Awake(Component& c) {
        // Comes first so that a SingleInstance is reachable through Instance() in its own Awake.
        c.OnLifecycle(true);
        c.Awake();
    }
    static void Start(Component& c) { c.Start(); }
    static void Update(Component& c) { c.Update(); }
};

Scene::Scene(std::unique_ptr<FrameClock> clock) : clock_(std::move(clock)), previous_(g_current) {
    root_ = Node::Create("Scene");
    root_->scene_ = this;
    root_->activeInHierarchy_ = true;
    lastNow_ = clock_->Now();
    Time::s_ = Time::State{};
    g_current = this;
}

Scene::~Scene() {
    // Fixed teardown order: nodes (OnDestroy), then pending delays (abandoning
    // the flows that wait on them), then services in reverse order of creation.
    Node::DestroyImmediate(root_);
    destroyQueue_.clear();
    pendingStart_.clear();
    updaters_.clear();
    // Abandoning a flow may run code that asks for another delay, so this repeats until no new
    // timers appear.
    while (!timers_.empty()) {
        auto timers = std::move(timers_);
        timers_.clear();
    }
    // Moved out first: a service's teardown may end flows that ask for services.
    auto services = std::move(services_);
    services_.clear();
    // The map's own destruction order is unspecified, hence the erasing by key: services made as
    // A, B, C end as C, B, A.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services.erase(*it);
    services.clear();
    hooks_.clear();
    if (g_current == this) g_current = previous_;
}

Scene* Scene::Current() noexcept { return g_current; }

void Scene::RunFrame() {
    clock_->OnFrameStart();
    const double now = clock_->Now();
    const double delta = std::clamp(now - lastNow_, 0.0, clock_->MaxDelta());
    lastNow_ = now;
    ++frame_;
    auto& t = Time::s_;
    t.frame = frame_;
    t.unscaledDelta = delta;
    t.delta = delta * static_cast<double>(t.timeScale);
    t.realTime += delta;
    t.gameTime += t.delta;

    MainThreadQueue::Drain();
    RunHooks(FramePhase::Early);
    RunStarts();
    RunUpdates();
    RunTimers();
    RunHooks(FramePhase::Tweens);
    RunHooks(FramePhase::Timelines);
    RunHooks(FramePhase::Late);
    RunDeferredDestruction();
    RunHooks(FramePhase::Render);
}

void Scene::RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
}

void Scene::RunFor(double seconds) {
    // The slack absorbs rounding: ten deltas of 0.1 add up to just under 1, yet RunFor(1) from
    // time 0 stops after ten frames.
    const double end = Time::GameTime() + seconds - 1e-9;
    do {
        RunFrame();
        // Game time stands still under a zero time scale: waiting for it would never end.
        if (Time::TimeScale() == 0) {
            log::Warning("RunFor: the time scale is 0, so game time does not pass; stopped after one frame");
            return;
        }
    } while (Time::GameTime() < end);
}

Scene::HookId Scene::AddHook(FramePhase phase, std::function<void()> hook) {
    hooks_.push_back({nextHook_, phase, std::move(hook)});
    return nextHook_++;
}

void Scene::RemoveHook(HookId id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Scene::RunHooks(FramePhase phase) {
    // Copy: a hook may add or remove hooks.
    std::vector<std::function<void()>> due;
    // A hook removed by an earlier one in this pass still runs once; an added one waits for the
    // phase's next run.
    for (const auto& h : hooks_)
        if (h.phase == phase) due.push_back(h.fn);
    for (auto& fn : due) fn();
}

void Scene::AwakeActivated(const std::vector<Node*>& nodes) {
    // Hold the nodes: an Awake may destroy or deactivate any of them.
    std::vector<Ref<Node>> held;
    held.reserve(nodes.size());
    for (Node* n : nodes) held.push_back(SelfRef(n));
    for (const auto& n : held) {
        if (!n || !n->activeInHierarchy_) continue;
        const auto components = n->components_;
        for (const auto& c : components) {
            if (!c || c->awake_) continue;
            // Set before the call, so that an activation nested inside Awake does not awaken the
            // component again.
            c->awake_ = true;
            if (c->wantsUpdate_) updaters_.push_back(c);
            c->startQueued_ = true;
            pendingStart_.push_back(c);
            Guarded(*c, "Awake", [&] { ComponentAccess::Awake(*c); });
            // Components not reached keep awake_ false, so a later activation can still awaken
            // them.
            if (!n->activeInHierarchy_) break;
        }
    }
}

void Scene::RunStarts() {
    if (pendingStart_.empty()) return;
    // Components awoken by a Start land in the emptied list and start next frame.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& c : batch) {
        if (!c) continue;
        const Node* n = c->NodePtr();
        if (!n || !n->activeInHierarchy_ || !c->enabled_) {
            pendingStart_.push_back(std::move(c));  // starts once it is active and enabled
            continue;
        }
        c->startQueued_ = false;
        c->started_ = true;
        Guarded(*c, "Start", [&] { ComponentAccess::Start(*c); });
    }
}

void Scene::RunUpdates() {
    bool sawDead = false;
    const size_t count = updaters_.size();  // components added meanwhile wait for the next frame
    // Goes by index because an Update may grow the vector and move its storage. Dead entries are
    // erased only after the loop, so indexes hold and c stays owned during its call.
    for (size_t i = 0; i < count; ++i) {
        Component* c = updaters_[i].Get();
        if (!c->IsAlive()) {
            sawDead = true;
            continue;
        }
        if (!c->started_ || !c->enabled_ || !c->node_ || !c->node_->activeInHierarchy_) continue;
        Guarded(*c, "Update", [&] { ComponentAccess::Update(*c); });
    }
    if (sawDead) std::erase_if(updaters_, [](const Ref<Component>& c) { return !c; });
}

Task<void> Scene::Delay(double seconds, bool realTime) {
    auto p = MakePending<void>();
    const double base = realTime ? Time::RealTime() : Time::GameTime();
    // Negative delays count as 0. The frame stamp keeps a zero delay made in frame 5 from
    // completing before frame 6.
    timers_.push_back({base + std::max(0.0, seconds), realTime, frame_, std::move(p.completer)});
    return std::move(p.task);
}

void Scene::RunTimers() {
    if (timers_.empty()) return;
    constexpr double kEps = 1e-9;
    std::vector<Timer> due;
    std::vector<Timer> keep;
    for (auto& t : timers_) {
        const double now = t.real ? Time::RealTime() : Time::GameTime();
        if (t.frame < frame_ && now + kEps >= t.due)
            due.push_back(std::move(t));
        else
            keep.push_back(std::move(t));
    }
    // Put back before any completion, so that a Delay requested by resumed code is added to the
    // live list. Equal due times complete in order of creation.
    timers_ = std::move(keep);
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
    for (auto& t : due) t.completer.SetResult();
}

void Scene::RunDeferredDestruction() {
    // Nodes queued by an OnDestroy go in this same frame.
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& n : batch) Node::DestroyImmediate(n);
    }
}

Task<void> Delay(double gameSeconds) {
    Scene* s = Scene::Current();
    if (!s) throw InvalidOperationError("Delay needs a running scene");
    return s->Delay(gameSeconds, false);
}

Task<void> RealDelay(double realSeconds) {
    Scene* s = Scene::Current();
    if (!s) throw InvalidOperationError("RealDelay needs a running scene");
    return s->Delay(realSeconds, true);
}

// Called from an Update, this completes in the next frame's timer step, after that frame's
// updates.
Task<void> NextFrame() { return Delay(0); }

}  // namespace engine
