// A score near the int limit, tapped through the real input path on the
// shipped game node: the tap's points and the level's reward stop at the
// limit instead of wrapping to a large negative score.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "TapTurnFixture.h"
#include "board/GameEliminate.h"

namespace gemfall::test {
namespace {

constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();

class ScoreAtTheLimitTest : public TapTurnFixture {
protected:
    void SetUp() override {
        TapTurnFixture::SetUp();
        input->SetLevelEndHandler([this] { ++levelEnds; });
    }
    int levelEnds = 0;
};

TEST_F(ScoreAtTheLimitTest, OneTapAndTheLevelsRewardStopAtTheIntLimit) {
    struct Case {
        const char* name;
        std::int32_t before;
        std::vector<std::string> board;  // top first; the tap is on the blue group at the bottom left
        std::int32_t after;
        int levelEnds;
    };
    const std::vector<Case> cases = {
        {"at the limit, a group of three", kMost, {"GGG.......", "BBB......."}, kMost, 0},
        {"ten below it", kMost - 10, {"GGG.......", "BBB......."}, kMost, 0},
        {"exactly up to it", kMost - 45, {"GGG.......", "BBB......."}, kMost, 0},
        {"one short of it", kMost - 46, {"GGG.......", "BBB......."}, kMost - 1, 0},
        {"a group of ten", kMost - 499, {"GGG.......", "BBBBBBBBBB"}, kMost, 0},
        // The last group: the reward of 2000 follows at once, there being no HUD to count it.
        {"the last group and the reward", kMost - 100, {"BBB......."}, kMost, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        levelEnds = 0;
        score->Clear();
        score->SetScore(c.before);
        Board(c.board);
        Touch(ScreenOf(0, 0));
        Settle(6.0);
        EXPECT_EQ(score->Score(), c.after);
        EXPECT_EQ(levelEnds, c.levelEnds);
        if (c.levelEnds == 1) {
            EXPECT_EQ(gameNode->GetComponent<GameEliminate>()->LastReward().transferred, 55)
                << "what fitted below the limit";
        }
    }
}

TEST_F(ScoreAtTheLimitTest, TheLevelNumberStopsAtTheIntLimit) {
    score->SetGameLevel(kMost);
    score->LevelUp();
    EXPECT_EQ(score->GameLevel(), kMost);
    EXPECT_EQ(score->TargetScore(), 0) << "no such level in the table";
}

}  // namespace
}  // namespace gemfall::test
