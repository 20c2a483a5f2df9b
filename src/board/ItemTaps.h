#pragma once
// What takes a tap on the board while an item waits for its target. The item
// flows implement this and register themselves while they live; the tap input
// asks before it runs a turn.
#include "board/BubbleSlot.h"
#include "platform/core/Registered.h"

namespace gemfall {

class ItemTaps : public engine::Registered<ItemTaps> {
public:
    // True when a waiting brush (asked first) or hammer took the tapped slot; the tap then does nothing else.
    virtual bool TakeTap(const BubbleSlotPtr& slot) = 0;

protected:
    ~ItemTaps() = default;
};

}  // namespace gemfall
