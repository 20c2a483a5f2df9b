#pragma once
// App set-up on the first frame: the tweening library, single touch, and the
// portrait-only orientation rules.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"

namespace gemfall {

class Main : public engine::Component {
    GEMFALL_COMPONENT(Main, engine::Component)
protected:
    void Start() override;
};

}  // namespace gemfall
