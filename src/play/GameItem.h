#pragma once
// The three item flows on the board: the brush recolours a chosen piece to a
// colour chosen from the picker, the hammer removes a chosen piece (those
// above fall and empty columns close, scoring nothing), the refresh swaps the
// colours of randomly paired pieces. One component beside Game; the item
// buttons start and cancel the flows and pay for them, the tap input feeds
// the brush and the hammer their slot, the picker the brush its colour.
#include <optional>

#include "board/BubbleSlot.h"
#include "board/ItemTaps.h"
#include "common/Types.h"
#include "platform/async/Task.h"
#include "platform/content/ComponentType.h"
#include "platform/core/SingleInstance.h"

namespace gemfall {

// The brush's target and the colour chosen for it.
struct BrushSelectResult {
    BubbleSlotPtr slot;
    BubbleType type = BubbleType::NONE;
};

class GameItem : public engine::SingleInstance<GameItem>, public ItemTaps {
    GEMFALL_COMPONENT(GameItem, engine::Component)
public:
    bool IsLockItem() const noexcept { return isLockItem; }
    void SetIsLockItem(bool locked) noexcept { isLockItem = locked; }
    bool IsUsingItemBrush() const noexcept { return isUsingItemBrush; }
    bool IsUsingItemHammer() const noexcept { return isUsingItemHammer; }
    const BubbleSlotPtr& ItemBrushSelectSlot() const noexcept { return itemBrushSelectSlot; }

    // The flows: each ends at once when CanUseItem() refuses; nobody needs to await them.
    engine::Task<> UseItemBrush();
    engine::Task<> UseItemHammer();
    engine::Task<> UseItemRefresh();
    // End a waiting flow: nothing consumed, nothing saved, the hint left stopped.
    void CancelItemBrush();
    void CancelItemHammer();
    // From the tap input while a flow waits, and from the picker.
    void OnItemBrushSelectSlot(const BubbleSlotPtr& slot);
    void OnItemBrushSelectType(BubbleType type);
    void OnItemHammerSelectSlot(const BubbleSlotPtr& slot);
    // Items are not locked and no piece is bursting, hanging, falling, sliding, recolouring, shaking or in the
    // level's end run.
    bool CanUseItem() const;
    // The tap input's mode beside it (NORMAL without one): the tutorial's modes change what items do.
    InputMode Mode() const;

    // A tap while the brush (first) or the hammer waits: its target. In the tutorial's item mode a brush
    // target also reports the step.
    bool TakeTap(const BubbleSlotPtr& slot) override;

    // The colours of the board's pieces once each, in slot order, without `exclude`: what the brush offers.
    std::vector<BubbleType> OfferedColours(BubbleType exclude) const;

protected:
    void OnDestroy() override;
    // Takes the board's taps from its creation to its destruction, as its Instance() lives.
    void OnLifecycle(bool created) override;

private:
    // After a brush or refresh: a board with no group left, no item in hand and too few stars to buy one can
    // never move again, so its level ends as after a last tap. With an item to use the player goes on.
    engine::Task<> EndLevelIfStuck();
    // Consumes one `item`, or in the tutorial's modes reports the step instead.
    void Consume(ITEM_TYPE item) const;

    bool isLockItem = false;
    bool isUsingItemBrush = false;
    bool isUsingItemHammer = false;
    std::optional<engine::Completer<BrushSelectResult>> tcsItemBrush;
    std::optional<engine::Completer<BubbleSlotPtr>> tcsItemHammer;
    BubbleSlotPtr itemBrushSelectSlot;
};

}  // namespace gemfall
