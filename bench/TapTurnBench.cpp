// One tap turn's rule work on a full 10 x 10 board of real pieces: the scan,
// the scoring, the hanging marks, clearing the group's slots and both passes
// of the merge (which hand each moved piece its motion). The elimination
// clips and the motions themselves are animation, not rules, and are left out.
#include <benchmark/benchmark.h>

#include "BoardBenchSupport.h"
#include "board/GameEliminate.h"
#include "board/GameInput.h"
#include "board/GameMerge.h"
#include "board/GameScore.h"
#include "platform/util/Json.h"

namespace {

// Rows bottom first. The tapped group (blue, 13 pieces) is all of column 0
// and three pieces beside it, so both passes have work: pieces above fall in
// columns 1 and 2, and every column on the right slides one step left.
const char* const kBoard = R"([
  [0, 0, 0, 1, 2, 3, 4, 1, 2, 3],
  [0, 1, 0, 2, 3, 4, 1, 2, 3, 4],
  [0, 2, 3, 4, 1, 2, 3, 4, 1, 2],
  [0, 3, 4, 1, 2, 3, 4, 1, 2, 3],
  [0, 4, 1, 2, 3, 4, 1, 2, 3, 4],
  [0, 1, 2, 3, 4, 1, 2, 3, 4, 1],
  [0, 2, 3, 4, 1, 2, 3, 4, 1, 2],
  [0, 3, 4, 1, 2, 3, 4, 1, 2, 3],
  [0, 4, 1, 2, 3, 4, 1, 2, 3, 4],
  [0, 1, 2, 3, 4, 1, 2, 3, 4, 1]])";

void BM_TapTurnRules10x10(benchmark::State& state) {
    bench_support::Board board(10);
    const auto node = board.game->GetNode();
    const auto score = node->AddComponent<gemfall::GameScore>();
    const auto eliminate = node->AddComponent<gemfall::GameEliminate>();
    const auto merge = node->AddComponent<gemfall::GameMerge>();
    board.scene.RunFrame();
    const auto map = engine::Json::parse(kBoard);
    size_t groupSize = 0;
    for (auto _ : state) {
        state.PauseTiming();
        board.game->RemoveAllBubbles();
        board.game->GuideGenBubbles(map);
        state.ResumeTiming();

        const auto slot = board.game->GetSlotByCoord({0, 0});
        const auto group = board.game->ScanGroupForSlot(slot, &gemfall::GameInput::TapSelector);
        score->SetOneScoreGroup(*group);
        eliminate->MarkHangingBubble(*group);
        for (const auto& member : *group) member->SetBubble(nullptr);
        auto settled = merge->Merge();
        benchmark::DoNotOptimize(settled);
        groupSize = group->size();

        state.PauseTiming();
        score->Clear();
        state.ResumeTiming();
    }
    state.counters["group"] = static_cast<double>(groupSize);
}
// Laying the board again between iterations costs far more than the turn: a fixed count keeps the run short.
BENCHMARK(BM_TapTurnRules10x10)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
