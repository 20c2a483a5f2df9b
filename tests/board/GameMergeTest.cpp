// Settling the board: the drop pass with its floors, the column pass with its
// refusal to move unsettled columns, the bounce flags, and the results.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "board/GameMerge.h"
#include "piece/Bubble.h"

namespace gemfall::test {
namespace {

// Lays boards as text, runs the drop and column passes on them, and compares the redrawn board,
// the result and the motion of each piece with what is expected. Slots take their final pieces
// before the pieces finish moving, so the tests read layout from the slots and bounces from node
// positions sampled every frame. This tolerance separates resting at a slot from having gone past
// it, and absorbs small float differences in those positions.
constexpr float kEps = 1e-4f;

struct StateAt {
    // The slot before settling, since states are set on the laid board before the merge starts.
    SlotCoord at;
    BubbleState state;
};

struct MergeCase {
    std::string name;
    std::vector<std::string> board;  // top row first
    std::vector<StateAt> states;
    std::vector<std::string> expected;
    int result;
    // A move of two or more slots ends in a bounce and a move of one does not. A piece can fall
    // one row without a bounce and then cross two columns with one, so the two directions are
    // listed separately.
    std::vector<SlotCoord> dropBounces;   // final slots of the pieces that bounce on landing
    std::vector<SlotCoord> mergeBounces;  // final slots of the pieces that bounce on arriving left
};

class GameMergeTest : public BoardFixture {
protected:
    // The text sets the grid size, with the width taken from the first string, so all rows of a
    // board need the same length.
    GameMerge& Board(const std::vector<std::string>& topFirst) {
        MakeBoard(static_cast<int>(topFirst[0].size()), static_cast<int>(topFirst.size()));
        merge = gameNode->AddComponent<GameMerge>();
        Lay(topFirst);
        // Laid pieces wait hidden for the enter sweep; these tests skip it.
        for (const auto& slot : game->Slots())
            if (const auto node = slot->GetBubble()) node->SetActive(true);
        return *merge;
    }

