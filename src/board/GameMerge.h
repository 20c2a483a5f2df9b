#pragma once
// Settles the board after a removal: every column closes its holes from above
// (the drop pass), then empty columns are closed by shifting the columns on
// their right one step left (the column pass). Slots change within the call;
// each piece animates its own motion, and the tasks complete when every motion
// started has ended. Works on the sibling Game's slots.
#include <vector>

#include "platform/async/Task.h"
#include "platform/content/ComponentType.h"
#include "platform/core/SingleInstance.h"

namespace gemfall {

class Bubble;
class Game;

class GameMerge : public engine::SingleInstance<GameMerge> {
    GEMFALL_COMPONENT(GameMerge, engine::Component)
public:
    // Every column that had to move did move.
    static constexpr int MERGE_OK = 0xFF01;
    // A column that had to move held a piece in ELIMINATE, HANG or DROP; from
    // it on nothing moved in this pass. The merge of the turn owning that
    // removal finishes the job.
    static constexpr int MERGE_WAIT = 0xFF02;

    // The drop pass, then the column pass; yields the column pass's result.
    // The removed slots must have been cleared before. A piece given a new
    // motion before its last one ended reports only to the newest request, so
    // a merge awaiting the superseded motion is abandoned; the newer one settles.
    engine::Task<int> Merge();
    // Packs every column downwards, except that an ELIMINATE piece is a floor
    // the pieces above it fall onto. Pieces falling more than one row bounce.
    engine::Task<> MergeSlots();
    // Moves each non-empty column into the nearest empty one on its left;
    // columns moving more than one step bounce. MERGE_OK or MERGE_WAIT.
    engine::Task<int> MergeLines();

    // Held by a removal whose merge is still to come (a tap turn's group) from
    // the moment it is marked until its flow ends, or is abandoned. Only the
    // last removal in flight may call the board settled.
    class Removal {
    public:
        explicit Removal(const engine::Ref<GameMerge>& merge);
        Removal(const Removal&) = delete;
        Removal& operator=(const Removal&) = delete;
        ~Removal();

    private:
        engine::WeakRef<GameMerge> merge_;
    };
    Removal BeginRemoval();
    int RemovalsInFlight() const noexcept { return removalsInFlight; }

    // Merge(), for a removal holding its Removal. When it is the only removal
    // in flight and the answer is MERGE_WAIT, the pieces it waited for belong
    // to an earlier merge that was superseded and will never finish: then it
    // waits until nothing on the board moves and merges again, until the board
    // is settled or another removal begins (which settles it instead).
    engine::Task<int> MergeToRest();

private:
    bool AnyPiece(bool (*test)(const Bubble&)) const;
    engine::Ref<Game> Board() const;
    // Each moves pieces between slots at once and returns their motions.
    static std::vector<engine::Task<int>> StartDrops(const Game& game);
    static std::vector<engine::Task<int>> StartColumnMoves(const Game& game, int& result);

    int removalsInFlight = 0;
};

}  // namespace gemfall
