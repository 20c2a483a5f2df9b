/*
 * Keeps one mutex-guarded list of closures that threads add to and Drain takes whole. Drain and
 * Clear only swap the list out under the lock, so posting threads never wait for the work itself.
 */
#include "platform/core/MainThreadQueue.h"

#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "platform/util/Log.h"

namespace engine {

namespace {
struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> items;
};

Queue& TheQueue() {
    // Built on first use, so a post made during static initialisation finds a ready queue.
    static Queue queue;
    return queue;
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    // An empty function would throw when Drain called it.
    if (!work) return;
    Queue& q = TheQueue();
    const std::lock_guard lock(q.mutex);
    q.items.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
    Queue& q = TheQueue();
    std::deque<std::function<void()>> batch;
    {
        const std::lock_guard lock(q.mutex);
        batch.swap(q.items);
    }
    // Run outside the lock: the work may post more.
    for (auto& work : batch) {
        // Caught per item, so one failure does not lose the rest of the batch.
        try {
            work();
        } catch (const std::exception& e) {
            log::Error(std::string("work posted to the main thread failed: ") + e.what());
        } catch (...) {
            log::Error("work posted to the main thread failed with an unknown exception");
        }
    }
    // Items that threw are counted too.
    return batch.size();
}

void MainThreadQueue::Clear() {
    std::deque<std::function<void()>> dropped;
    Queue& q = TheQueue();
    {
        const std::lock_guard lock(q.mutex);
        dropped.swap(q.items);
    }
    // Destroyed outside the lock: a closure's captures may post in their destructors.
}

std::size_t MainThreadQueue::PendingCount() {
    Queue& q = TheQueue();
    const std::lock_guard lock(q.mutex);
    return q.items.size();
}

}  // namespace engine
