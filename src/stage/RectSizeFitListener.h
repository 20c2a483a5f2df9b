#pragma once
// Follows an emitter's rectangle size, per axis, plus a margin.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"

namespace engine {
class RectTransform;
}

namespace gemfall {

class RectSizeFitListener : public engine::Component {
    GEMFALL_COMPONENT(RectSizeFitListener, engine::Component)
public:
    bool affectWidth = true;
    bool affectHeight = true;
    float widthAdd = 0;
    float heightAdd = 0;

    // Sizes are size deltas.
    void OnSizeEmitterSizeChange(const engine::RectTransform& emitter);
};

}  // namespace gemfall
