/*
 * Turns a component's raw node pointer into a Ref, or null.
 */
#include "platform/core/Component.h"

#include "platform/core/Node.h"

namespace engine {

Component::~Component() = default;

Ref<Node> Component::GetNode() const {
    if (!node_) return nullptr;
    return SelfRef(node_);
}

}  // namespace engine
