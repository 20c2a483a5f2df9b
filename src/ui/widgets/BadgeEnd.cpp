/*
 * Locks the weak reference first, so a badge destroyed during its clip is neither handed over nor
 * destroyed again.
 */
#include "ui/widgets/BadgeEnd.h"

#include "services/GameUtils.h"

namespace gemfall {

void EndBadge(const engine::WeakRef<engine::Node>& badge, const BadgeEndHandler& handler) {
    const auto node = badge.Lock();
    if (!node) return;
    if (handler)
        handler(node);
    else
        GameUtils::DestroyObject(node);
}

}  // namespace gemfall
