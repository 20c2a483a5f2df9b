/*
 * Holds the non-template parts of the task code: logging of unobserved errors and WhenAll for void
 * tasks.
 */
#include "platform/async/Task.h"

#include "platform/util/Log.h"

namespace engine {

namespace detail {
void LogUnobservedError(const std::exception_ptr& error) noexcept {
    // Building the text may throw, which would terminate the program in a noexcept function.
    try {
        log::Debug("[Task] a flow ended with an error nobody awaited: " + Error(error).FullText());
    } catch (...) {
    }
}
}  // namespace detail

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    return detail::JoinAll(std::move(tasks), detail::NoStore{});
}

}  // namespace engine
