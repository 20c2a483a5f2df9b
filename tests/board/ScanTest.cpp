// The group scan: breadth-first order with the fixed direction order, the
// membership rules, and how a neighbour selector bounds the group.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BoardTestSupport.h"
#include "board/Game.h"
#include "common/Types.h"
#include "piece/Bubble.h"
#include "platform/core/Node.h"

namespace gemfall::test {
namespace {

// Lays boards from text rows, asks the game for the group around a start slot, and compares the
// coordinates as text, so both the members and their order must match. The first tests use answers
// worked out by hand; the middle ones change pieces before or between scans to show that the
// result follows the current board. The last one generates large boards and checks the scan from
// each slot against PlainScan, a second implementation kept free of any cache. Rows are given top
// first, so the last string is y = 0.
std::string Describe(const std::optional<std::vector<SlotCoord>>& coords) {
    if (!coords) return "none";
    std::string s;
    for (const auto& c : *coords) s += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ") ";
    return s;
}

// Keeps "no group" apart from a list of slots: an empty start slot must give nullopt, while a lone
// piece gives a group of one.
std::optional<std::vector<SlotCoord>> CoordsOf(const std::optional<std::vector<BubbleSlotPtr>>& group) {
    if (!group) return std::nullopt;
    std::vector<SlotCoord> out;
    for (const auto& slot : *group) out.push_back(slot->Coord());
    return out;
}

// The tap turn's rule: a neighbour joins while it rests, hangs or shows a hint.
bool TapSelector(const BubbleSlot&, const BubbleSlot& dst) {
    // The answer depends on the neighbour alone, so it is the same from whichever side the scan
    // reaches it.
    const auto& piece = dst.GetPiece();
    if (!piece) return false;
    const BubbleState s = piece->State();
    return s == BubbleState::NORMAL || s == BubbleState::HANG || s == BubbleState::HINT;
}

// A state forced on a piece after the board is laid. The cell must hold a piece, because the test
// dereferences it unchecked.
struct StateAt {
    SlotCoord at;
    BubbleState state;
};

struct ScanCase {
    std::string name;
    std::vector<std::string> board;  // top row first
    std::vector<StateAt> states;
    SlotCoord start;
    bool tapSelector;
    std::optional<std::vector<SlotCoord>> expected;
};

class Scan : public BoardFixture {};

TEST_F(Scan, ReturnsTheGroupBreadthFirstInDirectionOrder) {
    // The ring shows the queue at work: (3,1) entered it before (2,2), so the far corner (3,2)
    // joins as the upper neighbour of (3,1). In the case of the piece reached round, (1,0) is
    // refused, so the path runs up to (0,1), right through (1,1) and (2,1), and down to (2,0),
    // which therefore comes last.
    const std::vector<ScanCase> cases = {
        {"lone piece", {"GB.", "BGB", "GBG"}, {}, {1, 1}, false, {{{1, 1}}}},
        {"plus shape", {".R.", "RRR", ".R."}, {}, {1, 1}, false, {{{1, 1}, {2, 1}, {0, 1}, {1, 2}, {1, 0}}}},
        {"2x2 block, corner found once", {"...", "BB.", "BB."}, {}, {0, 0}, false, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}},
        {"ring: two fronts, the meeting piece taken from the first",
         {"GGGG", "G..G", "GGGG"},
         {},
         {0, 0},
         false,
         {{{0, 0}, {1, 0}, {0, 1}, {2, 0}, {0, 2}, {3, 0}, {1, 2}, {3, 1}, {2, 2}, {3, 2}}}},
        {"other colours cut the group",
         {"BBB", "RRB", "BRB"},
         {},
         {0, 2},
         false,
         {{{0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}}},
        {"other colours isolate a corner", {"BBB", "RRB", "BRB"}, {}, {0, 0}, false, {{{0, 0}}}},
        {"empty start slot", {"B.B"}, {}, {1, 0}, false, std::nullopt},
        {"start outside the board", {"BBB"}, {}, {3, 0}, false, std::nullopt},
        // Selector cases.
        {"dropping neighbour ends the row", {"BBBB"}, {{{1, 0}, BubbleState::DROP}}, {0, 0}, true, {{{0, 0}}}},
        {"same board without a selector",
         {"BBBB"},
         {{{1, 0}, BubbleState::DROP}},
         {0, 0},
         false,
         {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
        {"eliminating neighbour ends the row",
         {"BBBB"},
         {{{2, 0}, BubbleState::ELIMINATE}},
         {0, 0},
         true,
         {{{0, 0}, {1, 0}}}},
        {"hanging and hinting neighbours join",
         {"BBBB"},
         {{{1, 0}, BubbleState::HANG}, {{2, 0}, BubbleState::HINT}},
         {0, 0},
         true,
         {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
        {"merging neighbour is refused", {"BB"}, {{{1, 0}, BubbleState::MERGE}}, {0, 0}, true, {{{0, 0}}}},
        {"refused piece is not passed through, reached round it",
         {"BBB", "BBB"},
         {{{1, 0}, BubbleState::DROP}},
         {0, 0},
         true,
         {{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}}},
        {"refused piece, no selector",
         {"BBB", "BBB"},
         {{{1, 0}, BubbleState::DROP}},
         {0, 0},
         false,
         {{{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {2, 1}}}},
        {"the start piece's own state is not tested",
         {"BBB"},
         {{{0, 0}, BubbleState::ELIMINATE}},
         {0, 0},
         true,
         {{{0, 0}, {1, 0}, {2, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBoard(static_cast<int>(c.board.front().size()), static_cast<int>(c.board.size()));
        Lay(c.board);
        for (const auto& s : c.states) PieceAt(s.at.x, s.at.y)->UpdateBubbleState(s.state);
        // A start outside the board has no slot to pass, and the scan must answer that with no
        // group, just as it does for an empty slot.
        const auto group = game->ScanGroupForSlot(game->GetSlotByCoord(c.start),
                                                  c.tapSelector ? BubbleMapSelector(TapSelector) : nullptr);
        EXPECT_EQ(Describe(CoordsOf(group)), Describe(c.expected));
    }
}

TEST_F(Scan, PassesTheStartSlotAsSourceAndAsksOnceForEachJoiningPiece) {
    MakeBoard(3, 2);
    Lay({"BBB", "BBB"});
    const auto start = game->GetSlotByCoord({1, 0});
    std::vector<SlotCoord> asked;
    // The start slot is not asked about, so five questions are expected for six members. (1,1)
    // also borders (2,1) and (0,1), but it is already queued by then and must not be asked about
    // again.
    const auto group = game->ScanGroupForSlot(start, [&](const BubbleSlot& src, const BubbleSlot& dst) {
        EXPECT_EQ(&src, start.get());
        asked.push_back(dst.Coord());
        return true;
    });
    ASSERT_TRUE(group);
    // Every accepted candidate is asked exactly once, in the order it joins.
    EXPECT_EQ(Describe(asked), Describe(std::vector<SlotCoord>{{2, 0}, {0, 0}, {1, 1}, {2, 1}, {0, 1}}));
    EXPECT_EQ(Describe(CoordsOf(group)),
              Describe(std::vector<SlotCoord>{{1, 0}, {2, 0}, {0, 0}, {1, 1}, {2, 1}, {0, 1}}));
}

TEST_F(Scan, ComparesTheColourAtTheTimeOfTheScan) {
    MakeBoard(3, 1);
    Lay({"BBB"});
    // The piece at (2,0) is still blue, but the red one now cuts it off, so only the start is
    // left.
    PieceAt(1, 0)->SetBubbleType(BubbleType::RED);
    EXPECT_EQ(Describe(CoordsOf(game->ScanGroupForSlot(game->GetSlotByCoord({0, 0}), nullptr))),
              Describe(std::vector<SlotCoord>{{0, 0}}));
}

TEST_F(Scan, TreatsADestroyedPieceAsAnEmptySlot) {
    MakeBoard(3, 1);
    Lay({"BBB"});
    // Only the node is destroyed; the slot is not cleared, so the scan has to notice by itself
    // that its occupant is gone.
    engine::Node::DestroyImmediate(SlotAt(1, 0).GetBubble());
    EXPECT_EQ(Describe(CoordsOf(game->ScanGroupForSlot(game->GetSlotByCoord({0, 0}), nullptr))),
              Describe(std::vector<SlotCoord>{{0, 0}}));
    EXPECT_FALSE(game->ScanGroupForSlot(game->GetSlotByCoord({1, 0}), nullptr));
}

// The scan keeps its own copy of each occupant's colour and liveness; every change made
// after a first scan has cached them must show in the next one.
TEST_F(Scan, SeesRecolourAndDestructionAfterAnEarlierScan) {
    struct Change {
        std::string name;
        std::function<void()> apply;
        std::vector<SlotCoord> expected;  // from (0, 0) on "BBB", after the change
    };
    // The lambdas look up their pieces when called, not when the table is built, so each one acts
    // on the board made for its own case.
    const std::vector<Change> cases = {
        {"SetBubbleType away", [this] { PieceAt(1, 0)->SetBubbleType(BubbleType::RED); }, {{0, 0}}},
        {"Replace away", [this] { PieceAt(1, 0)->Replace(BubbleType::RED, {}); }, {{0, 0}}},
        {"LoadBubble away", [this] { PieceAt(2, 0)->LoadBubble(BubbleType::GREEN); }, {{0, 0}, {1, 0}}},
        {"away and back",
         [this] {
             PieceAt(1, 0)->Replace(BubbleType::RED, {});
             PieceAt(1, 0)->SetBubbleType(BubbleType::BLUE);
         },
         {{0, 0}, {1, 0}, {2, 0}}},
        {"destroyed in place", [this] { engine::Node::DestroyImmediate(SlotAt(2, 0).GetBubble()); }, {{0, 0}, {1, 0}}},
        {"a displaced piece's recolour leaves the slot it was taken from",
         [this] {
             // The red piece is held here before its slot is overwritten. The blue from (1,0) then
             // takes (0,1), and the red, now in no slot, turns green. If that recolour still
             // reached (0,1), the blue there would drop out of the group. (2,0) is lost only
             // because (1,0) is now a hole.
             const auto displaced = PieceAt(0, 1);
             SlotAt(0, 1).SetBubble(SlotAt(1, 0).GetBubble());
             SlotAt(1, 0).SetBubble(nullptr);
             displaced->SetBubbleType(BubbleType::GREEN);
         },
         {{0, 0}, {0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBoard(3, 2);
        Lay({"RRR", "BBB"});
        // This scan must come before the change: it fills the cached colours that the change then
        // has to make stale.
        ASSERT_EQ(game->ScanGroupForSlot(game->GetSlotByCoord({0, 0}), nullptr)->size(), 3u);
        c.apply();
        EXPECT_EQ(Describe(CoordsOf(game->ScanGroupForSlot(game->GetSlotByCoord({0, 0}), nullptr))),
                  Describe(c.expected));
    }
}

TEST_F(Scan, ChangesNoSlotOrPiece) {
    MakeBoard(2, 2);
    Lay({"BB", "BB"});
    // A state other than NORMAL is needed to show that the scan does not reset it; TapSelector
    // accepts HANG, so this piece is still in the group.
    PieceAt(1, 1)->UpdateBubbleState(BubbleState::HANG);
    const auto group = game->ScanGroupForSlot(game->GetSlotByCoord({0, 0}), TapSelector);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->size(), 4u);
    for (const auto& slot : game->Slots()) {
        EXPECT_TRUE(slot->GetPiece());
        EXPECT_EQ(BubbleSlot::Of(*slot->GetPiece()), slot);
        EXPECT_EQ(slot->GetPiece()->GetBubbleType(), BubbleType::BLUE);
    }
    EXPECT_EQ(PieceAt(1, 1)->State(), BubbleState::HANG);
    EXPECT_EQ(PieceAt(0, 0)->State(), BubbleState::NORMAL);
}

// ------------------------------------------------------------ large boards

// The scan's contract written the plain way, from the slots and pieces alone:
// a queue, a set of the slots already queued, neighbours right, left, up, down.
std::optional<std::vector<SlotCoord>> PlainScan(const Game& game, SlotCoord start, const BubbleMapSelector& selector) {
    const auto first = game.GetSlotByCoord(start);
    if (!first || !first->GetPiece()) return std::nullopt;
    const BubbleType colour = first->GetPiece()->GetBubbleType();
    // The queue is also the result. It grows inside the loop, so it is walked by index; a
    // range-for would break when push_back moves the storage.
    std::vector<SlotCoord> queue{start};
    std::set<std::pair<int, int>> queued{{start.x, start.y}};
    for (size_t i = 0; i < queue.size(); ++i)
        for (const SlotCoord d : {SlotCoord{1, 0}, SlotCoord{-1, 0}, SlotCoord{0, 1}, SlotCoord{0, -1}}) {
            const SlotCoord n{queue[i].x + d.x, queue[i].y + d.y};
            const auto slot = game.GetSlotByCoord(n);
            if (!slot || !slot->GetPiece() || slot->GetPiece()->GetBubbleType() != colour) continue;
            // The membership test comes first, so a queued slot is not put to the selector again.
            // A refused slot is not marked and may be asked about from another side, which changes
            // nothing as long as the selector judges the neighbour alone.
            if (queued.contains({n.x, n.y}) || (selector && !selector(*first, *slot))) continue;
            queued.insert({n.x, n.y});
            queue.push_back(n);
        }
    return queue;
}

struct LargeBoardCase {
    std::string name;
    int columns;
    int rows;
    int colours;
    int holeOdds;  // one cell in this many is empty
    int dead;      // pieces destroyed in place afterwards
    bool tapSelector;
};

// Non-square boards reach every edge and the frame around them; destroyed
// pieces make every cached liveness stale at once.
TEST_F(Scan, MatchesAPlainScanFromEverySlotOfLargeBoards) {
    const std::vector<LargeBoardCase> cases = {
        {"wide, two colours", 37, 3, 2, 9, 0, false},
        {"tall, three colours", 4, 41, 3, 5, 0, false},
        {"one column", 1, 30, 2, 6, 0, false},
        {"one row", 30, 1, 2, 6, 3, false},
        {"destroyed pieces", 23, 17, 3, 7, 25, false},
        {"selector on mixed states", 19, 13, 2, 8, 5, true},
    };
    // One generator serves all the cases in turn, so adding, removing or reordering a case changes
    // the boards of those after it.
    std::mt19937 rng(20240611);
    const BubbleState states[] = {BubbleState::NORMAL, BubbleState::DROP, BubbleState::HANG, BubbleState::ELIMINATE};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBoard(c.columns, c.rows);
        // A plain remainder gives the same boards with any standard library, which the standard
        // distributions do not promise. The bound must be above zero.
        const auto draw = [&rng](int below) { return rng() % static_cast<std::uint32_t>(below); };
        std::vector<std::string> rows(static_cast<size_t>(c.rows), std::string(static_cast<size_t>(c.columns), '.'));
        // A filled cell takes a second draw for its colour: with two colours only B and G occur,
        // which gives large groups.
        for (auto& row : rows)
            for (char& cell : row)
                if (draw(c.holeOdds) != 0) cell = "BGOPR"[draw(c.colours)];
        Lay(rows);
        // A draw may hit a hole or a piece already destroyed, so the count is an upper limit.
        for (int i = 0; i < c.dead; ++i)
            engine::Node::DestroyImmediate(game->Slots()[draw(c.columns * c.rows)]->GetBubble());
        // TapSelector accepts two of these four states, NORMAL and HANG, so refused pieces are
        // scattered through the groups.
        if (c.tapSelector)
            for (const auto& slot : game->Slots())
                if (const auto piece = slot->GetPiece()) piece->UpdateBubbleState(states[draw(static_cast<int>(std::size(states)))]);
        const BubbleMapSelector selector = c.tapSelector ? BubbleMapSelector(TapSelector) : nullptr;
        // Holes and destroyed pieces serve as starts too; both scans must then answer "none".
        for (const auto& slot : game->Slots()) {
            const auto expected = Describe(PlainScan(*game, slot->Coord(), selector));
            const auto actual = Describe(CoordsOf(game->ScanGroupForSlot(slot, selector)));
            if (actual == expected) continue;
            ADD_FAILURE() << "from (" << slot->Coord().x << "," << slot->Coord().y << ")\n  got      " << actual
                          << "\n  expected " << expected;
            // Leaves only the slot loop: one mismatch is reported per board, and the next case
            // still runs.
            break;
        }
    }
}

}  // namespace
}  // namespace gemfall::test
