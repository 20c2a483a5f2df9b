#pragma once
// The numbers of a game: level, cumulative score, the level's target and the
// end-of-level reward still available. Scores each eliminated group at the
// tap, tells the HUD, and carries the numbers from level to level, through a
// revive and across a saved game. The score is never reset between levels;
// every target is a cumulative total.
#include <cstdint>
#include <vector>

#include "board/BubbleSlot.h"
#include "board/ScoreGroup.h"
#include "platform/async/Task.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Math.h"
#include "piece/PieceScoring.h"
#include "platform/core/SingleInstance.h"

namespace gemfall {

class GameScore : public engine::SingleInstance<GameScore>, public PieceScoring {
    GEMFALL_COMPONENT(GameScore, engine::Component)
public:
    std::int32_t baseRewardScore = 2000;    // reward at the start of a level
    std::int32_t reviveRewardScore = 2500;  // reward at the start of a revived level

    std::int32_t GameLevel() const noexcept { return gameLevel; }
    void SetGameLevel(std::int32_t v) noexcept { gameLevel = v; }
    std::int32_t Score() const noexcept { return score; }
    void SetScore(std::int32_t v) noexcept { score = v; }
    std::int32_t TargetScore() const noexcept { return targetScore; }
    void SetTargetScore(std::int32_t v) noexcept { targetScore = v; }
    std::int32_t RewardScore() const noexcept { return rewardScore; }
    void SetRewardScore(std::int32_t v) noexcept { rewardScore = v; }
    std::int32_t StartScore() const noexcept { return startScore; }
    void SetStartScore(std::int32_t v) noexcept { startScore = v; }
    bool IsShowWinAni() const noexcept { return isShowWinAni; }
    void SetIsShowWinAni(bool v) noexcept { isShowWinAni = v; }
    const std::vector<ScoreGroup>& ScoreGroups() const noexcept { return scoreGroups; }

    // Group list, counter, score and banner flag of the level cleared; full base reward.
    void Clear();
    // Records and numbers one eliminated group (its pieces get ScoreGroupIdx
    // 1, 2, ... in list order) and, in normal play only, adds its points.
    void SetOneScoreGroup(const std::vector<BubbleSlotPtr>& group);
    // The pop-up of one piece; the points were added at the tap.
    void EliminateAddScore(int scoreGroupIdx, engine::Vec3 worldPosition) const override;
    // In revive mode a group of REVIVE_BONUS_MIN_PIECES or more pieces pays REVIVE_BONUS on top of its
    // points (the sum saturates); the bonus paid, 0 when none is due.
    static constexpr std::int32_t REVIVE_BONUS = 100;
    static constexpr std::int32_t REVIVE_BONUS_MIN_PIECES = 10;
    std::int32_t PayReviveBonus(std::int32_t pieces);
    // The next level; the score carries over.
    void LevelUp();
    // A new game at level 1.
    void ResetGameLevel();
    // The current level again from the score it started with.
    void Revive();
    // Level and scores from the saved record.
    void ContinueGame();
    // Never below 0.
    void ReduceRewardScore(std::int32_t reduceScore) noexcept;
    // The revive reward in revive mode, else the base reward.
    void ResetRewardScore();
    // The level-passed banner, the first time the shown score reaches the
    // target in this level during play or the end-of-level transfer.
    engine::Task<> StartWinAni(std::int32_t numCur);
    // The cumulative target of `level`, from the level table.
    static std::int32_t TargetOf(std::int32_t level);

protected:
    void Start() override;
    // Pays for burst pieces from its creation to its destruction, as its Instance() lives.
    void OnLifecycle(bool created) override;

private:
    std::int32_t gameLevel = 1;
    std::int32_t score = 0;
    std::int32_t targetScore = 1000;
    std::int32_t rewardScore = 0;
    std::int32_t scoreGroupCounter = 0;
    std::vector<ScoreGroup> scoreGroups;
    std::int32_t startScore = 0;
    bool isShowWinAni = false;
};

}  // namespace gemfall
