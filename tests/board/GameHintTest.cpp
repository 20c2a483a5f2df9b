// Valid groups (which, in what order, whatever the pieces' states), the
// game-over test, the choice of the hinted group, the hint timer's schedule,
// and HintStop leaving pieces that are not hinting alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "anim/AniComponent.h"
#include "board/GameHint.h"
#include "piece/Bubble.h"
#include "platform/content/PrefabLoader.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/util/Random.h"

namespace gemfall::test {
namespace {

using Coords = std::vector<SlotCoord>;

std::string Describe(const std::vector<Coords>& groups) {
    std::string out;
    for (const auto& g : groups) {
        out += "[";
        for (const auto& c : g) out += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
        out += "]";
    }
    return out;
}

class GameHintTest : public BoardFixture {
protected:
    void TearDown() override { engine::RandomService::UseClock(); }

    GameHint& Board(const std::vector<std::string>& topFirst, int connect = 3) {
        MakeBoard(static_cast<int>(topFirst.front().size()), static_cast<int>(topFirst.size()));
        game->ctrlConnectCount = connect;
        hint = gameNode->AddComponent<GameHint>();
        Lay(topFirst);
        // Laid pieces wait hidden for the enter sweep; these tests skip it.
        for (const auto& slot : game->Slots())
            if (const auto node = slot->GetBubble()) node->SetActive(true);
        return *hint;
    }

    std::vector<Coords> ValidGroupCoords() const {
        std::vector<Coords> out;
        for (const auto& group : hint->getValidGroups()) {
            Coords coords;
            for (const auto& slot : group) coords.push_back(slot->Coord());
            out.push_back(coords);
        }
        return out;
    }

    std::set<std::pair<int, int>> InState(BubbleState state) const {
        std::set<std::pair<int, int>> out;
        for (const auto& slot : game->Slots())
            if (slot->GetPiece() && slot->GetPiece()->State() == state) out.insert({slot->Coord().x, slot->Coord().y});
        return out;
    }

    // Pieces of colour `c` on the board, as cells.
    std::set<std::pair<int, int>> OfColour(char c) const {
        std::set<std::pair<int, int>> out;
        for (const auto& slot : game->Slots())
            if (slot->GetPiece() && slot->GetPiece()->GetBubbleType() == static_cast<BubbleType>(ColorIndex(c)))
                out.insert({slot->Coord().x, slot->Coord().y});
        return out;
    }

    // A piece template whose hint clip lasts `seconds` (none when negative);
    // the pieces already laid keep their own clips.
    void UseTemplateWithHintClip(double seconds) {
        auto prefab = engine::Prefab::FromText(R"({"name": "Bubble", "components": [{"type": "AniComponent"}]})",
                                               "HintTemplate");
        if (seconds >= 0) {
            const auto clip = engine::TimelineAsset::FromText(
                R"({"duration": )" + std::to_string(seconds) + R"(, "tracks": []})", "BubbleHint.json");
            prefab->Root()->GetComponent<AniComponent>()->assets.push_back(clip);
        }
        game->templateBubble = std::move(prefab);
    }

    engine::Ref<GameHint> hint;
};

// ------------------------------------------------------------ valid groups

struct ValidGroupsCase {
    const char* name;
    std::vector<std::string> board;  // top row first
    int connect;
    std::vector<Coords> expected;  // members in scan order
};

const std::vector<ValidGroupsCase> kValidGroupsCases = {
    // Listed by lowest-leftmost member; inside a group breadth-first, right, left, up, down.
    {"three groups in slot order",
     {"RRB",
      "GRB",
      "GGB"},
     3,
     {{{0, 0}, {1, 0}, {0, 1}}, {{2, 0}, {2, 1}, {2, 2}}, {{1, 1}, {1, 2}, {0, 2}}}},
    {"threshold above every group", {"RRB", "GRB", "GGB"}, 4, {}},
    {"threshold 2 counts pairs",
     {"BO",
      "BG"},
     2,
     {{{0, 0}, {0, 1}}}},
    // A group reached again from a later member is not listed twice; the
    // small groups between are rescanned and never listed.
    {"one group winding through the board",
     {"BBBB",
      "OGPB",
      "BBBB"},
     3,
     {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}}}},
    {"holes break a row",
     {"R.RR",
      "GOPO"},
     3,
     {}},
    {"largest group has two pieces",
     {"BGO",
      "BGO",
      "PRP"},
     3,
     {}},
    {"empty board", {"...", "...", "..."}, 3, {}},
};

