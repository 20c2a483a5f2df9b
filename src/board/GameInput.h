#pragma once
// Turns a touch on the board into a move. Every touch that begins on the board
// and not on the interface starts one tap turn: find the piece, scan and score
// its group, eliminate it, settle the board, test for the level's end, save.
// Turns are not serialised: the next touch may start another while earlier
// ones still wait; the piece states keep them apart. The mode decides what a
// tap means (play, a tutorial step, an item's target).
#include <functional>

#include "board/BubbleSlot.h"
#include "common/Types.h"
#include "platform/async/Task.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Math.h"
#include "platform/core/SingleInstance.h"

namespace gemfall {

class Game;
class GameEliminate;
class GameHint;
class GameMerge;
class GameScore;

class GameInput : public engine::SingleInstance<GameInput> {
    GEMFALL_COMPONENT(GameInput, engine::Component)
public:
    InputMode Mode() const noexcept { return mode; }
    void SetMode(InputMode m) noexcept { mode = m; }
    // While set, a touch shows the tap effect and does nothing else.
    void SetCtrlIsLock(bool isLock) noexcept { ctrlIsLock = isLock; }
    bool CtrlIsLock() const noexcept { return ctrlIsLock; }
    // The grid rectangle in the board root's space; set by the board layout.
    void SetCtrlOrigin(engine::Vec2 origin) noexcept { ctrlOrigin = origin; }
    void SetCtrlRange(engine::Vec2 range) noexcept { ctrlRange = range; }

    // The slot under a world point; none outside the grid and on its top and right edges.
    BubbleSlotPtr SlotAtWorld(engine::Vec3 worldPoint) const;
    // One whole turn for a world point. Completes when the turn has ended
    // (settled and saved, or given up on the way); nobody needs to wait.
    engine::Task<> RunTurn(engine::Vec3 worldPoint);
    // The turn's rules from a slot on: used by RunTurn after the tap effect, the
    // lock and the mapping, and by tools that pick slots directly.
    engine::Task<> TapSlot(BubbleSlotPtr slot);

    // The level's end once no group is left: the pause button locked, the
    // level-end box shown, the reward run, then the level-end handler. Run by
    // the last turn that settles such a board, and by a continued game whose
    // saved board has no move left.
    engine::Task<> EndLevel();

    // Called when a turn has ended the level (after the reward run): the game
    // flow's pass-or-fail decision. None: the level just ends.
    void SetLevelEndHandler(std::function<void()> handler) { levelEnded = std::move(handler); }

    // What the merge of the latest turn that reached it answered; 0 before any.
    int LastMergeResult() const noexcept { return lastMergeResult; }

    // Only the selector of a tap: neighbours that are NORMAL, HANG or HINT.
    static bool TapSelector(const BubbleSlot& src, const BubbleSlot& dst);

protected:
    void Start() override;
    void Update() override;
    // Lets go of the siblings it found, as the registered fields of the others are let go.
    void OnDestroy() override;

private:
    void ShowTapEffect(engine::Vec3 worldPoint) const;
    bool FindSiblings();

    engine::Ref<Game> game;
    engine::Ref<GameEliminate> gameEliminate;
    engine::Ref<GameHint> gameHint;
    engine::Ref<GameMerge> gameMerge;
    engine::Ref<GameScore> gameScore;

    bool ctrlIsLock = false;
    engine::Vec2 ctrlOrigin{};
    engine::Vec2 ctrlRange{};
    engine::Vec3 startPosition{};
    engine::Vec3 prevPosition{};
    engine::Vec3 curPosition{};
    InputMode mode = InputMode::NORMAL;
    std::function<void()> levelEnded;
    int lastMergeResult = 0;
};

}  // namespace gemfall
