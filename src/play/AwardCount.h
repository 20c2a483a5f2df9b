#pragma once
// How many levels lie between two level awards, read from the remote
// configuration text that the native side hands over.
#include <string>

namespace gemfall {

// Levels between two awards when the configuration names none.
inline constexpr int DEFAULT_AWARD_COUNT = 3;

// "awardCount" of the configuration, a positive integer. An empty text or one without the member gives the
// default; anything else that is not such a number gives the default with a warning: a configuration the
// native side got wrong must not stop the game.
int AwardCountOf(const std::string& config);

}  // namespace gemfall
