// The whole valid-group search on boards of real pieces: a random board (what
// play sees), one board-wide group (fewest scans, longest one), and a two-colour
// checkerboard (no group at all: one scan per slot, the most scans there are).
// Counters give the cost per cell, so sizes compare directly. A small random
// board searched over and over is partly learnt by the branch predictor, so it
// looks cheaper per cell than a large one; the fresh-board case searches a
// different random board each time, as play does, about 25,000 cells in all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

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

void BM_ValidGroupsFreshRandomBoard(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    static std::map<int, std::vector<std::unique_ptr<Board>>> pools;
    auto& pool = pools[side];
    if (pool.empty()) {
        engine::RandomService::Seed(12345);
        for (int i = 0; i < std::max(1, 25'000 / (side * side)); ++i) {
            pool.push_back(std::make_unique<Board>(side));
            pool.back()->game->GenBubbles();
        }
        engine::RandomService::UseClock();
    }
    size_t next = 0;
    for (auto _ : state) {
        auto found = pool[next]->hint->getValidGroups();
        benchmark::DoNotOptimize(found);
        if (++next == pool.size()) next = 0;
    }
    state.counters["boards"] = static_cast<double>(pool.size());
    state.counters["time_per_cell"] = benchmark::Counter(static_cast<double>(side) * side,
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

void BM_ValidGroupsRandomBoard(benchmark::State& state) { Search(state, Layout::Random); }
void BM_ValidGroupsOneColour(benchmark::State& state) { Search(state, Layout::OneColour); }
void BM_ValidGroupsCheckerboard(benchmark::State& state) { Search(state, Layout::Checkerboard); }

BENCHMARK(BM_ValidGroupsRandomBoard)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValidGroupsFreshRandomBoard)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValidGroupsOneColour)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValidGroupsCheckerboard)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
