// One emission of an event to ten subscribed handlers.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "services/Events.h"

namespace {

struct Listener {
    int calls = 0;
    void OnEvent(gemfall::EventArgs* /*args*/) { benchmark::DoNotOptimize(++calls); }
};

void BM_EmitToTenHandlers(benchmark::State& state) {
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < 10; ++i) {
        listeners.push_back(std::make_unique<Listener>());
        // The handler is built from the listener's address, so listeners live on the heap: growth
        // of the vector moves only the pointers.
        gemfall::Events::On("eventBench", gemfall::EventFunc::Of(listeners.back().get(), &Listener::OnEvent));
    }
    gemfall::EventArgs args;
    for (auto _ : state) gemfall::Events::Emit("eventBench", &args);
    // Unsubscribes before the listeners are freed. The benchmark function is run several times,
    // and leftover handlers would add to the ten.
    for (auto& l : listeners) gemfall::Events::Off("eventBench", gemfall::EventFunc::Of(l.get(), &Listener::OnEvent));
}
BENCHMARK(BM_EmitToTenHandlers);

}  // namespace
