#include "platform/timeline/Director.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/time/Time.h"
#include "platform/timeline/DirectorRun.h"
#include "platform/timeline/TimeTolerance.h"
#include "platform/timeline/TimelineSystem.h"
#include "platform/util/Log.h"

namespace engine {

using namespace timeline;

namespace {
// A throwing behaviour must not leave the run half-notified.
template <class F>
void Notify(const char* what, F&& f) {
    // The exception is logged and the caller's loop goes on to the next clip. If CreateBehaviour
    // throws, the behaviour stays null and the later loops skip that clip.
    try {
        f();
    } catch (const std::exception& e) {
        log::Error(std::string("timeline clip ") + what + " threw: " + e.what());
    }
}

// Run time to clip time, held inside the clip: with start 2 and duration 3, time 4 gives 2, time 7
// gives 3 and time 1 gives 0.
double LocalAt(const RunClip& c, double time) { return std::clamp(time - c.clip->start, 0.0, c.clip->duration); }

// Ping-pong between stop notifications and new Plays is cut off here.
constexpr int kMaxNestedReplacements = 16;
}  // namespace

void Director::Reflect(TypeBuilder<Director>&) {}
GEMFALL_REGISTER_COMPONENT(Director)

Director::Director() = default;
Director::~Director() = default;

void Director::Awake() { EnsureStepped(); }

void Director::OnDestroy() {
    // Quietly: behaviours may belong to nodes that are going too.
    ++generation_;
    // Flagged before the pointers are released: a FinishStop further up the stack may still hold
    // the run, and it tests this flag before each notification.
    if (run_) run_->dropped = true;
    if (stopping_) stopping_->dropped = true;
    run_.reset();
    stopping_.reset();
    asset_.reset();
}

void Director::EnsureStepped() {
    // Called from StartRun as well as Awake, so a director that had no scene when it awoke is
    // added once it plays.
    if (const Node* n = NodePtr())
        if (Scene* scene = n->GetScene()) scene->Service<TimelineSystem>().Add(*this);
}

bool Director::HasValidRun() const noexcept { return run_ != nullptr; }

double Director::Time() const noexcept {
    if (run_) return run_->time;
    // While a stop is being delivered run_ is already empty, so its notifications read the time at
    // which the run ended.
    return stopping_ ? stopping_->time : 0.0;
}

double Director::Duration() const noexcept { return asset_ ? asset_->Duration() : 0.0; }

// Negative and non-finite speeds become 0, which freezes the run. Time therefore never moves
// backwards, and tracks can treat each interval as going forward.
void Director::SetSpeed(double speed) { speed_ = std::isfinite(speed) ? std::max(0.0, speed) : 0.0; }

void Director::Play(std::shared_ptr<const TimelineAsset> asset) {
    if (!IsAlive()) return;
    if (!asset) {
        Stop();
        return;
    }
    if (stopping_) FinishStop(stopping_);
    if (run_ && run_->asset == asset) {
        Restart();
        return;
    }
    // A stop notification may start another run; this Play still wins.
    for (int i = 0; run_ && i < kMaxNestedReplacements; ++i) {
        Stop();
        if (!IsAlive()) return;
    }
    if (run_) {
        log::Error("Director: stop notifications keep starting new runs; '" + asset->Name() + "' not played");
        return;
    }
    StartRun(std::move(asset));
}

void Director::StartRun(std::shared_ptr<const TimelineAsset> asset) {
    const auto gen = ++generation_;
    asset_ = asset;
    speed_ = 1;
    playFrame_ = Time::FrameCount();
    auto run = std::make_shared<DirectorRun>(std::move(asset));
    // Set before any behaviour is created, so code called from here on already sees a valid run.
    run_ = run;
    EnsureStepped();

    const Ref<Node> owner = GetNode();
    const GraphContext ctx{owner, this};
    for (const auto& track : run->asset->Tracks()) {
        RunTrack rt;
        rt.asset = track.get();
        const Ref<Node> target = owner ? owner->Find(track->TargetPath()) : nullptr;
        if (!target)
            log::Debug("timeline '" + run->asset->Name() + "': no node '" + track->TargetPath() + "' for its " +
                       track->Type() + " track");
        rt.stock = track->Bind(target);
        // An index rather than a pointer, because clips can reallocate while later tracks add to
        // it.
        rt.firstClip = run->clips.size();
        if (const CustomTrack* custom = track->Custom()) {
            for (const auto& clip : custom->clips) {
                RunClip rc;
                rc.clip = &clip;
                rc.bound = custom->bindsTarget ? target : nullptr;
                Notify("CreateBehaviour", [&] { rc.behaviour = clip.asset->CreateBehaviour(ctx); });
                run->clips.push_back(std::move(rc));
            }
        }
        rt.clipCount = run->clips.size() - rt.firstClip;
        run->tracks.push_back(std::move(rt));
    }
    if (generation_ != gen) return;

    // Every behaviour is told of the start before the first clip plays, so one clip can rely on
    // the others being set up.
    for (auto& c : run->clips) {
        if (!c.behaviour) continue;
        Notify("OnGraphStart", [&] { c.behaviour->OnGraphStart(c.At(0, 0)); });
        if (generation_ != gen) return;
    }
    // The interval is 0 to 0 with its start included, so events placed at time 0 fire now.
    Advance(run, 0, 0, 0, true, true, gen);
}

void Director::Restart() {
    const auto gen = ++generation_;
    playFrame_ = Time::FrameCount();
    const RunPtr run = run_;
    // Interrupted, not ended: the pause must not read as the clip reaching its end.
    for (auto& c : run->clips) {
        // A clip that also covers time 0 simply keeps playing: it gets no pause and play pair,
        // just a ProcessFrame at its new local time.
        if (!c.playing || !c.behaviour || InSpan(0, c.clip->start, c.clip->start + c.clip->duration)) continue;
        c.playing = false;
        Notify("OnBehaviourPause", [&] { c.behaviour->OnBehaviourPause(c.At(0, 0)); });
        if (generation_ != gen) return;
    }
    Advance(run, 0, 0, 0, true, true, gen);
}

void Director::Stop() {
    if (stopping_) {
        // Stop from inside a stop notification: finish that stop.
        FinishStop(stopping_);
        return;
    }
    if (!run_) return;
    ++generation_;
    stopping_ = std::move(run_);
    run_.reset();
    FinishStop(stopping_);
}

void Director::FinishStop(RunPtr run) {
    auto& cur = run->stop;
    while (!run->dropped && cur.paused < run->clips.size()) {
        auto& c = run->clips[cur.paused++];
        if (!c.playing || !c.behaviour) continue;
        c.playing = false;
        Notify("OnBehaviourPause", [&] { c.behaviour->OnBehaviourPause(c.At(LocalAt(c, run->time), 0)); });
    }
    while (!run->dropped && cur.stopped < run->clips.size()) {
        auto& c = run->clips[cur.stopped++];
        if (!c.behaviour) continue;
        Notify("OnGraphStop", [&] { c.behaviour->OnGraphStop(c.At(LocalAt(c, run->time), 0)); });
    }
    while (!run->dropped && cur.finished < run->tracks.size()) {
        auto& t = run->tracks[cur.finished++];
        if (t.stock) t.stock->Finish();
    }
    if (run->dropped || cur.done) return;
    cur.done = true;
    if (stopping_ == run) {
        stopping_.reset();
        asset_.reset();
    }
}

void Director::Evaluate() {
    if (!run_) return;
    const RunPtr run = run_;
    Advance(run, run->time, run->time, 0, false, false, generation_);
}

void Director::Step(double gameDelta) {
    if (!run_ || !IsAlive()) return;
    const RunPtr run = run_;
    const auto gen = generation_;
    // Example: 0.1 s of game time at speed 2 is a step of 0.2; a negative or non-finite delta
    // counts as 0.
    const double step = (std::isfinite(gameDelta) ? std::max(0.0, gameDelta) : 0.0) * speed_;
    const double duration = run->asset->Duration();
    const double from = run->time;
    double to = from + step;

    switch (wrapMode_) {
        case ::engine::WrapMode::None:
            if (Reached(to, duration)) {
                // Stop only if the run survived its last frame; otherwise this would end the run
                // that replaced it.
                if (Advance(run, from, duration, step, false, true, gen)) Stop();
                return;
            }
            Advance(run, from, to, step, false, true, gen);
            return;
        // Time is capped but the step is passed whole. At the end the interval is empty, so no
        // event repeats, while tracks are still applied each frame.
        case ::engine::WrapMode::Hold: Advance(run, from, std::min(to, duration), step, false, true, gen); return;
        case ::engine::WrapMode::Loop: {
            // With a length near zero the wrapping below would make no headway, and fmod by 0
            // gives NaN.
            if (duration <= kTimeEpsilon) {
                Advance(run, from, duration, step, false, true, gen);
                return;
            }
            double t = from;
            bool wrapped = false;
            // Example: duration 2, time 1.5, step 5 gives 6.5. Events from 1.5 to 2 pass and clips
            // pause; 6.5 - 2 = 4.5 is reduced to 0.5, and the final Advance covers 0 to 0.5 with 0
            // included.
            while (Reached(to, duration)) {
                if (!PassEvents(run, t, duration, wrapped, gen) || !PauseAll(run, step, gen)) return;
                to = std::max(0.0, to - duration);
                // Whole passes skipped within one frame fire nothing.
                if (to > duration) to = std::fmod(to, duration);
                t = 0;
                wrapped = true;
            }
            Advance(run, t, to, step, wrapped, true, gen);
            return;
        }
    }
}

bool Director::PassEvents(const RunPtr& run, double from, double to, bool includeFrom, std::uint64_t gen) {
    const auto current = [this, gen] { return generation_ == gen; };
    for (auto& t : run->tracks) {
        if (t.stock) t.stock->Pass(from, to, includeFrom, current);
        if (!current()) return false;
    }
    return true;
}

bool Director::PauseAll(const RunPtr& run, double step, std::uint64_t gen) {
    for (auto& c : run->clips) {
        if (!c.playing || !c.behaviour) continue;
        c.playing = false;
        // Last local time plus this step tells the clip whether it ended: 1.9 + 0.2 reaches a
        // duration of 2.
        Notify("OnBehaviourPause", [&] { c.behaviour->OnBehaviourPause(c.At(c.lastLocal, step)); });
        if (generation_ != gen) return false;
    }
    return true;
}

bool Director::Advance(const RunPtr& run, double from, double to, double step, bool includeFrom, bool passEvents,
                       std::uint64_t gen) {
    // Set before anything is called, so callbacks that read Time() see the new time.
    run->time = to;
    const auto current = [this, gen] { return generation_ == gen; };
    for (auto& t : run->tracks) {
        if (t.stock) {
            // Within a track, events fire before the new time is applied; tracks follow asset
            // order.
            if (passEvents) t.stock->Pass(from, to, includeFrom, current);
            if (!current()) return false;
            t.stock->Apply(to);
            if (!current()) return false;  // activation can wake components that call back
        }
        for (size_t i = 0; i < t.clipCount; ++i)
            if (!UpdateClip(run->clips[t.firstClip + i], to, step, gen)) return false;
    }
    return true;
}

bool Director::UpdateClip(RunClip& c, double time, double step, std::uint64_t gen) {
    if (!c.behaviour) return true;
    const bool active = InSpan(time, c.clip->start, c.clip->start + c.clip->duration);
    if (!active) {
        if (c.playing) {
            c.playing = false;
            Notify("OnBehaviourPause", [&] { c.behaviour->OnBehaviourPause(c.At(c.lastLocal, step)); });
        }
        return generation_ == gen;
    }
    const double local = LocalAt(c, time);
    if (!c.playing) {
        // The flag changes before the call, so a Stop made inside OnBehaviourPlay still pauses
        // this clip. In the branch above, the same order prevents a second pause.
        c.playing = true;
        c.lastLocal = local;
        Notify("OnBehaviourPlay", [&] { c.behaviour->OnBehaviourPlay(c.At(local, step)); });
        if (generation_ != gen) return false;
    }
    c.lastLocal = local;
    Notify("ProcessFrame", [&] { c.behaviour->ProcessFrame(c.At(local, step), c.bound); });
    return generation_ == gen;
}

}  // namespace engine
