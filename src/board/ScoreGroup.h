#pragma once
// One scored group of a level: its place among the level's groups, its size and colour, and whether it counted.
#include <cstdint>

#include "common/Types.h"

namespace gemfall {

struct ScoreGroup {
    std::int32_t groupIdx = 0;     // 0-based within the level
    std::int32_t bubbleCount = 0;  // pieces in the group
    BubbleType bubbleType = BubbleType::NONE;  // the colour that burst
    bool scored = true;                        // false in the tutorial: shown, but worth nothing

    // 5, 15, 25 ... per piece: 5 * n * n for n pieces.
    std::int32_t GetScore() const noexcept {
        std::int32_t sum = 0;
        for (std::int32_t i = 1; i <= bubbleCount; ++i) sum += 10 * i - 5;
        return sum;
    }
    bool operator==(const ScoreGroup&) const = default;
};

}  // namespace gemfall
