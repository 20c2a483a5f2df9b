#pragma once
// The game flow: moves a game from stage to stage (new game, continue, next
// level, revive, the pass-or-fail decision at a level's end, leaving for the
// main menu) and writes the saved state at fixed points so that a restarted
// app resumes where it was. It calls the sibling board components for the
// rules and never runs them itself.
//
// Every stage returns at once; the ones that wait (for a clip, a panel, an
// advert) run on by themselves and nobody awaits them. A stage keeps this
// component's memory alive while it waits, and finds its siblings afresh
// after each wait. Stages are not guarded against being started twice.
#include "platform/async/Task.h"
#include "platform/content/ComponentType.h"
#include "platform/core/SingleInstance.h"
#include "play/AwardCount.h"

namespace gemfall {

class GameLogic : public engine::SingleInstance<GameLogic> {
    GEMFALL_COMPONENT(GameLogic, engine::Component)
public:
    // The levels passed without the award panel when the remote configuration
    // names no valid "awardCount".
    static constexpr int DEFAULT_AWARD_COUNT = gemfall::DEFAULT_AWARD_COUNT;

    // A new random board for the current level, entered with the enter sweep;
    // saved at once unless `isStart` (the main menu's start: the first move saves).
    void NewGame(bool isStart);
    // The saved game: its board, or the award or fail panel it was waiting in.
    void ContinueGame();
    // Back to the main menu, then the daily sign-in or the rating prompt. Saves nothing.
    void ExitGame();
    // The lost level again from the score it started with, on a new board. The revive is saved at once
    // (state IN_GAME, the revive counted), so a price paid in the same JsonUtil::OneSave lands with it.
    void ReviveGame();
    // The next level on a new board; after AdvanceLevel, only the new board.
    void NextGame();
    // The award panel's collection: the score moves to the next level and the record, in state IN_GAME, is
    // saved, so the award granted in the same JsonUtil::OneSave lands with the level it was paid for. The HUD
    // and the board wait for NextGame.
    void AdvanceLevel();
    // The end of a level, once the reward run is over: passed (CheckAward) or lost (fail panel).
    void GameOver();
    // After a passed level: the award panel, or the next level at once after an advert.
    void CheckAward();
    // No valid group is left on the board.
    bool CheckGameOver() const;

protected:
    // Hands the tap turn's level end to GameOver.
    void Start() override;

private:
    engine::Task<> RunNewGame(bool isStart);
    engine::Task<> RunContinueGame();
    engine::Task<> RunExitGame();
    engine::Task<> RunNextLevelAfterAdvert();
    // Input locked and the hint stopped while the board enters; then play.
    engine::Task<> EnterBoard();

    // AdvanceLevel ran and NextGame has not yet laid the level's board.
    bool levelAdvanced = false;

    // The items beside the board, when there are any.
    void SetItemsLocked(bool locked) const;
    // The sibling component; throws engine::InvalidOperationError naming it when there is none.
    template <class T>
    engine::Ref<T> Sibling() const;
};

}  // namespace gemfall
