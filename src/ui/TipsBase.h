#pragma once
// Base of the tip popups: the host hands a new popup its arguments once,
// right after copying it.
#include <any>
#include <vector>

#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"

namespace gemfall {

class TipsBase : public engine::Component {
    GEMFALL_COMPONENT(TipsBase, engine::Component)
public:
    // Called once by TipsRoot::Open, after the popup has awoken; the base ignores it.
    virtual void OnInit(const std::vector<std::any>& args);
};

}  // namespace gemfall
