#pragma once
// Stretches its rectangle to the nearest enclosing canvas on the first frame,
// so a panel's backdrop swallows every touch on any screen shape.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"

namespace gemfall {

class RaycastsBlocker : public engine::Component {
    GEMFALL_COMPONENT(RaycastsBlocker, engine::Component)
protected:
    void Start() override;
};

}  // namespace gemfall