TEST_F(GameHintTest, ValidGroupsAreListedOnceInScanOrder) {
    for (const auto& c : kValidGroupsCases) {
        SCOPED_TRACE(c.name);
        Board(c.board, c.connect);
        const auto groups = ValidGroupCoords();
        EXPECT_EQ(groups, c.expected) << Describe(groups);
        EXPECT_EQ(hint->CheckGameOver(), c.expected.empty());
        EXPECT_EQ(hint->Hint(), c.expected.empty() ? 0.0f : 1.0f);
    }
}

TEST_F(GameHintTest, PiecesInAnyStateStillFormGroups) {
    Board({"GGG",
           "BBO"});
    for (const auto& slot : game->Slots())
        if (slot->GetPiece()->GetBubbleType() == BubbleType::GREEN)
            slot->GetPiece()->UpdateBubbleState(BubbleState::ELIMINATE);
    PieceAt(2, 1)->UpdateBubbleState(BubbleState::DROP);
    EXPECT_EQ(ValidGroupCoords(), (std::vector<Coords>{{{0, 1}, {1, 1}, {2, 1}}}));
    EXPECT_FALSE(hint->CheckGameOver());
}

// Valid groups the plain way: one scan of its own from each slot that no
// earlier scan reached, in slot order.
std::vector<Coords> PlainValidGroups(const Game& game, std::size_t threshold) {
    std::vector<Coords> out;
    std::set<std::pair<int, int>> reached;
    for (const auto& slot : game.Slots()) {
        if (reached.contains({slot->Coord().x, slot->Coord().y})) continue;
        const auto group = game.ScanGroupForSlot(slot, nullptr);
        if (!group) continue;
        Coords coords;
        for (const auto& member : *group) {
            reached.insert({member->Coord().x, member->Coord().y});
            coords.push_back(member->Coord());
        }
        if (coords.size() >= threshold) out.push_back(coords);
    }
    return out;
}

struct LargeBoardCase {
    const char* name;
    int columns;
    int rows;
    int colours;
    int holeOdds;  // one cell in this many is empty
    int dead;      // pieces destroyed in place afterwards
    int connect;
};

// The search shares its marks across scans; on large boards with holes and
// destroyed pieces it must still find exactly what separate scans find.
TEST_F(GameHintTest, ValidGroupsOfLargeBoardsMatchSeparateScans) {
    const std::vector<LargeBoardCase> cases = {
        {"wide, many small groups", 31, 7, 4, 10, 0, 3},
        {"holes and destroyed pieces", 23, 17, 3, 6, 30, 3},
        {"pairs count", 13, 11, 5, 8, 4, 2},
        {"every piece is a group", 9, 9, 3, 5, 3, 1},
        {"large groups only", 26, 19, 2, 9, 0, 8},
    };
    std::mt19937 rng(20240612);
    const auto draw = [&rng](int below) { return rng() % static_cast<std::uint32_t>(below); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows(static_cast<size_t>(c.rows), std::string(static_cast<size_t>(c.columns), '.'));
        for (auto& row : rows)
            for (char& cell : row)
                if (draw(c.holeOdds) != 0) cell = "BGOPR"[draw(c.colours)];
        Board(rows, c.connect);
        for (int i = 0; i < c.dead; ++i)
            engine::Node::DestroyImmediate(game->Slots()[draw(c.columns * c.rows)]->GetBubble());
        const auto expected = PlainValidGroups(*game, static_cast<std::size_t>(c.connect));
        ASSERT_FALSE(expected.empty());
        const auto groups = ValidGroupCoords();
        EXPECT_EQ(Describe(groups), Describe(expected));
    }
}

// Before its first frame the board has no slots, whatever its size says.
TEST_F(GameHintTest, NoGroupsBeforeTheBoardIsBuilt) {
    const auto node = engine::Node::Create("Unbuilt", scene.Root());
    node->AddComponent<Game>();
    const auto unbuilt = node->AddComponent<GameHint>();
    EXPECT_TRUE(unbuilt->getValidGroups().empty());
    EXPECT_TRUE(unbuilt->CheckGameOver());
}

TEST_F(GameHintTest, NoGroupsWithoutABoardBeside) {
    const auto lone = engine::Node::Create("Lone", scene.Root())->AddComponent<GameHint>();
    EXPECT_TRUE(lone->getValidGroups().empty());
    EXPECT_EQ(lone->Hint(), 0.0f);
}

// ------------------------------------------------------------ hint choice

struct ChoiceCase {
    const char* name;
    std::vector<std::string> board;
    char hinted;  // colour of the one group expected to hint
};

