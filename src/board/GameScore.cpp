#include "board/GameScore.h"

#include <algorithm>

#include "board/GameInput.h"
#include "board/GameLevelInfo.h"
#include "board/InGameHud.h"
#include "common/Saturating.h"
#include "piece/Bubble.h"
#include "platform/content/Registry.h"
#include "services/UserData.h"

namespace gemfall {

void GameScore::Reflect(engine::TypeBuilder<GameScore>& t) {
    t.Field("baseRewardScore", &GameScore::baseRewardScore)
        .Field("reviveRewardScore", &GameScore::reviveRewardScore)
        .Method("LevelUp", &GameScore::LevelUp)
        .Method("ResetGameLevel", &GameScore::ResetGameLevel)
        .Method("Revive", &GameScore::Revive)
        .Method("ContinueGame", &GameScore::ContinueGame)
        .Method("ResetRewardScore", &GameScore::ResetRewardScore);
}
GEMFALL_REGISTER_COMPONENT(GameScore)

namespace {

// The mode of the board's input; a board without one (tools, tests) plays normally.
InputMode CurrentMode(const engine::Component& self) {
    const auto input = self.GetComponent<GameInput>();
    return input ? input->Mode() : InputMode::NORMAL;
}

// Groups score in play only; the tutorial's modes record and show them.
bool ScoresGroups(InputMode mode) { return mode == InputMode::NORMAL; }

}  // namespace

// rewardScore is declared as 0, so this call gives it its first real amount.
void GameScore::Start() { ResetRewardScore(); }

std::int32_t GameScore::PayReviveBonus(std::int32_t pieces) {
    // Both conditions must hold: 9 pieces in revive mode pay nothing, 10 pay the bonus.
    if (!UserData::Instance().IsReviveMode() || pieces < REVIVE_BONUS_MIN_PIECES) return 0;
    score = SaturatingAdd(score, REVIVE_BONUS);
    return REVIVE_BONUS;
}

void GameScore::OnLifecycle(bool created) {
    SingleInstance::OnLifecycle(created);
    if (created)
        PieceScoring::Register();
    else
        PieceScoring::Unregister();
}

std::int32_t GameScore::TargetOf(std::int32_t level) { return GameLevelInfo::Instance().GetGameLevelInfo(level); }

// Leaves gameLevel, startScore and targetScore alone; Revive depends on startScore surviving this
// call.
void GameScore::Clear() {
    scoreGroupCounter = 0;
    score = 0;
    scoreGroups.clear();
    isShowWinAni = false;
    rewardScore = baseRewardScore;
}

void GameScore::SetOneScoreGroup(const std::vector<BubbleSlotPtr>& group) {
    const auto& first = group.empty() ? nullptr : group.front();
    const ScoreGroup record{scoreGroupCounter, static_cast<std::int32_t>(group.size()),
                            first && first->GetPiece() ? first->GetPiece()->GetBubbleType() : BubbleType::NONE,
                            ScoresGroups(CurrentMode(*this))};
    int idx = 1;
    for (const auto& slot : group) {
        if (slot && slot->GetPiece()) slot->GetPiece()->SetScoreGroupIdx(idx);
        ++idx;
    }
    ++scoreGroupCounter;
    scoreGroups.push_back(record);
    if (record.scored) score = SaturatingAdd(score, record.GetScore());
    if (auto* hud = InGameHud::Current()) {
        hud->AddInfo(record);
        if (group.size() >= 6) hud->ShowComboAni(group);
    }
}

void GameScore::EliminateAddScore(int scoreGroupIdx, engine::Vec3 worldPosition) const {
    // A tutorial's group is worth nothing: its pop-ups would count the HUD up to a score the game never had.
    const InputMode mode = CurrentMode(*this);
    if (!ScoresGroups(mode) && mode != InputMode::GAME_END_ANI) return;
    if (auto* hud = InGameHud::Current()) hud->AddScore(10 * scoreGroupIdx - 5, worldPosition);
}

void GameScore::LevelUp() {
    // Remembers where the new level begins, so that Revive can return to it.
    startScore = score;
    gameLevel = SaturatingAdd(gameLevel, 1);
    targetScore = TargetOf(gameLevel);
    scoreGroupCounter = 0;
    scoreGroups.clear();
    isShowWinAni = false;
    rewardScore = baseRewardScore;
    UserData::Instance().SetIsReviveMode(false);
}

void GameScore::ResetGameLevel() {
    Clear();
    gameLevel = 1;
    startScore = 0;
    targetScore = TargetOf(1);
    UserData::Instance().SetIsReviveMode(false);
    UserData::Instance().SetReviveCount(0);
}

void GameScore::Revive() {
    Clear();
    // Must follow Clear, which sets the score to 0. A level begun at 3000 and lost at 4200 starts
    // again at 3000.
    score = startScore;
    targetScore = TargetOf(gameLevel);
    rewardScore = reviveRewardScore;
    UserData::Instance().AddReviveCount();
}

void GameScore::ContinueGame() {
    const auto& record = UserData::Instance();
    score = record.Score();
    startScore = record.StartScore();
    gameLevel = record.GameLevel();
    // The target is looked up rather than taken from the record, so the level table must be loaded
    // first.
    targetScore = TargetOf(gameLevel);
}

void GameScore::ReduceRewardScore(std::int32_t reduceScore) noexcept {
    // Taking 500 from 300 gives 0.
    rewardScore = std::max(SaturatingSub(rewardScore, reduceScore), 0);
}

void GameScore::ResetRewardScore() {
    rewardScore = UserData::Instance().IsReviveMode() ? reviveRewardScore : baseRewardScore;
}

engine::Task<> GameScore::StartWinAni(std::int32_t numCur) {
    co_await Flows();
    const InputMode mode = CurrentMode(*this);
    if ((mode != InputMode::NORMAL && mode != InputMode::GAME_END_ANI) || isShowWinAni || numCur < targetScore)
        co_return;
    isShowWinAni = true;
    if (auto* hud = InGameHud::Current()) co_await hud->WinAni();
}

}  // namespace gemfall
