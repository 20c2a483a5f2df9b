// The playtest's resampled games: which level a game passes, and whether it
// starts a level with the target already behind it (the score carries over
// from level to level). Gains of one value per board kind make every game
// the same, so the shares are exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/LevelPlaytest.h"

namespace {

using gemfall::tools::GainSample;
using gemfall::tools::LevelPlaytest;
using gemfall::tools::LevelShares;
using gemfall::tools::PlaytestOptions;

constexpr int kGames = 400;

// Board kinds for levels 1, 2 and 3 on; each kind's plays all gain `gains`.
std::vector<GainSample> Kinds(const std::vector<std::vector<int>>& gains) {
    std::vector<GainSample> kinds;
    for (size_t k = 0; k < gains.size(); ++k) kinds.push_back({static_cast<int>(k) + 1, gains[k], {}, {}});
    return kinds;
}

std::vector<LevelShares> Resample(const std::vector<GainSample>& kinds, const std::vector<int>& targets) {
    PlaytestOptions options;
    options.games = kGames;
    return LevelPlaytest(options).Shares(kinds, targets);
}

struct Expected {
    double passed;
    double ahead;
    int reached;
};

struct Case {
    const char* name;
    std::vector<int> targets;  // gains are 1000, then 500, then 300 a level
    std::vector<Expected> levels;
};

TEST(LevelPlaytestShares, EveryGameTheSame) {
    const auto kinds = Kinds({{1000}, {500}, {300}});
    const std::vector<Case> cases = {
        // Level 2 starts at 1000 and level 3 at 1500.
        {"a target equal to the carried score is already reached",
         {500, 1000, 1500},
         {{1, 0, kGames}, {1, 1, kGames}, {1, 1, kGames}}},
        {"one above the carried score is not",
         {500, 1001, 1501},
         {{1, 0, kGames}, {1, 0, kGames}, {1, 0, kGames}}},
        // Level 3 ends at 1800 below 1900: every game stops there, none reaches level 4.
        {"a level nobody reaches has no share, not a division by zero",
         {500, 1400, 1900, 2000},
         {{1, 0, kGames}, {1, 0, kGames}, {0, 0, kGames}, {0, 0, 0}}},
        // A level missing from the table asks 0, which even the score before the first tap meets.
        {"the first level starts from nothing",
         {0, 1000},
         {{1, 1, kGames}, {1, 1, kGames}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shares = Resample(kinds, c.targets);
        ASSERT_EQ(shares.size(), c.levels.size());
        for (size_t at = 0; at < shares.size(); ++at) {
            SCOPED_TRACE("level " + std::to_string(at + 1));
            EXPECT_DOUBLE_EQ(shares[at].passed, c.levels[at].passed);
            EXPECT_DOUBLE_EQ(shares[at].ahead, c.levels[at].ahead);
            EXPECT_EQ(shares[at].reached, c.levels[at].reached);
        }
    }
}

// Level 1 gains 200 or 1000: the games that fail it never see level 2, so the
// share ahead there is of the survivors (all of them at 1000 >= 900), not of all games.
TEST(LevelPlaytestShares, AheadCountsOnlyTheGamesThatReachedTheLevel) {
    const auto shares = Resample(Kinds({{200, 1000}, {100}}), {500, 900, 1150});
    ASSERT_EQ(shares.size(), 3u);
    ASSERT_GT(shares[0].passed, 0.0);
    ASSERT_LT(shares[0].passed, 1.0) << "both gains should be drawn";
    EXPECT_EQ(shares[1].reached, static_cast<int>(shares[0].passed * kGames + 0.5));
    EXPECT_DOUBLE_EQ(shares[1].ahead, 1.0);
    EXPECT_DOUBLE_EQ(shares[1].passed, shares[0].passed);
    // Level 3 starts at 1100 below 1150 and ends at 1200: passed, not ahead.
    EXPECT_DOUBLE_EQ(shares[2].ahead, 0.0);
    EXPECT_DOUBLE_EQ(shares[2].passed, shares[0].passed);
}

}  // namespace
