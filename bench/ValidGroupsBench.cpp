// The whole valid-group search on boards of real pieces: a random board (what
// play sees), one board-wide group (fewest scans, longest one), and a two-colour
// checkerboard (no group at all: one scan per slot, the most scans there are).
// Counters give the cost per cell, so sizes compare directly.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "BoardBenchSupport.h"
#include "board/Game.h"
#include "board/GameHint.h"
#include "platform/content/PrefabLoader.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/util/Json.h"
#include "platform/util/Random.h"

namespace {

using gemfall::Game;
using gemfall::GameHint;

enum class Layout { Random, OneColour, Checkerboard };

using bench_support::Board;

engine::Json MapOf(int side, int (*colour)(int x, int y)) {
    engine::Json map = engine::Json::array();
    for (int y = 0; y < side; ++y) {
        engine::Json row = engine::Json::array();
        for (int x = 0; x < side; ++x) row.push_back(colour(x, y));
        map.push_back(std::move(row));
    }
    return map;
}

// Built once per size and layout: laying 10,000 pieces takes far longer than a search.
Board& BoardOf(int side, Layout layout) {
    static std::map<std::pair<int, Layout>, std::unique_ptr<Board>> boards;
    auto& b = boards[{side, layout}];
    if (!b) {
        b = std::make_unique<Board>(side);
        switch (layout) {
            case Layout::Random:
                engine::RandomService::Seed(12345);
                b->game->GenBubbles();
                engine::RandomService::UseClock();
                break;
            case Layout::OneColour:
                b->game->GuideGenBubbles(MapOf(side, [](int, int) { return 0; }));
                break;
            case Layout::Checkerboard:
                b->game->GuideGenBubbles(MapOf(side, [](int x, int y) { return (x + y) % 2; }));
                break;
        }
    }
    return *b;
}

void Search(benchmark::State& state, Layout layout) {
    const int side = static_cast<int>(state.range(0));
    Board& b = BoardOf(side, layout);
    std::size_t groups = 0;
    for (auto _ : state) {
        auto found = b.hint->getValidGroups();
        groups = found.size();
        benchmark::DoNotOptimize(found);
    }
    const double cells = static_cast<double>(side) * side;
    state.counters["groups"] = static_cast<double>(groups);
    state.counters["time_per_cell"] =
        benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ValidGroupsRandomBoard(benchmark::State& state) { Search(state, Layout::Random); }
void BM_ValidGroupsOneColour(benchmark::State& state) { Search(state, Layout::OneColour); }
void BM_ValidGroupsCheckerboard(benchmark::State& state) { Search(state, Layout::Checkerboard); }

BENCHMARK(BM_ValidGroupsRandomBoard)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValidGroupsOneColour)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValidGroupsCheckerboard)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
