#pragma once
// Finds the moves left on the board: every group at least as large as the
// tap threshold. The same search answers whether the level is over and picks
// the group the idle hint shows; while the hint timer runs, one group plays
// its hint clip every hintTimeGap seconds of game time after the last clip
// ended. Works on the sibling Game's slots.
#include <vector>

#include "board/BubbleSlot.h"
#include "platform/content/ComponentType.h"
#include "platform/core/SingleInstance.h"

namespace gemfall {

class Game;

class GameHint : public engine::SingleInstance<GameHint> {
    GEMFALL_COMPONENT(GameHint, engine::Component)
public:
    using Group = std::vector<BubbleSlotPtr>;

    bool hintRandom = false;   // false: hint the largest group; true: any group, uniformly
    float hintTimeGap = 5.0f;  // game seconds before the first hint and after each clip

    // Every group of at least ctrlConnectCount pieces, whatever their state,
    // each once and in breadth-first scan order, listed by its first member in
    // slot-array order (bottom row first, left to right). Empty without a board.
    std::vector<Group> getValidGroups() const;
    // No valid group is left.
    bool CheckGameOver() const { return getValidGroups().empty(); }

    // Plays the hint clip on the chosen group's pieces that are NORMAL (the
    // others ignore it). The largest group, ties to the lower colour of the
    // first piece, or one drawn at random when hintRandom. Returns the clip's
    // authored length on the piece template, 0 when no group was hinted.
    float Hint();
    // The length of the pieces' hint clip, read from the board's template piece; 0 without one.
    static float HintClipDuration(const Game& game);

    // Runs the timer from 0; the first hint is due after hintTimeGap.
    void HintStart();
    // Stops the timer, and ends at once the clip of every piece in HINT.
    void HintStop();
    // One frame of the timer: `deltaTime` game seconds. Update calls it while
    // the timer runs; nothing when it does not.
    void StepHintTimer(float deltaTime);

    bool IsHintRun() const noexcept { return isHintRun; }
    float HintTimer() const noexcept { return hintTimer; }
    // The timer value at which the next hint is due.
    float HintNextTime() const noexcept { return hintNextTime; }

protected:
    void Update() override;

private:
    engine::Ref<Game> Board() const;

    bool isHintRun = false;
    float hintTimer = 0;
    float hintNextTime = 0;
};

}  // namespace gemfall
