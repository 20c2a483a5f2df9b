// The end-of-level run: leftover pieces taken top-down from random columns at
// a growing cost, the reward's transfer, the wait when the transfer crosses
// the target, the final batch, and the input mode around it all.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "board/GameEliminate.h"
#include "board/GameInput.h"
#include "board/GameScore.h"
#include "piece/Bubble.h"
#include "platform/time/Time.h"
#include "platform/util/Random.h"
#include "services/UserData.h"
#include "support/RecordingHud.h"

namespace gemfall::test {
namespace {

// Plays the end-of-level run on small hand-laid boards, one 0.05 s frame at a time, and compares
// its report with the score, the slots and the piece nodes. A test calls Board first, since that
// creates the components the other helpers use, then sets any scores, then calls Run, which steps
// the task to its end. The expected numbers rest on a reward of 2000, or 2500 in revive mode, and
// on removals priced 20, 60, 100 and so on, which add up to 20 * k * k after k pieces.
constexpr double kStep = 0.05;

class RewardEliminateTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        static_cast<engine::ManualClock&>(scene.Clock()).SetStep(kStep);
        // The revive flag lives on a shared instance that outlasts one test, so it is dropped here
        // and again in TearDown; otherwise one test's flag could change the next one's reward.
        UserData::SetInstance(nullptr);
        engine::RandomService::Seed(11);
    }
    void TearDown() override {
        engine::RandomService::UseClock();
        UserData::SetInstance(nullptr);
    }

    void Board(const std::vector<std::string>& topFirst) {
        MakeBoard(static_cast<int>(topFirst.front().size()), static_cast<int>(topFirst.size()));
        input = gameNode->AddComponent<GameInput>();
        score = gameNode->AddComponent<GameScore>();
        eliminate = gameNode->AddComponent<GameEliminate>();
        scene.RunFrame();
        Lay(topFirst);
        for (const auto& slot : game->Slots())
            if (const auto node = slot->GetBubble()) node->SetActive(true);
    }

    // Runs the reward run to its end; the real seconds it took.
    double Run(int frameLimit = 2000) {
        const double t0 = engine::Time::RealTime();
        auto task = eliminate->RewardEliminate();
        for (int i = 0; i < frameLimit && !task.IsDone(); ++i) {
            // Tested before the frame runs, so the mode must be set by the time RewardEliminate
            // returns its task, not a frame later.
            EXPECT_EQ(input->Mode(), InputMode::GAME_END_ANI);
            scene.RunFrame();
        }
        EXPECT_TRUE(task.IsDone());
        return engine::Time::RealTime() - t0;
    }

    int Pieces() const {
        int n = 0;
        for (const auto& slot : game->Slots()) n += slot->HasBubble();
        return n;
    }

    engine::Ref<GameInput> input;
    engine::Ref<GameScore> score;
    engine::Ref<GameEliminate> eliminate;
};

TEST_F(RewardEliminateTest, LeftoversGoOneAtATimeAtAGrowingCostAndTheRestOfTheRewardIsTransferred) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        bool revive;
        int removed;
        int remaining;
    };
    // Three removals cost 20 + 60 + 100 = 180 and leave 1820. Ten cost exactly 2000. In revive
    // mode eleven cost 2420 of 2500, so the twelfth finds only 80 left and the remainder stops at
    // 0 instead of going negative.
    const std::vector<Case> cases = {
        {"no leftover", {"...", "..."}, false, 0, 2000},
        {"three in one column", {"B..", "G..", "B.."}, false, 3, 1820},
        {"twelve: the tenth empties the reward", {"BGBG", "GBGB", "BGBG"}, false, 10, 0},
        {"revive reward: the twelfth takes the last 80", {"BGBGB", "GBGBG", "BGB.."}, true, 12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserData::Instance().SetIsReviveMode(c.revive);
        Board(c.board);
        score->SetScore(5000);
        score->SetTargetScore(1000);
        const int leftovers = Pieces();
        Run();
        const auto& report = eliminate->LastReward();
        ASSERT_EQ(static_cast<int>(report.removed.size()), c.removed);
        // The listed cost is the full price even when less is left: the twelfth entry is 20 * 23 =
        // 460 although it takes 80.
        for (size_t k = 0; k < report.costs.size(); ++k)
            EXPECT_EQ(report.costs[k], 20 * (2 * static_cast<int>(k + 1) - 1));
        EXPECT_EQ(report.remaining, c.remaining);
        EXPECT_EQ(score->RewardScore(), c.remaining);
        EXPECT_EQ(report.transferred, c.remaining);
        EXPECT_EQ(score->Score(), 5000 + c.remaining);
        // Holds also where the reward runs out first: with twelve pieces and ten removals, the
        // last two go in the final batch, which the removed list leaves out.
        EXPECT_EQ(Pieces(), 0);
        EXPECT_LE(c.removed, leftovers);
        EXPECT_EQ(input->Mode(), InputMode::NORMAL);
        scene.RunFor(2.0);
        EXPECT_EQ(bubbleRoot->ChildCount(), 0u) << "every leftover piece is destroyed";
    }
}

