#pragma once
// Measures how hard the levels are: headless players tap real random boards
// with the game's own components, and the measured level gains (group points
// plus the end-of-level reward) give each level's share of passing games
// under a table of cumulative targets, and the share of games that start a
// level with its target already behind them (the score carries over, so a
// strong board can pass the next level before its first tap).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gemfall::tools {

enum class PlayerKind { Largest, Random };

struct PlaytestOptions {
    int samples = 200;          // level plays measured per board kind and player
    int games = 20000;          // resampled games per player for the level shares
    int levels = 200;           // levels a resampled game may reach
    std::uint64_t seed = 1;
    std::vector<PlayerKind> players{PlayerKind::Largest, PlayerKind::Random};
};

// Level plays of one board kind: the early levels each deal their own colour mix,
// every later level deals the same mix as the first one after them.
struct GainSample {
    int level = 0;  // the level dealt (1 .. lastEarly + 1)
    std::vector<int> gains;
    std::vector<int> taps;
    std::vector<int> leftovers;
};

// One measured level play: deal, tap until no valid group is left, let the
// reward run finish. Returns {gain, taps, leftover pieces}.
struct LevelPlay {
    int gain = 0;
    int taps = 0;
    int leftovers = 0;
};

// What the resampled games did at one level.
struct LevelShares {
    double passed = 0;  // share of all games that passed this level and every one before it
    double ahead = 0;   // of the games that reached it, the share whose score already met its target
    int reached = 0;    // games that reached it: `ahead`'s denominator
};

class LevelPlaytest {
public:
    explicit LevelPlaytest(PlaytestOptions options);

    // Real play: `samples` plays of each board kind for `player`.
    std::vector<GainSample> MeasureGains(PlayerKind player, const std::function<void(int done)>& progress = {});
    // For level n (1-based, entry n - 1): the share of resampled games that
    // pass it, i.e. whose cumulative score met every target up to n, and of
    // those that passed 1 .. n - 1 the share whose score met target n before
    // level n was dealt.
    std::vector<LevelShares> Shares(const std::vector<GainSample>& gains, const std::vector<int>& targets) const;

    static std::string Name(PlayerKind p);

private:
    PlaytestOptions options;
};

}  // namespace gemfall::tools