// Groups of 4 blue, 4 green and 6 red, the single O and P pieces join nothing.
const std::vector<ChoiceCase> kChoiceCases = {
    {"largest wins though listed last",
     {"RRRRRR",
      "GGGGOP",
      "BBBBPO"},
     'R'},
    {"equal sizes: lower colour",
     {"OPOPOP",
      "GGGGOP",
      "BBBBPO"},
     'B'},
    {"equal sizes: lower colour though listed later",
     {"OPOPOP",
      "BBBBPO",
      "GGGGOP"},
     'B'},
};

TEST_F(GameHintTest, LargestGroupIsHintedTiesToTheLowerColour) {
    for (const auto& c : kChoiceCases) {
        SCOPED_TRACE(c.name);
        Board(c.board);
        EXPECT_EQ(hint->Hint(), 1.0f);  // the template's clip
        EXPECT_EQ(InState(BubbleState::HINT), OfColour(c.hinted));
    }
}

TEST_F(GameHintTest, RandomChoiceHintsExactlyOneValidGroupAndReachesEach) {
    Board({"RRRRRR",
           "GGGGOP",
           "BBBBPO"});
    hint->hintRandom = true;
    engine::RandomService::Seed(7);
    std::set<char> seen;
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(hint->Hint(), 1.0f);
        const auto hinted = InState(BubbleState::HINT);
        char which = '?';
        for (const char c : {'R', 'G', 'B'})
            if (hinted == OfColour(c)) which = c;
        ASSERT_NE(which, '?') << "hinted pieces are not one whole valid group";
        seen.insert(which);
        hint->HintStop();
    }
    EXPECT_EQ(seen, (std::set<char>{'R', 'G', 'B'}));
}

TEST_F(GameHintTest, HintDuringAnEliminationAnimatesOnlyNormalPieces) {
    Board({"RRRRRR",
           "GGGGOP",
           "BBBBPO"});
    PieceAt(0, 2)->UpdateBubbleState(BubbleState::ELIMINATE);
    PieceAt(1, 2)->UpdateBubbleState(BubbleState::ELIMINATE);
    // The eliminating pieces still make red the largest group.
    hint->Hint();
    EXPECT_EQ(InState(BubbleState::HINT), (std::set<std::pair<int, int>>{{2, 2}, {3, 2}, {4, 2}, {5, 2}}));
    EXPECT_EQ(InState(BubbleState::ELIMINATE), (std::set<std::pair<int, int>>{{0, 2}, {1, 2}}));
}

TEST_F(GameHintTest, HintDurationComesFromThePieceTemplate) {
    Board({"BBB"});
    for (const double clip : {1.5, 0.25}) {
        UseTemplateWithHintClip(clip);
        EXPECT_FLOAT_EQ(hint->Hint(), static_cast<float>(clip));
    }
    UseTemplateWithHintClip(-1);
    EXPECT_EQ(hint->Hint(), 0.0f);
}

// ------------------------------------------------------------ HintStop

TEST_F(GameHintTest, HintStopEndsHintClipsAndLeavesOtherPiecesAlone) {
    Board({"RRRRRR",
           "GGGGOP",
           "BBBBPO"});
    hint->HintStart();
    hint->Hint();
    for (const int x : {0, 1}) PieceAt(x, 0)->showFlag = true;
    PieceAt(0, 0)->UpdateBubbleState(BubbleState::ELIMINATE);
    PieceAt(1, 0)->UpdateBubbleState(BubbleState::DROP);
    // Looks a reset would restore: the state markers and a squashed display.
    ASSERT_TRUE(PieceAt(0, 0)->flagEliminateSpr && PieceAt(0, 0)->flagEliminateSpr->ActiveSelf());
    ASSERT_TRUE(PieceAt(1, 0)->flagDropSpr && PieceAt(1, 0)->flagDropSpr->ActiveSelf());
    PieceAt(1, 0)->displaySpr->GetNode()->SetLocalScale({1, 0.5f, 1});
    const auto display = PieceAt(2, 2)->displaySpr->GetNode();
    for (int i = 0; i < 4; ++i) scene.RunFrame();  // into the clip: it scales the display
    ASSERT_NE(display->LocalScale().x, 1.0f);

    hint->HintStop();
    EXPECT_TRUE(InState(BubbleState::HINT).empty());
    EXPECT_EQ(display->LocalScale().x, 1.0f);
    EXPECT_EQ(display->LocalScale().y, 1.0f);
    EXPECT_FALSE(PieceAt(2, 2)->GetComponent<AniComponent>()->finishCallbackMap.contains("BubbleHint"));
    EXPECT_EQ(PieceAt(0, 0)->State(), BubbleState::ELIMINATE);
    EXPECT_EQ(PieceAt(1, 0)->State(), BubbleState::DROP);
    EXPECT_TRUE(PieceAt(0, 0)->flagEliminateSpr->ActiveSelf());
    EXPECT_TRUE(PieceAt(1, 0)->flagDropSpr->ActiveSelf());
    EXPECT_EQ(PieceAt(1, 0)->displaySpr->GetNode()->LocalScale().y, 0.5f);
    EXPECT_FALSE(hint->IsHintRun());
    EXPECT_EQ(hint->HintTimer(), 0.0f);
    EXPECT_EQ(hint->HintNextTime(), 0.0f);

    // The stopped timer hints no more.
    for (int i = 0; i < 300; ++i) scene.RunFrame();
    EXPECT_TRUE(InState(BubbleState::HINT).empty());
}

