#pragma once
// Tells its listeners, in order, whenever its own rectangle changes size.
#include <vector>

#include "stage/RectSizeFitListener.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"

namespace gemfall {

class RectSizeFitEmitter : public engine::Component {
    GEMFALL_COMPONENT(RectSizeFitEmitter, engine::Component)
public:
    std::vector<engine::Ref<RectSizeFitListener>> targets;

    void NotifyTargets();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::uint64_t listenerId_ = 0;
};

}  // namespace gemfall
