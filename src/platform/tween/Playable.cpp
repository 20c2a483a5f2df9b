#include "platform/tween/Playable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/async/Error.h"

namespace engine {

namespace {
// Counts the walks in progress on one playable, also when a callback throws.
class BusyScope {
public:
    explicit BusyScope(int& depth) : depth_(depth) { ++depth_; }
    ~BusyScope() { --depth_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& depth_;
};
}  // namespace

float Playable::Elapsed() const {
    // During the delay the difference is negative: position 0.4 with a delay of 1 reads as 0.
    return static_cast<float>(std::max(0.0, std::min(position_, Total()) - delay_));
}

double Playable::Total() const {
    // With an infinite total, Walk's clamp and its snap to the end need no special case for
    // endless loops.
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    return delay_ + CycleLength() * loops_;
}

void Playable::SetDelayImpl(float seconds) {
    RequireUnstarted("SetDelay");
    if (!(seconds >= 0)) throw std::invalid_argument("a delay cannot be negative");
    delay_ = static_cast<double>(seconds);
}

void Playable::SetLoopsImpl(int count, LoopType type) {
    RequireUnstarted("SetLoops");
    if (count == 0 || count < -1) throw std::invalid_argument("loops must be 1 or more, or -1 for ever");
    loops_ = count;
    loopType_ = type;
}

void Playable::SetOnCompleteImpl(std::function<void()> fn) {
    // An ended playable never calls it; keeping it would only hold what it captured.
    if (!ended_) onComplete_ = std::move(fn);
}

void Playable::RequireUnstarted(const char* what) const {
    if (nested_)
        throw InvalidOperationError(std::string(what) + ": the tween is inside a sequence, whose timing is fixed");
    if (entered_ || ended_) throw InvalidOperationError(std::string(what) + ": the tween has already started");
}

void Playable::Bind(const Ref<Node>& node, const Ref<Object>& target) {
    bound_ = true;
    node_ = node;
    target_ = target;
}

bool Playable::TargetAlive() const {
    // Without the flag, a playable that was never bound would look like one whose target is gone.
    return !bound_ || (static_cast<bool>(node_.Lock()) && static_cast<bool>(target_.Lock()));
}

bool Playable::BoundTo(const Node* node) const {
    return bound_ && node && node_.Lock().Get() == node;
}

void Playable::Kill(bool complete) {
    if (ended_) return;
    if (complete) {
        // A walk in progress cannot be overtaken by another one to the end, so the wish is noted
        // and the outermost Walk carries it out. A plain kill does not wait.
        if (busy_ > 0) {
            completeRequested_ = true;
            return;
        }
        // Gives an endless loop a finite total: with cycle_ at 2, loops_ becomes 3 and the walk
        // stops at the end of the current loop.
        if (loops_ < 0) loops_ = static_cast<int>(std::max<std::int64_t>(cycle_, 0) + 1);
        Walk(Total(), true);
    }
    End();
}

void Playable::End() {
    if (ended_) return;
    // Set before OnEnd, so a nested End or Kill returns at once.
    ended_ = true;
    completeRequested_ = false;
    // A callback running right now lives in a local of its caller and goes when it returns.
    onComplete_ = nullptr;
    OnEnd();
}

void Playable::Advance(double seconds) {
    if (ended_) return;
    if (!TargetAlive()) {
        End();
        return;
    }
    Walk(position_ + std::max(0.0, seconds), true);
    // Walk only marks completion. Ending is left to this caller, so a child driven by a sequence
    // stays usable for the next loop.
    if (!ended_ && completed_) End();
}

void Playable::Walk(double target, bool fire) {
    if (ended_) return;
    {
        // The scope closes before the check below, so busy_ reads 0 there only for the outermost
        // walk.
        BusyScope busy(busy_);
        const double total = Total();
        target = std::clamp(target, 0.0, total);
        // Snaps a near miss: with a total of 1, a target of 0.9999995 becomes 1.
        if (target + detail::kTweenTimeEpsilon >= total) target = total;
        if (!entered_ || target >= position_)
            Forward(target, fire);
        else
            Backward(target);
    }
    if (busy_ == 0 && completeRequested_) {
        completeRequested_ = false;
        Kill(true);
    }
}

void Playable::Forward(double target, bool fire) {
    if (completed_) return;
    bool fresh = !entered_;
    entered_ = true;
    if (!passedDelay_) {
        if (target + detail::kTweenTimeEpsilon < delay_) {
            position_ = target;
            return;
        }
        passedDelay_ = true;
        position_ = delay_;
        cycle_ = 0;
        // The playable may have been entered in an earlier step that stayed within the delay, so
        // the first content pass is marked fresh here.
        fresh = true;
        OnEnter();
        if (ended_) return;
    }
    const double length = CycleLength();
    // With no length, the loop below would stay at the same instant, and for an endless playable
    // it would not finish.
    if (length <= detail::kTweenTimeEpsilon) {
        // Content without length plays once, whatever the loop count.
        RenderCycle(0, length, fresh, fire);
        if (!ended_) FinishForward(fire);
        return;
    }
    // With delay 1, length 2 and 3 loops, a move from 2.5 to 5.5 renders 1.5 to 2, then 0 to 2,
    // then 0 to 0.5.
    for (;;) {
        // Computed from cycle_ rather than summed, so rounding errors do not pile up over many
        // loops.
        const double start = delay_ + static_cast<double>(cycle_) * length;
        const double end = start + length;
        const bool reachesEnd = target + detail::kTweenTimeEpsilon >= end;
        const double to = reachesEnd ? end : std::max(target, start);
        RenderCycle(position_ - start, to - start, fresh, fire);
        if (ended_) return;
        position_ = to;
        if (!reachesEnd) return;
        if (loops_ >= 0 && cycle_ + 1 >= loops_) {
            FinishForward(fire);
            return;
        }
        ++cycle_;
        fresh = true;
        if (loopType_ == LoopType::Restart) {
            OnRestart();
            if (ended_) return;
        }
    }
}

void Playable::Backward(double target) {
    completed_ = false;
    if (!passedDelay_) {
        position_ = target;
        return;
    }
    const double length = CycleLength();
    if (length <= detail::kTweenTimeEpsilon) {
        if (target + detail::kTweenTimeEpsilon < delay_) passedDelay_ = false;
        position_ = target;
        return;
    }
    for (;;) {
        const double start = delay_ + static_cast<double>(cycle_) * length;
        const bool reachesStart = target <= start + detail::kTweenTimeEpsilon;
        const double to = reachesStart ? start : target;
        RenderCycle(position_ - start, to - start, false, false);
        if (ended_) return;
        position_ = to;
        if (!reachesStart) return;
        if (cycle_ == 0) {
            // Back inside the delay, so the next forward walk calls OnEnter again.
            if (target + detail::kTweenTimeEpsilon < delay_) passedDelay_ = false;
            position_ = target;
            return;
        }
        // A target on the boundary stays at the start of the later loop; only one further back
        // enters the loop before.
        if (target + detail::kTweenTimeEpsilon >= start) return;
        --cycle_;
        if (loopType_ == LoopType::Restart) {
            OnUnrestart();
            if (ended_) return;
        }
    }
}

// Odd cycles of a Yoyo are mirrored: with length 2, a move from 0.5 to 1.5 is rendered as 1.5 to
// 0.5.
void Playable::RenderCycle(double from, double to, bool fresh, bool fire) {
    const double length = CycleLength();
    from = std::clamp(from, 0.0, length);
    to = std::clamp(to, 0.0, length);
    // Callbacks belong to forward play: a Yoyo loop's backward pass only shows values.
    if (loopType_ == LoopType::Yoyo && cycle_ % 2 == 1)
        Render(length - from, length - to, false, false);
    else
        Render(from, to, fresh, fire);
}

void Playable::FinishForward(bool fire) {
    position_ = Total();
    completed_ = true;
    if (fire) FireComplete();
}

void Playable::FireComplete() {
    // Moved out for the call, so that End can clear the member without destroying the function
    // that is running. It is put back afterwards for a looping parent, unless the callback has set
    // another one.
    auto fn = std::exchange(onComplete_, nullptr);
    if (!fn) return;
    fn();
    if (!ended_ && !onComplete_) onComplete_ = std::move(fn);
}

void Playable::Rewind() {
    if (ended_) return;
    // Before entry there is no content to restore. Settings and the completion callback survive a
    // rewind.
    if (entered_) RewindContent();
    entered_ = false;
    passedDelay_ = false;
    completed_ = false;
    position_ = 0;
    cycle_ = 0;
}

}  // namespace engine
