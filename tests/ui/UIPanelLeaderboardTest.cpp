// The desktop leaderboard view's rows: best first, the later of equal scores
// first, dates in UTC, and one mark on the best score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/UIPanelLeaderboard.h"

namespace gemfall::test {
namespace {

// 2026-12-20, -22 and -24 at 12:00 UTC, and 23:30 UTC on the 24th (already the 25th in UTC+8).
constexpr std::int64_t kDec20 = 134422416000000000;
constexpr std::int64_t kDec22 = 134424144000000000;
constexpr std::int64_t kDec24 = 134425872000000000;
constexpr std::int64_t kDec24Late = kDec24 + 115LL * 3'600'000'000;  // + 11.5 h

TEST(UIPanelLeaderboardRows, BestFirstWithDatesAndOneMarkOnTheBest) {
    LocalLeaderboard::Board board;
    board.best = 5230;
    board.recent = {{1200, kDec20}, {5230, kDec22}, {3100, kDec24}, {5230, kDec24Late}};
    const auto rows = UIPanelLeaderboard::RowsOf(board);
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::string> shown;
    for (const auto& r : rows)
        shown.push_back(std::to_string(r.rank) + " " + std::to_string(r.score) + " " + r.date + (r.mine ? " *" : ""));
    EXPECT_EQ(shown, (std::vector<std::string>{"1 5230 2026-12-24 *", "2 5230 2026-12-22", "3 3100 2026-12-24",
                                               "4 1200 2026-12-20"}));
}

TEST(UIPanelLeaderboardRows, AnEmptyBoardHasNoRows) {
    EXPECT_TRUE(UIPanelLeaderboard::RowsOf({}).empty());
}

}  // namespace
}  // namespace gemfall::test
