#pragma once
#include <string_view>

#include "platform/content/ComponentType.h"

namespace engine::timeline {

// The first live component of `node` whose registered type is `type` or
// derives from it; none when there is none.
inline Ref<Component> FindComponentOfType(const Node& node, const TypeInfo& type) {
    for (const auto& c : node.Components())
        if (c && c->Type() && c->Type()->IsA(&type)) return c;
    return nullptr;
}

}  // namespace engine::timeline
