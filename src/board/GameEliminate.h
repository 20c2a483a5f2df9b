#pragma once
// Takes pieces off the board. Before a removal it marks the pieces above it
// that will have to fall; the removal itself is a ripple out from the tapped
// piece, one ring of the group per step. Its tasks complete on a timer, not on
// the pieces' clips: the caller clears the removed slots when a task completes
// and then settles the board with GameMerge. Works on the sibling Game's slots.
#include <functional>
#include <vector>

#include "board/BubbleSlot.h"
#include "platform/async/Task.h"
#include "platform/content/Registry.h"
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
    // clip ends; completes with the HUD's reward-score reduction.
    engine::Task<> OnceReward(BubbleSlotPtr slot);

    // Shows the level-end box and plays its reward-score reduction; installed
    // by the in-game HUD. Empty (the default): OnceReward has nothing to await.
    using RewardScoreReducer = std::function<engine::Task<>()>;
    void SetRewardScoreReducer(RewardScoreReducer reducer) { reduceRewardScore = std::move(reducer); }

private:
    RewardScoreReducer reduceRewardScore;
};

}  // namespace gemfall