    std::vector<std::string> Draw() const {
        std::vector<std::string> rows;
        // Goes from the top row down so that the drawing has the same order as the input and the
        // two can be compared directly.
        for (int y = game->yCount - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < game->xCount; ++x) {
                const auto& piece = SlotAt(x, y).GetPiece();
                // The letters are picked by the numeric value of the bubble type, so their order
                // has to follow that of the enum.
                row += piece ? "BGOPR"[ToInt(piece->GetBubbleType())] : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }

    engine::Ref<GameMerge> merge;
};

// Whether a piece, once at its slot on an axis, later went past it again: the bounce.
struct Trace {
    bool reachedY = false, reachedX = false, bouncedY = false, bouncedX = false;
    // Pieces come from above or from the right, so being beyond the target counts only after
    // arrival. A piece falling from row 2 to row 0 is above its target at first without effect;
    // one sample at the slot sets reachedY, and a later one above it sets bouncedY.
    void Sample(engine::Vec3 at, engine::Vec2 target) {
        if (reachedY && at.y > target.y + kEps) bouncedY = true;
        if (reachedX && at.x > target.x + kEps) bouncedX = true;
        if (at.y <= target.y + kEps) reachedY = true;
        if (at.x <= target.x + kEps) reachedX = true;
    }
};

bool Has(const std::vector<SlotCoord>& list, SlotCoord c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

TEST_F(GameMergeTest, SettlesTheBoardWithTheRightBouncesAndResult) {
    // The drop pass treats only eliminating pieces as fixed, while the column pass also refuses
    // hanging and dropping ones. A refusal gives MERGE_WAIT and ends the pass: in .B.GR the B
    // still moves to column 0, but the hanging G stops both itself and the R behind it. A busy
    // column that has no gap to its left causes no wait.
    const std::vector<MergeCase> cases = {
        {"piece, hole, B, C: B and C fall one row each",
         {"O", "G", ".", "R"},
         {},
         {".", "O", "G", "R"},
         GameMerge::MERGE_OK,
         {},
         {}},
        {"two holes then B: B falls two rows and bounces",
         {"B", ".", "."},
         {},
         {".", ".", "B"},
         GameMerge::MERGE_OK,
         {{0, 0}},
         {}},
        {"hole, eliminating piece, B: nothing moves",
         {"B", "G", "."},
         {{{0, 1}, BubbleState::ELIMINATE}},
         {"B", "G", "."},
         GameMerge::MERGE_OK,
         {},
         {}},
        {"an eliminating piece is a floor to fall onto",
         {"O", ".", "G", "."},
         {{{0, 1}, BubbleState::ELIMINATE}},
         {".", "O", "G", "."},
         GameMerge::MERGE_OK,
         {},
         {}},
        {"hanging, dropping and merging pieces fall like resting ones",
         {"BGO", "...", "..."},
         {{{0, 2}, BubbleState::HANG}, {{1, 2}, BubbleState::DROP}, {{2, 2}, BubbleState::MERGE}},
         {"...", "...", "BGO"},
         GameMerge::MERGE_OK,
         {{0, 0}, {1, 0}, {2, 0}},
         {}},
        {"columns 0 and 3 occupied: column 3 moves to 1 with a bounce",
         {"B..G", "R..O"},
         {},
         {"BG..", "RO.."},
         GameMerge::MERGE_OK,
         {},
         {{1, 0}, {1, 1}}},
        {"a column one step away moves without a bounce", {"B.G"}, {}, {"BG."}, GameMerge::MERGE_OK, {}, {}},
        {"a hanging column refuses to move",
         {"B.GR"},
         {{{2, 0}, BubbleState::HANG}},
         {"B.GR"},
         GameMerge::MERGE_WAIT,
         {},
         {}},
        {"an eliminating column refuses to move",
         {".B"},
         {{{1, 0}, BubbleState::ELIMINATE}},
         {".B"},
         GameMerge::MERGE_WAIT,
         {},
         {}},
        {"a dropping column refuses to move",
         {".B"},
         {{{1, 0}, BubbleState::DROP}},
         {".B"},
         GameMerge::MERGE_WAIT,
         {},
         {}},
        {"columns moved before the refusal stay moved",
         {".B.GR"},
         {{{3, 0}, BubbleState::HANG}},
         {"B..GR"},
         GameMerge::MERGE_WAIT,
         {},
         {}},
        {"a column of eliminating pieces is not empty",
         {"B.G"},
         {{{0, 0}, BubbleState::ELIMINATE}},
         {"BG."},
         GameMerge::MERGE_OK,
         {},
         {}},
        {"the drop pass runs before the column pass",
         {"..G", "...", "..B"},
         {},
         {"...", "G..", "B.."},
         GameMerge::MERGE_OK,
         {},
         {{0, 0}, {0, 1}}},
        {"an empty board", {"...", "..."}, {}, {"...", "..."}, GameMerge::MERGE_OK, {}, {}},
        {"a board with no holes", {"BG", "RO"}, {}, {"BG", "RO"}, GameMerge::MERGE_OK, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board(c.board);
        for (const auto& s : c.states) PieceAt(s.at.x, s.at.y)->UpdateBubbleState(s.state);
        std::vector<engine::Ref<engine::Node>> pieces;
        // Start slots are noted before the merge, because it assigns new slots straight away. The
        // references in pieces keep the nodes alive, so the raw pointers stay valid as keys.
        std::map<const engine::Node*, SlotCoord> before;
        for (const auto& slot : game->Slots())
            if (const auto node = slot->GetBubble()) {
                pieces.push_back(node);
                before[node.Get()] = slot->Coord();
            }

        auto task = merge->Merge();
        const bool anyMove = c.expected != c.board;
        // No motion: the result is there at once.
        EXPECT_EQ(task.IsDone(), !anyMove);

        std::map<const engine::Node*, Trace> traces;
        // The limit of 300 frames turns a merge that never finishes into a failed assertion
        // instead of an endless loop.
        for (int frame = 0; frame < 300 && !task.IsDone(); ++frame) {
            scene.RunFrame();
            for (const auto& node : pieces) {
                const auto piece = node->GetComponent<Bubble>();
                // The slot is looked up anew each frame, since the column pass can give a piece
                // another slot after its fall.
                traces[node.Get()].Sample(node->LocalPosition(), BubbleSlot::Of(*piece)->Position());
            }
        }
        ASSERT_TRUE(task.IsDone());
        EXPECT_EQ(task.Result(), c.result);
        EXPECT_EQ(Draw(), c.expected);

        for (const auto& node : pieces) {
            const auto piece = node->GetComponent<Bubble>();
            const BubbleSlot& slot = *BubbleSlot::Of(*piece);
            SCOPED_TRACE("piece now at (" + std::to_string(slot.Coord().x) + "," + std::to_string(slot.Coord().y) +
                         ")");
            EXPECT_EQ(slot.GetBubble(), node);
            // Pieces that stayed put may still be hanging or eliminating, so the checks for a
            // normal state and for bounces apply only to those that moved.
            if (slot.Coord() == before[node.Get()]) continue;
            // Compared without the tolerance: a finished move has to place the piece exactly on
            // its slot.
            EXPECT_EQ(node->LocalPosition(), engine::Vec3(slot.Position()));
            EXPECT_EQ(piece->State(), BubbleState::NORMAL);
            const Trace& t = traces[node.Get()];
            EXPECT_EQ(t.bouncedY, Has(c.dropBounces, slot.Coord()));
            EXPECT_EQ(t.bouncedX, Has(c.mergeBounces, slot.Coord()));
        }
    }
}

TEST_F(GameMergeTest, EachPassNamesEveryFinalPieceBeforeAnyMotionEnds) {
    Board({"B..", "...", "G.O"});
    auto drops = merge->MergeSlots();
    EXPECT_FALSE(drops.IsDone());
    // B already stands in row 1 here although its fall has not ended, so code that reads the slots
    // during the motion sees the settled layout.
    EXPECT_EQ(Draw(), (std::vector<std::string>{"...", "B..", "G.O"}));
    while (!drops.IsDone()) scene.RunFrame();

    auto columns = merge->MergeLines();
    EXPECT_FALSE(columns.IsDone());
    // The same holds sideways: O belongs to column 1 as soon as the pass starts, while its node is
    // still on the way from column 2.
    EXPECT_EQ(Draw(), (std::vector<std::string>{"...", "B..", "GO."}));
    while (!columns.IsDone()) scene.RunFrame();
    EXPECT_EQ(columns.Result(), GameMerge::MERGE_OK);
}

}  // namespace
}  // namespace gemfall::test
