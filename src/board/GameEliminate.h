#pragma once
// Takes pieces off the board. Before a removal it marks the pieces above it
// that will have to fall; the removal itself is a ripple out from the tapped
// piece, one ring of the group per step. Its tasks complete on a timer, not on
// the pieces' clips: the caller clears the removed slots when a task completes
// and then settles the board with GameMerge. Works on the sibling Game's slots.
#include <vector>

#include "board/BubbleSlot.h"
#include "platform/async/Task.h"
#include "platform/content/ComponentType.h"
#include "platform/core/SingleInstance.h"

namespace gemfall {

class GameEliminate : public engine::SingleInstance<GameEliminate> {
    GEMFALL_COMPONENT(GameEliminate, engine::Component)
public:
    float eliminateTimeGap = 0.2f;     // game seconds between two rings of a ripple
    float eliminateTimeGapEnd = 0.2f;  // seconds after the last ring starts until a removal counts as done

    // Marks HANG every NORMAL non-member piece at or above the lowest member
    // of each column the group touches (members are matched by slot identity).
    void MarkHangingBubble(const std::vector<BubbleSlotPtr>& group) const;

    // The ripple over `slots` from `start`: every sound and every piece's
    // Eliminate is issued within the call, ring k delayed k * eliminateTimeGap.
    // Completes (n - 1) * eliminateTimeGap + eliminateTimeGapEnd game seconds
    // later for n rings, measured in real time under the time scale of the call.
    // Clears no slot; each piece's node is destroyed when its clip ends.
    engine::Task<> Eliminate(BubbleSlotPtr start, std::vector<BubbleSlotPtr> slots);
    // One piece, at once; completes eliminateTimeGapEnd real seconds later
    // (immediately for a missing or empty slot). Clears no slot.
    engine::Task<> Eliminate(BubbleSlotPtr slot);
    // One leftover piece at the end of a level: the slot is emptied when the
    // clip ends; completes with the HUD's reward-score reduction (at once without a HUD).
    engine::Task<> OnceReward(BubbleSlotPtr slot);

    // The end of a level: the leftover pieces blink, then go one at a time from
    // the top of random columns, each costing more of the reward score
    // (20, 60, 100 ...); what is left of the reward is added to the score and
    // the last pieces vanish together. Taps do nothing meanwhile. Completes
    // with an empty board and normal input.
    engine::Task<> RewardEliminate();
    // The slot of the highest row in `slots`, the first of equal rows; none for an empty list.
    static BubbleSlotPtr FindTopSlotByColumnIdx(const std::vector<BubbleSlotPtr>& slots);
    // No list holds a slot (also when there is no list).
    static bool CheckColumnListEmpty(const std::vector<std::vector<BubbleSlotPtr>>& columnList);

    // What the last reward run did, for tools and the debug dump.
    struct RewardReport {
        std::vector<SlotCoord> removed;  // one at a time, in order
        std::vector<int> costs;          // the reduction of each removal
        int remaining = 0;               // reward score left before the transfer
        int transferred = 0;             // added to the score by the transfer
    };
    const RewardReport& LastReward() const noexcept { return lastReward; }

private:
    RewardReport lastReward;
};

}  // namespace gemfall
