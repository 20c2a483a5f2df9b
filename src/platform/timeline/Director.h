#pragma once
// Plays one timeline at a time on its node: stock tracks animate the targets,
// custom clips get the ClipBehaviour notifications (ClipBehaviour.h). Runs on
// game time in the scene's Timelines phase, stepped by the TimelineSystem.
//
// Re-entrancy: notifications may call Play, Stop, SetSpeed... on this
// director. A Play or Stop made during a notification takes effect at once;
// the remaining notifications of the interrupted frame are then skipped for
// the old run, except that its stop notifications (pause of the clips still
// playing, then OnGraphStop) are always delivered, once each, before any new
// run starts. A destroyed director ends its run without notifications.
#include <cstdint>
#include <memory>

#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/WrapMode.h"

namespace engine {

namespace timeline {
class DirectorRun;
struct RunClip;
}  // namespace timeline

class Director : public Component {
    GEMFALL_COMPONENT(Director, Component)

public:
    Director();
    ~Director() override;

    // Starts `asset` at time 0 and evaluates at once. The asset of the valid
    // run restarts from 0 as the same run (clips left behind are paused with
    // local time 0); another asset stops the current run first, and still
    // plays if a stop notification started yet another run. None stops.
    void Play(std::shared_ptr<const TimelineAsset> asset);
    // Ends the run: playing clips get OnBehaviourPause, then all OnGraphStop;
    // Asset() is cleared after those notifications. Nothing without a run.
    void Stop();
    // Applies the current time again (no time passes, no events fire).
    void Evaluate();
    // Advances the run by `gameDelta` seconds of game time (× Speed()); the
    // TimelineSystem calls this once per frame.
    void Step(double gameDelta);

    // The run's playback speed (1 = authored); a new run starts at 1, a restart keeps it.
    void SetSpeed(double speed);
    double Speed() const noexcept { return speed_; }

    bool HasValidRun() const noexcept;
    // Seconds into the run (0 without one).
    double Time() const noexcept;
    // The held asset's duration, 0 without one.
    double Duration() const noexcept;
    // The asset of the run; kept through the notifications of its stop.
    const std::shared_ptr<const TimelineAsset>& Asset() const noexcept { return asset_; }

    // Applies to the current run and the later ones; None by default.
    void SetWrapMode(::engine::WrapMode mode) noexcept { wrapMode_ = mode; }
    ::engine::WrapMode WrapMode() const noexcept { return wrapMode_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class TimelineSystem;
    using RunPtr = std::shared_ptr<timeline::DirectorRun>;

    void StartRun(std::shared_ptr<const TimelineAsset> asset);
    void Restart();
    // By value: what it notifies may replace stopping_.
    void FinishStop(RunPtr run);
    // Moves the run to `to` and delivers that frame's notifications; false
    // when one of them replaced or stopped the run (generation `gen` is over).
    bool Advance(const RunPtr& run, double from, double to, double step, bool includeFrom, bool passEvents,
                 std::uint64_t gen);
    bool PassEvents(const RunPtr& run, double from, double to, bool includeFrom, std::uint64_t gen);
    bool UpdateClip(timeline::RunClip& clip, double time, double step, std::uint64_t gen);
    bool PauseAll(const RunPtr& run, double step, std::uint64_t gen);
    void EnsureStepped();

    std::shared_ptr<const TimelineAsset> asset_;
    RunPtr run_;
    RunPtr stopping_;  // the run whose stop notifications are being delivered
    double speed_ = 1;
    ::engine::WrapMode wrapMode_ = ::engine::WrapMode::None;
    // Bumped by every Play and Stop, so a notification loop sees that it was overtaken.
    std::uint64_t generation_ = 0;
    // The frame of the last Play: the run's first step is the next frame's.
    std::uint64_t playFrame_ = 0;
};

}  // namespace engine
