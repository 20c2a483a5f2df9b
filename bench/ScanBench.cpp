// Group scans on boards of real pieces: one board-wide group scanned from a
// corner, and the whole-board search that scans from every slot of a random
// board (what the valid-group search does). Counters give the cost per cell,
// so sizes compare directly.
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

void BM_ScanEverySlotOfARandomBoard(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Board& b = BoardOf(side, false);
    for (auto _ : state) {
        size_t largest = 0;
        for (const auto& slot : b.game->Slots()) {
            const auto group = b.game->ScanGroupForSlot(slot, nullptr);
            if (group && group->size() > largest) largest = group->size();
        }
        benchmark::DoNotOptimize(largest);
    }
    SetPerCell(state, static_cast<double>(side) * side);
}
BENCHMARK(BM_ScanEverySlotOfARandomBoard)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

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
