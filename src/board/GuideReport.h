#pragma once
// Where the tap input, the item buttons and the item flows report that the
// tutorial's step is done (a tap anywhere, a settled turn, an item started or
// given its target). The tutorial implements this and registers itself while
// it lives; without one a report goes nowhere.
//
// While a tutorial plays, a press is taken only when its step waits for it,
// so every press taken is counted: one in a pause between steps does nothing,
// where it would start an item or a turn whose report found no one waiting
// and left the lesson stuck for good.
#include "platform/core/Registered.h"

namespace gemfall {

class GuideReport : public engine::Registered<GuideReport> {
public:
    // The step the tutorial waits for has been done.
    virtual void SetInputResult() = 0;
    // Whether a press would be counted now: no script plays, or its step waits for its report.
    virtual bool TakesPresses() const = 0;

    // TakesPresses of the registered tutorial; true without one.
    static bool PressCounts() {
        const GuideReport* guide = Current();
        return !guide || guide->TakesPresses();
    }

protected:
    ~GuideReport() = default;
};

}  // namespace gemfall
