#pragma once
// Nine-slices the node's Image when it awakes. A prefab cannot set Image's
// own "type" field: that key names the component.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"

namespace gemfall {

class SlicedImage : public engine::Component {
    GEMFALL_COMPONENT(SlicedImage, engine::Component)
protected:
    void Awake() override;
};

}  // namespace gemfall