// ------------------------------------------------------------ timer

struct ScheduleCase {
    const char* name;
    std::vector<std::string> board;
    float gap;
    double clip;  // template clip length; negative: no clip
    std::vector<float> expected;  // timer values at which the first hints come
};

const std::vector<ScheduleCase> kScheduleCases = {
    {"gap after each clip", {"BBB"}, 5.0f, 1.5, {5.0f, 11.5f, 18.0f}},
    {"short gap", {"BBB"}, 2.0f, 1.0, {2.0f, 5.0f, 8.0f}},
    {"no clip on the template", {"BBB"}, 5.0f, -1, {5.0f, 10.0f, 15.0f}},
    {"no valid group: attempts every gap", {"BGB"}, 5.0f, 1.5, {5.0f, 10.0f, 15.0f}},
};

TEST_F(GameHintTest, HintsComeAGapAfterTheStartAndAfterEachClip) {
    constexpr float kHintFrame = 0.25f;  // exact in binary, so the due frames are exact
    for (const auto& c : kScheduleCases) {
        SCOPED_TRACE(c.name);
        Board(c.board);
        UseTemplateWithHintClip(c.clip);
        hint->hintTimeGap = c.gap;
        hint->HintStart();
        EXPECT_EQ(hint->HintNextTime(), c.gap);
        std::vector<float> due;
        float next = hint->HintNextTime();
        while (due.size() < c.expected.size() && hint->HintTimer() < 100) {
            hint->StepHintTimer(kHintFrame);
            if (hint->HintNextTime() != next) {
                due.push_back(hint->HintTimer());
                next = hint->HintNextTime();
            }
        }
        EXPECT_EQ(due, c.expected);
    }
}

TEST_F(GameHintTest, TimerIsIdleUntilStartedAndRestartsFromZero) {
    Board({"BBB"});
    hint->StepHintTimer(10);
    EXPECT_FALSE(hint->IsHintRun());
    EXPECT_EQ(hint->HintTimer(), 0.0f);
    EXPECT_TRUE(InState(BubbleState::HINT).empty());

    hint->HintStart();
    hint->StepHintTimer(4);
    hint->HintStart();
    hint->StepHintTimer(4);
    EXPECT_TRUE(InState(BubbleState::HINT).empty()) << "a restart must not keep the earlier idle time";
    hint->StepHintTimer(1);
    EXPECT_EQ(InState(BubbleState::HINT).size(), 3u);
}

// The frame loop drives the timer on game time, and the pieces come back to
// NORMAL when their clip ends, ready for the next hint.
TEST_F(GameHintTest, FramesDriveHintsOnGameTime) {
    Board({"GBBB"});
    hint->hintTimeGap = 0.5f;
    hint->HintStart();
    const auto runFor = [this](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5); ++i) scene.RunFrame();
    };
    runFor(0.4);
    EXPECT_TRUE(InState(BubbleState::HINT).empty());
    runFor(0.2);  // past 0.5 s
    EXPECT_EQ(InState(BubbleState::HINT), OfColour('B'));
    runFor(1.2);  // the 1 s clip has ended, the next is due 0.5 s later
    EXPECT_TRUE(InState(BubbleState::HINT).empty());
    EXPECT_EQ(InState(BubbleState::NORMAL).size(), 4u);
    runFor(0.5);
    EXPECT_EQ(InState(BubbleState::HINT), OfColour('B'));
}

TEST_F(GameHintTest, GamePrefabCarriesTheHintWithItsTimings) {
    const auto prefab = engine::Prefab::Load("Prefabs/Game");
    const auto loaded = prefab->Root()->GetComponent<GameHint>();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->hintRandom);
    EXPECT_EQ(loaded->hintTimeGap, 5.0f);
    EXPECT_TRUE(prefab->Root()->GetComponent<Game>());
}

}  // namespace
}  // namespace gemfall::test
