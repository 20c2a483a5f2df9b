#pragma once
// One touch as a frame sees it.
#include "platform/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;     // screen pixels, origin top left
    int fingerId = 0;  // always 0: only the first touch is reported
};

}  // namespace engine
