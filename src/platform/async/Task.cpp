#include "platform/async/Task.h"

#include <algorithm>

#include "platform/util/Log.h"

namespace engine {

namespace detail {
void LogUnobservedError(const std::exception_ptr& error) noexcept {
    try {
        log::Debug("[Task] a flow ended with an error nobody awaited: " + Error(error).FullText());
    } catch (...) {
    }
}

void ScopeState::Remove(FrameLink* link) noexcept {
    if (const auto at = std::find(frames.begin(), frames.end(), link); at != frames.end()) frames.erase(at);
}

void ScopeState::Abandon() noexcept {
    open = false;
    // Destroying a frame abandons whoever waits on it, which may take other frames of this scope along: the
    // list is read again after each one.
    while (!frames.empty()) {
        FrameLink* link = frames.back();
        frames.pop_back();
        const auto awaited = link->awaiting.lock();
        if (awaited && awaited->waiter && awaited->waiter.address() == link->handle.address()) {
            awaited->waiter = {};
            link->handle.destroy();
        }
    }
}

}  // namespace detail

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    return detail::JoinAll(std::move(tasks), detail::NoStore{});
}

}  // namespace engine
