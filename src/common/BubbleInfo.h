#pragma once
// One saved cell of the board: its colour (NONE for an empty slot) and where it is.
#include "common/Types.h"

namespace gemfall {

struct BubbleInfo {
    BubbleType type = BubbleType::NONE;
    SlotCoord slotCoord{};
    bool operator==(const BubbleInfo&) const = default;
};

}  // namespace gemfall
