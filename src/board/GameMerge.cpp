#include "board/GameMerge.h"

#include <string>
#include <utility>
#include <vector>

#include "board/Game.h"
#include "piece/Bubble.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/util/Log.h"
#include "services/GameUtils.h"

namespace gemfall {

void GameMerge::Reflect(engine::TypeBuilder<GameMerge>&) {}
GEMFALL_REGISTER_COMPONENT(GameMerge)

namespace {

// Moves the occupant of `from` into `to` at once and starts its motion there.
engine::Task<int> MovePiece(BubbleSlot& from, BubbleSlot& to, const std::string& motion, bool jump) {
    // Taken before `from` is emptied, because the motion request below still needs the piece.
    const engine::Ref<Bubble> piece = from.GetPiece();
    to.SetBubble(from.GetBubble());
    from.SetBubble(nullptr);
    const engine::Vec3 target{to.Position().x, to.Position().y, 0};
    return GameUtils::Taskify<int>(engine::TypeOf<Bubble>(), motion, piece, {target, jump});
}

// One such piece holds back its whole column, since the column pass shifts a column's pieces
// together.
bool BlocksColumnMove(BubbleState s) {
    return s == BubbleState::ELIMINATE || s == BubbleState::HANG || s == BubbleState::DROP;
}

}  // namespace

engine::Ref<Game> GameMerge::Board() const {
    const auto game = GetComponent<Game>();
    if (!game) engine::log::Warning("GameMerge: no Game beside it; nothing to settle");
    // Before its first frame the board has no slots yet.
    return game && !game->Slots().empty() ? game : nullptr;
}

engine::Task<int> GameMerge::Merge() {
    co_await Flows();
    co_await MergeSlots();
    co_return co_await MergeLines();
}

engine::Task<> GameMerge::MergeSlots() {
    co_await Flows();
    // No reference to the board across the wait: the pieces waited on belong to it.
    std::vector<engine::Task<int>> drops;
    if (const auto game = Board()) drops = StartDrops(*game);
    co_await engine::WhenAll(std::move(drops));
}

engine::Task<int> GameMerge::MergeLines() {
    co_await Flows();
    int result = MERGE_OK;
    std::vector<engine::Task<int>> moves;
    if (const auto game = Board()) moves = StartColumnMoves(*game, result);
    co_await engine::WhenAll(std::move(moves));
    co_return result;
}

GameMerge::Removal::Removal(const engine::Ref<GameMerge>& merge) : merge_(merge) {
    if (merge) ++merge->removalsInFlight;
}

GameMerge::Removal::~Removal() {
    // The weak reference lets a Removal outlive the component; there is then no count left to
    // lower.
    if (const auto merge = merge_.Lock()) --merge->removalsInFlight;
}

GameMerge::Removal GameMerge::BeginRemoval() {
    // Removal can't be copied, so it is built directly in the caller's storage and the count rises
    // once and falls once.
    return Removal(engine::SelfRef(this));
}

bool GameMerge::AnyPiece(bool (*test)(const Bubble&)) const {
    const auto game = GetComponent<Game>();
    if (!game) return false;
    for (const auto& slot : game->Slots())
        if (const auto& piece = slot->GetPiece(); piece && test(*piece)) return true;
    return false;
}

engine::Task<int> GameMerge::MergeToRest() {
    const auto self = engine::SelfRef(this);
    const auto moving = [](const Bubble& b) { return b.IsDropping() || b.IsMerging(); };
    const auto held = [](const Bubble& b) {
        return b.State() == BubbleState::ELIMINATE || b.State() == BubbleState::HANG;
    };
    int result = co_await Merge();
    // A count of 1 is the caller's own removal. With 2 or more the loop is skipped and MERGE_WAIT
    // goes back at once, as another removal's merge is still to come.
    while (result == MERGE_WAIT && removalsInFlight == 1) {
        while (removalsInFlight == 1 && AnyPiece(moving)) co_await engine::NextFrame();
        // The count may have changed during the frames waited above, so it is tested again before
        // merging.
        if (removalsInFlight != 1) break;
        if (AnyPiece(held)) {
            // Nothing moves and no other removal runs: merging again would answer the same.
            engine::log::Warning("GameMerge: the board cannot settle; a column is held by a piece no removal owns");
            break;
        }
        result = co_await Merge();
    }
    co_return result;
}

std::vector<engine::Task<int>> GameMerge::StartDrops(const Game& game) {
    std::vector<engine::Task<int>> drops;
    for (int x = 0; x < game.xCount; ++x) {
        for (int y = 0; y < game.yCount; ++y) {
            const auto hole = game.GetSlotByCoord({x, y});
            if (hole->GetPiece()) continue;
            // k is the distance to the nearest piece above the hole. Slots change at once, so
            // later rows see earlier moves: with rows 0 and 1 empty, A in row 2 and B in row 3, A
            // goes to row 0 and then B to row 1, each with k = 2.
            int k = 1;
            while (y + k < game.yCount && !game.GetSlotByCoord({x, y + k})->GetPiece()) ++k;
            if (y + k >= game.yCount) continue;
            const auto above = game.GetSlotByCoord({x, y + k});
            // With the floor in row 2 and holes in rows 0, 1 and 3, y jumps from 0 to 2 and the
            // loop goes on at row 3. A piece in row 4 then drops to row 3, and rows 0 and 1 stay
            // open.
            if (above->GetPiece()->State() == BubbleState::ELIMINATE) {
                // A floor: what lies above falls at most onto it.
                y += k;
                continue;
            }
            drops.push_back(MovePiece(*above, *hole, "Drop", k > 1));
        }
    }
    return drops;
}

std::vector<engine::Task<int>> GameMerge::StartColumnMoves(const Game& game, int& result) {
    const auto columnHas = [&game](int x, auto&& test) {
        for (int y = 0; y < game.yCount; ++y)
            if (const auto& piece = game.GetSlotByCoord({x, y})->GetPiece(); piece && test(*piece)) return true;
        return false;
    };
    // A piece in any state counts, so a column holding only ELIMINATE pieces is not yet empty.
    const auto occupied = [&columnHas](int x) { return columnHas(x, [](const Bubble&) { return true; }); };

    std::vector<engine::Task<int>> moves;
    for (int x = 0; x < game.xCount; ++x) {
        if (occupied(x)) continue;
        int c = x + 1;
        while (c < game.xCount && !occupied(c)) ++c;
        if (c >= game.xCount) continue;
        // Once set, MERGE_WAIT stops further shifts in this pass, but columns already moved to its
        // left keep their new places and their motions are still returned.
        if (result == MERGE_OK && columnHas(c, [](const Bubble& b) { return BlocksColumnMove(b.State()); }))
            result = MERGE_WAIT;
        if (result != MERGE_OK) continue;
        // Rows are kept as they are, so holes inside a column travel with it.
        for (int y = 0; y < game.yCount; ++y) {
            const auto from = game.GetSlotByCoord({c, y});
            if (from->GetPiece()) moves.push_back(MovePiece(*from, *game.GetSlotByCoord({x, y}), "Merge", c - x > 1));
        }
    }
    return moves;
}

}  // namespace gemfall
