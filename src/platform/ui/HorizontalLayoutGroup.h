#pragma once
// Places the node's active children side by side, left to right in sibling
// order, at their own sizes, inside the padding, `spacing` apart; the row and
// each child sit in the free space by childAlignment. Children are anchored
// to the top-left corner and moved through their RectTransforms; their sizes
// are left alone (a ContentSizeFitter on a child sizes it first).
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/ui/PreferredSizeSource.h"
#include "platform/ui/RectPadding.h"
#include "platform/ui/TextAnchor.h"

namespace engine {

class HorizontalLayoutGroup : public Component, public PreferredSizeSource {
    GEMFALL_COMPONENT(HorizontalLayoutGroup, Component)
public:
    RectPadding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Padding around the children's sizes and the spaces between them.
    Vec2 PreferredSize() const override;
    // Moves the children now; the canvas also does it every frame.
    void ArrangeChildren();
};

}  // namespace engine
