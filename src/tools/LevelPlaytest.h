#pragma once
// Measures how hard the levels are: headless players tap real random boards
// with the game's own components, and the measured level gains (group points
// plus the end-of-level reward) give each level's share of passing games
// under a table of cumulative targets.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gemfall::tools {

enum class PlayerKind { Largest, Random };

struct PlaytestOptions {
    int samples = 200;          // level plays measured per board kind and player
    int games = 20000;          // resampled games per player for the pass shares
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

class LevelPlaytest {
public:
    explicit LevelPlaytest(PlaytestOptions options);

    // Real play: `samples` plays of each board kind for `player`.
    std::vector<GainSample> MeasureGains(PlayerKind player, const std::function<void(int done)>& progress = {});
    // For level n (1-based) the share of resampled games that pass it, i.e.
    // whose cumulative score met every target up to n.
    std::vector<double> PassShares(const std::vector<GainSample>& gains, const std::vector<int>& targets) const;

    static std::string Name(PlayerKind p);

private:
    PlaytestOptions options;
};

}  // namespace gemfall::tools
