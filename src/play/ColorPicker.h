#pragma once
// The brush's colour picker as the item flows use it: offered colours above a
// piece, and closed again. The picker panel implements this and registers
// itself while it lives; the flow asks the panel host to open it first.
#include <vector>

#include "common/Types.h"
#include "platform/core/Math.h"
#include "platform/core/Registered.h"

namespace gemfall {

class ColorPicker : public engine::Registered<ColorPicker> {
public:
    // Shows one button per colour, in order, above `worldPosition`; a second call retargets.
    virtual void Offer(const std::vector<BubbleType>& colours, engine::Vec3 worldPosition) = 0;
    // Closes with its exit clip.
    virtual void Close() = 0;

protected:
    ~ColorPicker() = default;
};

}  // namespace gemfall