TEST_F(RewardEliminateTest, EachRemovalTakesTheTopPieceOfItsColumnAndEveryColumnGetsChosen) {
    std::map<int, int> firstColumn;
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        engine::RandomService::Seed(seed);
        Board({"BG.", "GBG", "BGB"});
        Run();
        // Eight pieces cost 20 * 64 = 1280, less than the reward, so all of them go singly and
        // each column is followed down to row 0.
        std::map<int, int> nextRow = {{0, 2}, {1, 2}, {2, 1}};  // the top row of each column
        for (const auto& at : eliminate->LastReward().removed) {
            EXPECT_EQ(at.y, nextRow[at.x]) << "column " << at.x;
            --nextRow[at.x];
        }
        ++firstColumn[eliminate->LastReward().removed.front().x];
    }
    EXPECT_EQ(firstColumn.size(), 3u) << "a random column, not always the same one";
}

TEST_F(RewardEliminateTest, ATransferThatCrossesTheTargetWaitsForTheBannerBesideTheFinalBatch) {
    struct Case {
        const char* name;
        int scoreBefore;
        int target;
        double wait;  // real seconds
    };
    // The boards are empty, so the full 2000 is transferred: 900 + 2000 passes 1000, 0 + 2000
    // meets 2000 and counts as crossing, 0 + 2000 misses 3000.
    const std::vector<Case> cases = {
        {"crosses, c = 0", 900, 1000, 1.0},
        {"already past", 1200, 1000, 0.0},
        {"crosses exactly, c = 1", 0, 2000, 4.0},
        {"falls short", 0, 3000, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board({"..", ".."});
        score->SetScore(c.scoreBefore);
        score->SetTargetScore(c.target);
        const double took = Run();
        EXPECT_NEAR(took, c.wait, kStep + 1e-6);
    }
}

TEST_F(RewardEliminateTest, TheHudSeesTheBlinkEachReductionTheTransferAndTheBoxClosing) {
    Board({"B.", "G."});
    RecordingHud hud;
    // The handler does the adding here: if the run added the reward as well, the score would be
    // 3840, not 1920.
    hud.onAddRewardScore = [&] { score->SetScore(score->Score() + score->RewardScore()); };
    score->SetScore(0);
    Run();
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"ResidueLayBlinkAni", "ReduceRewardScore", "ReduceRewardScore",
                                                   "AddRewardScore", "HidePassInfo"}));
    EXPECT_EQ(score->Score(), 2000 - 20 - 60);
    EXPECT_EQ(eliminate->LastReward().transferred, 1920);
}

TEST_F(RewardEliminateTest, NoPieceOfTheRunShowsAScorePopUp) {
    Board({"B", "G", "B"});
    RecordingHud hud;
    Run();
    // Goes on past the run's end to catch a pop-up from a piece that is still bursting.
    scene.RunFor(2.0);
    EXPECT_TRUE(hud.popups.empty());
}

TEST(RewardEliminateHelpers, TopSlotAndEmptyColumnLists) {
    const auto at = [](int x, int y) { return std::make_shared<BubbleSlot>(SlotCoord{x, y}, engine::Vec2{}, 0); };
    const auto a = at(0, 1);
    // b and c share a coordinate but are separate objects, so comparing pointers shows which of
    // the two was returned.
    const auto b = at(0, 3);
    const auto c = at(0, 3);
    EXPECT_EQ(GameEliminate::FindTopSlotByColumnIdx({a, b, c}), b) << "the first of equal rows";
    EXPECT_EQ(GameEliminate::FindTopSlotByColumnIdx({b, a}), b);
    EXPECT_EQ(GameEliminate::FindTopSlotByColumnIdx({}), nullptr);
    EXPECT_TRUE(GameEliminate::CheckColumnListEmpty({}));
    EXPECT_TRUE(GameEliminate::CheckColumnListEmpty({{}, {}}));
    EXPECT_FALSE(GameEliminate::CheckColumnListEmpty({{}, {a}}));
}

}  // namespace
}  // namespace gemfall::test
