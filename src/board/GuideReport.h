#pragma once
// Where the item flows report a step in the tutorial's modes instead of
// consuming an item. The tutorial implements this and registers itself while
// it runs; without one a report goes nowhere.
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
