// One frame of 100 pieces each playing their burst clip: the heaviest moment
// of a level. Only the timeline and fragment work runs (no drawing).
#include <benchmark/benchmark.h>

#include <vector>

#include "anim/AniComponent.h"
#include "common/Types.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "piece/Bubble.h"

namespace {

void BM_HundredPiecesBursting(benchmark::State& state) {
    engine::Scene scene(std::make_unique<engine::ManualClock>(1.0 / 60.0));
    const auto prefab = engine::Prefab::Load("Prefabs/Bubble");
    std::vector<engine::Ref<gemfall::AniComponent>> players;
    for (int i = 0; i < 100; ++i) {
        auto piece = engine::Instantiate(prefab, scene.Root());
        piece->SetLocalPosition({static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10), 0});
        piece->GetComponent<gemfall::Bubble>()->LoadBubble(static_cast<gemfall::BubbleType>(i % 5));
        players.push_back(piece->GetComponent<gemfall::AniComponent>());
    }
    scene.RunFrame();
    auto restart = [&] {
        for (auto& p : players) p->Play("BubbleEliminateFrag", nullptr);
    };
    restart();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) {  // keep every piece mid-burst
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        scene.RunFrame();
    }
    state.counters["pieces"] = 100;
}
BENCHMARK(BM_HundredPiecesBursting)->Unit(benchmark::kMicrosecond);

}  // namespace
