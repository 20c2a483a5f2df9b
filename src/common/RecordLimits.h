#pragma once
// The ranges a number read from the player's files is brought into on load.
// Each bound lies far past anything play reaches, and close enough to the
// integer limits' inside that the game's own sums on a value at its bound
// cannot overflow: a level's points added to the score, a level's stars to
// the star count, a revive's price.
#include <cstdint>
#include <limits>

namespace gemfall {

struct RecordLimits {
    // The board of Prefabs/Game: 10 x 10 cells.
    static constexpr std::int32_t kBoardCells = 100;
    // The most one level pays (GameScore, ScoreGroup, TemplateAddInfo): every cell in one group, 5 n^2 points;
    // the revive bonus of 100 for each group of ten or more; and the larger start-of-level reward, 2500.
    static constexpr std::int32_t kMaxLevelPoints = 5 * kBoardCells * kBoardCells + kBoardCells / 10 * 100 + 2500;

    // The shipped level table (Config/GameLevel) ends at level 200 with a target of 225,335; past it every level
    // passes at once. Ten thousand levels is far beyond any game and keeps the end panel's stars (one per level)
    // and the level's number in every sum small.
    static constexpr std::int32_t kMaxGameLevel = 10'000;
    // What kMaxGameLevel levels can pay at most; a level's points on top of it still fit an int32.
    static constexpr std::int32_t kMaxScore = kMaxGameLevel * kMaxLevelPoints;
    static_assert(kMaxScore <= std::numeric_limits<std::int32_t>::max() - kMaxLevelPoints);

    // Revives of one game (one per lost level at most). A paid revive costs 10 + 2 (n - 1) stars, so at the
    // bound a price is two million stars: the count is past any game and the price far from overflowing.
    static constexpr std::int32_t kMaxReviveCount = 1'000'000;

    // Days of the sign-in ladder: signInCount is 0..kSignInDays - 1.
    static constexpr std::int32_t kSignInDays = 7;

    // Saved moments are UTC file times from 1601-01-01 (0, a new record's "never") to the end of 9999-12-31.
    static constexpr std::int64_t kFirstFileTime = 0;
    static constexpr std::int64_t kLastFileTime = 2'650'467'743'999'999'999;
};

}  // namespace gemfall
