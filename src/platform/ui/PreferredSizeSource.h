#pragma once
// A component that knows the size its content would like (a label's text, an
// image's sprite, a layout's children), in canvas units. ContentSizeFitter
// takes the largest among the components of its node.
#include "platform/core/Math.h"

namespace engine {

class PreferredSizeSource {
public:
    virtual ~PreferredSizeSource() = default;
    virtual Vec2 PreferredSize() const = 0;
};

}  // namespace engine
