#pragma once
// Whether a clip that is pausing ran to its end (rather than being left early).
#include <algorithm>
#include <cmath>

#include "platform/timeline/ClipBehaviour.h"

namespace gemfall {

inline bool ReachedClipEnd(const engine::timeline::Playhead& playhead) {
    const double reached = playhead.localTime + playhead.deltaTime;
    // Frame steps summed in floating point land a hair short of the duration.
    const double tolerance = 1e-6 * std::max(1.0, std::abs(playhead.duration));
    return reached >= playhead.duration || std::abs(reached - playhead.duration) <= tolerance;
}

}  // namespace gemfall
