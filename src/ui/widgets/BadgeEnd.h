#pragma once
// The end of a score badge's clip (combo, group points): the badge goes to the
// handler its maker gave it, which lists and removes it; without one it
// removes itself.
#include <functional>

#include "platform/core/Node.h"
#include "platform/core/Object.h"

namespace gemfall {

using BadgeEndHandler = std::function<void(const engine::Ref<engine::Node>& badge)>;

// Hands the badge, when it still lives, to `handler`; destroys it without one.
void EndBadge(const engine::WeakRef<engine::Node>& badge, const BadgeEndHandler& handler);

}  // namespace gemfall
