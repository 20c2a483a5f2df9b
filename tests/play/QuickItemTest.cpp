// Items pressed between quick taps: a hammer, a brush or a refresh started on
// a resting board, its target tapped, and more taps right after while its
// pieces still burst, fall and recolour. Once every piece rests the board must
// be as whole as after taps alone, and a board with no group left must have
// run its level's end once (no item is left to use or buy).
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "board/QuickTapFixture.h"
#include "platform/util/Random.h"
#include "play/GameItem.h"
#include "services/UserData.h"

namespace gemfall::test {
namespace {

class QuickItemTest : public QuickTapTest {
protected:
    void SetUp() override {
        QuickTapTest::SetUp();
        item = gameNode->GetComponent<GameItem>();
        ASSERT_TRUE(item);
    }
    void TearDown() override {
        engine::RandomService::UseClock();
        QuickTapTest::TearDown();
    }

    // One item on the resting board: started, its target tapped (and for the brush a colour chosen).
    void UseItem(std::mt19937& rng, std::ostringstream& log) {
        const int which = std::uniform_int_distribution<int>(0, 2)(rng);
        if (which == 0) {
            const SlotCoord at = PickTap(rng);
            log << "hammer" << at << " ";
            engine::Detach(item->UseItemHammer());
            TapSlot(at);
        } else if (which == 1) {
            const SlotCoord at = PickTap(rng);
            const auto colour = static_cast<BubbleType>(std::uniform_int_distribution<int>(0, 4)(rng));
            log << "brush" << at << "=" << ToInt(colour) << " ";
            engine::Detach(item->UseItemBrush());
            TapSlot(at);
            item->OnItemBrushSelectType(colour);
        } else {
            log << "refresh ";
            engine::Detach(item->UseItemRefresh());
        }
    }

    engine::Ref<GameItem> item;
};

TEST_F(QuickItemTest, ItemsAmongQuickTapsAlwaysLeaveAWholeBoard) {
    constexpr int kBoards = 30;
    int itemsUsed = 0;
    for (int b = 0; b < kBoards; ++b) {
        const unsigned seed = static_cast<unsigned>(7000 + b);
        std::mt19937 rng(seed);
        // The refresh's pairing too: a failing board repeats from its seed.
        engine::RandomService::Seed(seed);
        LayShown(RandomBoard(rng, 3 + b % 3, b % 4 * 2));
        // Nothing in hand and no stars: a board an item leaves without a group ends its level.
        UserData& record = UserData::Instance();
        record.SetStarNum(0);
        std::ostringstream log;
        bool whole = true;
        for (int burst = 0; burst < 40 && levelEnds == 0 && whole; ++burst) {
            record.SetBrushNum(0);
            record.SetHammerNum(0);
            record.SetRefreshNum(0);
            const std::string before = Rows();
            if (std::uniform_int_distribution<int>(0, 1)(rng) == 0) UseItem(rng, log);
            const int count = std::uniform_int_distribution<int>(0, 3)(rng);
            for (int t = 0; t < count; ++t) {
                const SlotCoord at = PickTap(rng);
                const int gap = std::uniform_int_distribution<int>(0, 30)(rng);
                log << at << "+" << gap << " ";
                TapSlot(at);
                scene.RunFrames(gap);
            }
            log << "| ";
            const bool settled = WaitIdle();
            // Counts start each burst at 0: an item the flow consumed reads -1.
            itemsUsed -= record.BrushNum() + record.HammerNum() + record.RefreshNum();
            const std::string broken = settled ? Broken() : "the board did not settle: " + Broken();
            whole = broken.empty();
            EXPECT_EQ(broken, "") << "seed " << seed << ", actions: " << log.str()
                                  << "\nthe board before the last burst: " << before;
            if (hint->CheckGameOver()) break;
        }
        if (!whole) return;  // one failing board tells the story
        EXPECT_EQ(levelEnds, 1) << "seed " << seed << ": the level never ended; actions: " << log.str();
    }
    EXPECT_GT(itemsUsed, kBoards) << "the items must have run, not been refused";
}

}  // namespace
}  // namespace gemfall::test
