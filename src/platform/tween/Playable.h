#pragma once
// The common part of tweens and sequences: delay, loops, the completion
// callback, the time source, and the playhead that walks across loops.
//
// Playables are handled through std::shared_ptr and made by their factories,
// which register them with the scene's TweenManager; they start playing in the
// tween phase of the next frame. One appended to a Sequence is driven by that
// sequence instead. Everything runs on the main thread, inside
// TweenManager's frame step or inside Kill.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Node.h"
#include "platform/core/Object.h"

namespace engine {

class Sequence;
class TweenManager;

namespace detail {
// Times closer than this count as equal, so float frame deltas that add up to
// a boundary reach it.
inline constexpr double kTweenTimeEpsilon = 1e-6;
}  // namespace detail

enum class LoopType : std::uint8_t {
    Restart,  // every loop plays from the start
    Yoyo,     // every other loop plays backwards
};

class Playable : public std::enable_shared_from_this<Playable> {
public:
    virtual ~Playable() = default;
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    // Neither complete nor killed; inside a sequence, until the sequence ends.
    bool IsPlaying() const noexcept { return !ended_; }
    // Ended by playing to its end (or by Kill(true)).
    bool IsComplete() const noexcept { return ended_ && completed_; }
    // One loop, without the delay.
    float Duration() const { return static_cast<float>(CycleLength()); }
    // Time played past the delay, across loops.
    float Elapsed() const;
    float Delay() const noexcept { return static_cast<float>(delay_); }
    // 1 or more, or -1 for ever.
    int Loops() const noexcept { return loops_; }
    LoopType Looping() const noexcept { return loopType_; }
    bool IsRealTime() const noexcept { return realTime_; }
    // Appended to a sequence, which drives it from then on.
    bool IsNested() const noexcept { return nested_; }

    // Ends it. Without complete, at once: none of its callbacks runs after this
    // call. With complete, it first plays on to its end state (an endless loop:
    // to the end of the current loop), firing the callbacks it passes and its
    // completion callback; called from inside its own step, that happens once
    // the running callback returns. Either way its callbacks are released
    // (destroyed) when it ends, which abandons flows waiting on them.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

protected:
    Playable() = default;

    void SetDelayImpl(float seconds);
    void SetLoopsImpl(int count, LoopType type);
    void SetOnCompleteImpl(std::function<void()> fn);
    void SetRealTimeImpl(bool real) noexcept { realTime_ = real; }
    // Binds the playable to a node, or to a component (or other object) on it:
    // once either reads as none, it ends quietly at its next step.
    void Bind(const Ref<Node>& node, const Ref<Object>& target);
    bool TargetAlive() const;
    Ref<Node> BoundNode() const { return node_.Lock(); }
    // Timing changes are refused once it has started or joined a sequence.
    void RequireUnstarted(const char* what) const;
    bool HasStarted() const noexcept { return entered_; }

    // --- what tweens and sequences supply ---
    virtual double CycleLength() const = 0;
    // The playhead has passed the delay (again, after a rewind).
    virtual void OnEnter() {}
    // Shows the content moving from `from` to `to` (content time, within one
    // loop; `to < from` when it plays backwards). Callbacks run only when
    // `fire` is set; `fresh` when the pass starts anew at `from`.
    virtual void Render(double from, double to, bool fresh, bool fire) = 0;
    // A Restart loop begins: the content jumps from its end back to its start.
    virtual void OnRestart() {}
    // Walked backwards over a Restart boundary: the content jumps to its end.
    virtual void OnUnrestart() {}
    // Restores the start state silently (a looping parent starts over).
    virtual void RewindContent() {}
    // Drops callbacks and whatever else it holds; it will not play again.
    virtual void OnEnd() {}
    // Kills the playables inside this one that are bound to `node`.
    virtual int KillBoundInside(const Node* /*node*/, bool /*complete*/) { return 0; }

    // Ends without callbacks, releasing them.
    void End();
    bool Ended() const noexcept { return ended_; }

private:
    friend class Sequence;
    friend class TweenManager;

    // --- the playhead, driven by the manager or by the enclosing sequence ---
    // One frame of a playable that plays on its own.
    void Advance(double seconds);
    // Moves to `target` (own time, delay included). Forwards it applies values,
    // fires callbacks when `fire` and completes at the end; backwards it only
    // applies values.
    void Walk(double target, bool fire);
    // Back to the start state, silently, ready to be entered again.
    void Rewind();
    double Total() const;
    bool BoundTo(const Node* node) const;
    void Forward(double target, bool fire);
    void Backward(double target);
    void RenderCycle(double from, double to, bool fresh, bool fire);
    void FinishForward(bool fire);
    void FireComplete();

    double delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool realTime_ = false;
    std::function<void()> onComplete_;

    bool bound_ = false;
    WeakRef<Node> node_;
    WeakRef<Object> target_;

    bool nested_ = false;
    std::weak_ptr<Playable> parent_;
    std::uint64_t createdFrame_ = 0;

    double position_ = 0;     // own time, delay included
    std::int64_t cycle_ = 0;  // loop under the playhead
    bool entered_ = false;    // the playhead has reached its start in this pass
    bool passedDelay_ = false;
    bool completed_ = false;  // the playhead sits at its end
    bool ended_ = false;
    bool completeRequested_ = false;
    int busy_ = 0;  // depth of walks in progress, for re-entrant kills
};

}  // namespace engine
