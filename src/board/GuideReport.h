#pragma once
// Where the tap input, the item buttons and the item flows report that the
// tutorial's step is done (a tap anywhere, a settled turn, an item started or
// given its target). The tutorial implements this and registers itself while
// it lives; without one a report goes nowhere.
#include "platform/core/Registered.h"

namespace gemfall {

class GuideReport : public engine::Registered<GuideReport> {
public:
    // The step the tutorial waits for has been done.
    virtual void SetInputResult() = 0;

protected:
    ~GuideReport() = default;
};

}  // namespace gemfall
