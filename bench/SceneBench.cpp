// One frame of an idle scene, and the cost of awaiting a finished task.
#include <benchmark/benchmark.h>

#include "platform/async/Task.h"
#include "platform/core/Scene.h"

using namespace engine;

namespace {

struct Ticker : Component {
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};
struct Idle : Component {};

// 1,000 nodes in a shallow tree (10 groups of 100), five components each.
void BuildScene(Scene& scene, int updatingPerNode) {
    for (int g = 0; g < 10; ++g) {
        auto group = Node::Create("group" + std::to_string(g), scene.Root());
        for (int i = 0; i < 100; ++i) {
            auto n = Node::Create("n" + std::to_string(i), group);
            for (int c = 0; c < 5; ++c) {
                if (c < updatingPerNode)
                    n->AddComponent<Ticker>();
                else
                    n->AddComponent<Idle>();
            }
        }
    }
}

void BM_IdleFrame(benchmark::State& state) {
    Scene scene(std::make_unique<ManualClock>());
    BuildScene(scene, static_cast<int>(state.range(0)));
    scene.RunFrame();  // first frame runs every Start
    for (auto _ : state) scene.RunFrame();
    state.counters["updating"] = static_cast<double>(scene.UpdatingComponentCount());
}
// 0, 1 or all 5 of each node's components override Update.
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

Task<int> AwaitReady(Task<int>& t) { co_return co_await t; }

void BM_AwaitCompletedTask(benchmark::State& state) {
    auto done = FromResult(7);
    for (auto _ : state) {
        auto t = AwaitReady(done);
        benchmark::DoNotOptimize(t.Result());
    }
}
BENCHMARK(BM_AwaitCompletedTask);

void BM_CompletePendingAndResume(benchmark::State& state) {
    for (auto _ : state) {
        auto p = MakePending<int>();
        auto t = AwaitReady(p.task);
        p.completer.SetResult(1);
        benchmark::DoNotOptimize(t.Result());
    }
}
BENCHMARK(BM_CompletePendingAndResume);

}  // namespace
