#pragma once
// What the board tells the in-game HUD and waits for from it. The HUD panel
// implements this and registers itself while it is open; the board's
// components look it up each time and carry on without it (headless runs,
// tests, the replay tool), where its waits complete at once.
#include <vector>

#include "board/BubbleSlot.h"
#include "board/ScoreGroup.h"
#include "platform/async/Task.h"
#include "platform/core/Math.h"
#include "platform/core/Registered.h"

namespace gemfall {

class InGameHud : public engine::Registered<InGameHud> {
public:
    // Per-piece score pop-up flying from a world point to the score label.
    virtual void AddScore(int score, engine::Vec3 worldPosition) = 0;
    // The badge of one scored group.
    virtual void AddInfo(const ScoreGroup& group) = 0;
    // The combo badge of a group of six or more.
    virtual void ShowComboAni(const std::vector<BubbleSlotPtr>& group) = 0;
    // The level-passed banner; completes when it has played.
    virtual engine::Task<> WinAni() = 0;
    // The level-end box's leftover line blinks with the pieces.
    virtual engine::Task<> ResidueLayBlinkAni() = 0;
    // Shows the current reward score in the level-end box and plays its reduce clip.
    virtual engine::Task<> ReduceRewardScore() = 0;
    // Adds the remaining reward score to the game's score, counting up.
    virtual engine::Task<> AddRewardScore() = 0;
    virtual void LockPauseBtn(bool isLock) = 0;
    // Opens the level-end box.
    virtual void ShowRewardScore() = 0;
    // Closes the level-end box.
    virtual void HidePassInfo() = 0;
    // Level labels reset and the level start clip; completes when it has played.
    virtual engine::Task<> NewGameAni() = 0;
    // The score labels back to the game's score at once.
    virtual void ResetScore() = 0;
    // Offers the video button when the level calls for it.
    virtual void ShowVideoBtn() = 0;
    // The HUD's leaving clip ("GameExitTimeline"); completes when it ends.
    virtual engine::Task<> GameExitAni() = 0;

protected:
    // The implementation registers when it opens and unregisters when it closes.
    ~InGameHud() = default;
};

}  // namespace gemfall
