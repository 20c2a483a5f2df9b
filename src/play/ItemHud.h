#pragma once
// What the item flows show on the HUD: the text hints of the brush and the
// hammer and the waiting clip of their buttons. The HUD implements this and
// registers itself while it is open; without one the flows run unseen.
#include "common/Types.h"
#include "platform/core/Registered.h"

namespace gemfall {

class ItemHud : public engine::Registered<ItemHud> {
public:
    // The text hint of the brush or the hammer (tipsBrush, tipsHammer).
    virtual void ShowItemTip(ITEM_TYPE item, bool shown) = 0;
    // The item button's waiting clip (ItemInGame PlayAni / StopAni).
    virtual void SetItemWaiting(ITEM_TYPE item, bool waiting) = 0;

protected:
    ~ItemHud() = default;
};

}  // namespace gemfall
