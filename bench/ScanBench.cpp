// Group scans on boards of real pieces: one board-wide group scanned from a
// corner (the longest scan), and one tap's scan on a random board from each
// slot in turn (mostly small groups, so mostly the fixed cost of a scan).
// Counters give the cost per cell, so sizes compare directly.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "BoardBenchSupport.h"
#include "board/Game.h"
#include "piece/Bubble.h"
#include "platform/content/PrefabLoader.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/util/Json.h"
#include "platform/util/Random.h"

namespace {

using gemfall::Game;

using bench_support::Board;

// Built once per size: laying 10,000 pieces takes far longer than a scan.
Board& BoardOf(int side, bool oneColour) {
    static std::map<std::pair<int, bool>, std::unique_ptr<Board>> boards;
    auto& b = boards[{side, oneColour}];
    if (!b) {
        b = std::make_unique<Board>(side);
        if (oneColour) {
            engine::Json row = engine::Json::array();
            for (int x = 0; x < side; ++x) row.push_back(0);
            b->game->GuideGenBubbles(engine::Json(std::vector<engine::Json>(static_cast<size_t>(side), row)));
        } else {
            engine::RandomService::Seed(12345);
            b->game->GenBubbles();
            engine::RandomService::UseClock();
        }
    }
    return *b;
}

void SetPerCell(benchmark::State& state, double cellsPerIteration) {
    state.counters["cells"] = cellsPerIteration;
    state.counters["time_per_cell"] = benchmark::Counter(
        cellsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ScanBoardWideGroup(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Board& b = BoardOf(side, true);
    const auto start = b.game->GetSlotByCoord({0, 0});
    for (auto _ : state) {
        auto group = b.game->ScanGroupForSlot(start, nullptr);
        benchmark::DoNotOptimize(group);
    }
    SetPerCell(state, static_cast<double>(side) * side);
}
BENCHMARK(BM_ScanBoardWideGroup)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_ScanOneSlotOfARandomBoard(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Board& b = BoardOf(side, false);
    const auto& slots = b.game->Slots();
    size_t next = 0;
    size_t members = 0;
    for (auto _ : state) {
        auto group = b.game->ScanGroupForSlot(slots[next], nullptr);
        members += group ? group->size() : 0;
        benchmark::DoNotOptimize(group);
        if (++next == slots.size()) next = 0;
    }
    SetPerCell(state, static_cast<double>(side) * side);
    state.counters["members"] = benchmark::Counter(static_cast<double>(members), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScanOneSlotOfARandomBoard)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// Baseline: reading each piece's colour once, in slot order. What a scan of
// a large board costs beyond this is the scan's own.
void BM_ReadEveryPieceColour(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Board& b = BoardOf(side, true);
    for (auto _ : state) {
        int sum = 0;
        for (const auto& slot : b.game->Slots()) sum += static_cast<int>(slot->GetPiece()->GetBubbleType());
        benchmark::DoNotOptimize(sum);
    }
    SetPerCell(state, static_cast<double>(side) * side);
}
BENCHMARK(BM_ReadEveryPieceColour)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
