#pragma once
// A component that hears the pointer on its node (add it beside Component as
// a second base). UiEventSystem gives a press to the nearest handler at or
// above the hit graphic's node; that handler then gets the press's drags and
// its release, wherever the pointer is by then.
#include "platform/core/Math.h"
#include "platform/core/Node.h"

namespace engine {

struct PointerEventData {
    Ref<Node> selectedObject;  // the handler's node
    Vec2 position{};           // screen pixels now
    Vec2 pressPosition{};      // where the press began
    Vec2 delta{};              // since the previous event of this press
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
    virtual void OnPointerDrag(const PointerEventData& data) = 0;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

}  // namespace engine
