#pragma once
// Work handed to the main thread from any thread (answers of the native side,
// say). The scene runs what was posted at the start of its next frame, before
// the Early hooks, in posting order.
#include <cstddef>
#include <functional>

namespace engine {

class MainThreadQueue {
public:
    MainThreadQueue() = delete;

    // Any thread. `work` runs on the main thread during a later Drain.
    static void Post(std::function<void()> work);
    // Main thread. Runs everything posted before the call, in order; work
    // posted meanwhile (also by the work itself) waits for the next Drain. An
    // exception from one item is logged and the others still run. Returns how
    // many items ran.
    static std::size_t Drain();
    // Drops everything still waiting (tests, shutdown); any thread.
    static void Clear();
    static std::size_t PendingCount();
};

}  // namespace engine
