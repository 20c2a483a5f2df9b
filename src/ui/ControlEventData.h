#pragma once
// The record a ControlDispatch hands its handlers: the pointer event with
// what happened to it.
#include <cstdint>

#include "platform/ui/PointerHandler.h"

namespace gemfall {

enum class ControlEventType : std::int32_t { MOUSE_DWON = 1, MOUSE_UP = 2, MOUSE_DRAG = 3 };

struct ControlEventData : engine::PointerEventData {
    ControlEventType controlEventType = ControlEventType::MOUSE_DWON;
};

}  // namespace gemfall
