#pragma once
// The fluent options that Tween and Sequence share, each returning the
// playable itself so calls chain.
#include <functional>
#include <memory>
#include <utility>

#include "platform/tween/Playable.h"

namespace engine {

template <class Self>
class PlayableOptions : public Playable {
public:
    // Waits this long before the first loop; a tween captures its start value
    // after the wait. Only before it starts.
    std::shared_ptr<Self> SetDelay(float seconds) {
        SetDelayImpl(seconds);
        return Me();
    }
    // count: 1 or more, or -1 for ever (not inside a sequence). Only before it starts.
    std::shared_ptr<Self> SetLoops(int count, LoopType type = LoopType::Restart) {
        SetLoopsImpl(count, type);
        return Me();
    }
    // Runs each time it plays to its end: once when alone, once per loop of a
    // looping sequence it is in. Not when killed without completing.
    std::shared_ptr<Self> OnComplete(std::function<void()> fn) {
        SetOnCompleteImpl(std::move(fn));
        return Me();
    }
    // Plays on real time, ignoring the global time scale. Inside a sequence
    // the sequence's time applies.
    std::shared_ptr<Self> SetRealTime(bool real = true) {
        SetRealTimeImpl(real);
        return Me();
    }

protected:
    PlayableOptions() = default;

private:
    std::shared_ptr<Self> Me() { return std::static_pointer_cast<Self>(shared_from_this()); }
};

}  // namespace engine
