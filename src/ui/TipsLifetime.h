#pragma once
// How every tip popup ends: its clip "AdvTimeline" plays to its end, then the
// popup's node is destroyed.
#include "platform/core/Node.h"

namespace gemfall::tips_lifetime {

// Plays the clip on `tip`'s AniComponent and destroys `tip` once it is over.
// A popup that cannot play it is removed at once and the error reported.
void PlayThenRemove(const engine::Ref<engine::Node>& tip);

}  // namespace gemfall::tips_lifetime
