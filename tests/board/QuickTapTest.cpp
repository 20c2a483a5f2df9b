// Quick taps: players tap the next group while earlier ones still burst and
// fall. Whatever the taps and their timing, once every piece rests the board
// must be whole: each live piece in exactly one slot, no hole under a piece,
// no empty column left of a filled one, the hint running again, and the
// level's end run once when no group is left.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "QuickTapFixture.h"

namespace gemfall::test {
namespace {

TEST_F(QuickTapTest, AGroupTappedWhileAnotherStillBurstsNeverLosesAPieceOrLeavesAGhost) {
    // Column 0 holds five blues under a green; the blues burst top first, one
    // ring each 0.2 s, and the top one is gone after its 0.6 s clip, while the
    // ripple still runs. The reds are tapped 0.3 s in and settle first; the
    // oranges keep the level going.
    LayShown({"G.........", "B.........", "B.........", "B.........", "B.........", "BRRR.OOO.."});
    TapSlot({0, 4});
    scene.RunFor(0.3);
    TapSlot({1, 0});
    ASSERT_TRUE(WaitIdle()) << "the board did not settle: " << Broken();
    EXPECT_EQ(Broken(), "");
    ASSERT_TRUE(PieceAt(0, 0));
    EXPECT_EQ(PieceAt(0, 0)->GetBubbleType(), BubbleType::GREEN);
}

TEST_F(QuickTapTest, TwoNeighbouringColumnsEmptiedByOverlappingTurnsBothClose) {
    // The greens empty column 4; six frames later the oranges empty column 5
    // while the first turn still bursts. Both gaps must close.
    LayShown({"......GOBB", "......OGBB", ".GO.G.OBOO", ".GGBG.OGGB", "BGGGGOOGBO", "BOOGGOGBOG"});
    TapSlot({2, 2});
    scene.RunFrames(6);
    TapSlot({5, 1});
    scene.RunFrames(3);
    ASSERT_TRUE(WaitIdle()) << "the board did not settle: " << Broken();
    EXPECT_EQ(Broken(), "");
}

TEST_F(QuickTapTest, PiecesThatFallAndSlideAtOnceEndInTheirSlots) {
    // The blues empty columns 4 and 5; the second tap's blues burst in column
    // 7 while the columns on the right slide left, so the pieces above them
    // fall and slide at the same time.
    LayShown({"GB.....GGB", "BB.....OBG", "BGG....GOB", "OOB.B..BGO", "GBOBB..BBO", "GOBBBBOOBB"});
    TapSlot({2, 0});
    scene.RunFrames(16);
    TapSlot({7, 2});
    scene.RunFrames(5);
    ASSERT_TRUE(WaitIdle()) << "the board did not settle: " << Broken();
    EXPECT_EQ(Broken(), "");
}

struct Mix {
    int colours;
    int emptyTopRows;
};

class QuickTapMixTest : public QuickTapTest, public ::testing::WithParamInterface<Mix> {};

TEST_P(QuickTapMixTest, RandomQuickTapsOnManyBoardsAlwaysLeaveAWholeBoard) {
    const Mix mix = GetParam();
    constexpr int kBoards = 40;
    for (int b = 0; b < kBoards; ++b) {
        const unsigned seed = static_cast<unsigned>(1000 * mix.colours + 100 * mix.emptyTopRows + b);
        std::mt19937 rng(seed);
        LayShown(RandomBoard(rng, mix.colours, mix.emptyTopRows));
        std::ostringstream taps;
        bool whole = true;
        for (int burst = 0; burst < 60 && levelEnds == 0 && whole; ++burst) {
            const std::string before = Rows();
            const int count = std::uniform_int_distribution<int>(1, 5)(rng);
            for (int t = 0; t < count; ++t) {
                const SlotCoord at = PickTap(rng);
                const int gap = std::uniform_int_distribution<int>(0, 40)(rng);
                taps << at << "+" << gap << " ";
                TapSlot(at);
                scene.RunFrames(gap);
            }
            taps << "| ";
            const bool settled = WaitIdle();
            const std::string broken = settled ? Broken() : "the board did not settle: " + Broken();
            whole = broken.empty();
            EXPECT_EQ(broken, "") << "seed " << seed << ", taps (slot+gap frames): " << taps.str()
                                  << "\nthe board before the last burst: " << before;
            if (hint->CheckGameOver()) break;
        }
        if (!whole) return;  // one failing board tells the story
        EXPECT_EQ(levelEnds, 1) << "seed " << seed << ": the level never ended; taps: " << taps.str();
    }
}

// Few colours give large groups and long ripples; empty top rows give short
// columns that empty fast, so column moves overlap more often.
INSTANTIATE_TEST_SUITE_P(Boards, QuickTapMixTest,
                         ::testing::Values(Mix{3, 0}, Mix{4, 0}, Mix{5, 0}, Mix{3, 5}, Mix{4, 3}, Mix{2, 6}, Mix{3, 7},
                                           Mix{3, 8}),
                         [](const ::testing::TestParamInfo<Mix>& paramInfo) {
                             return std::to_string(paramInfo.param.colours) + "Colours" +
                                    std::to_string(10 - paramInfo.param.emptyTopRows) + "Rows";
                         });

}  // namespace
}  // namespace gemfall::test
