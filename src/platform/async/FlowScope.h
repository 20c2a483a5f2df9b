#pragma once
// The flows an owner (a component) runs, abandoned when it goes: a flow that
// has awaited the scope is destroyed without resuming once the scope is
// abandoned, at once if it waits, else at its next wait, unwinding its
// locals; whoever waits on it is abandoned in turn. So no flow resumes into
// an owner that has been destroyed. A flow that must finish after its owner
// (a reward granted after its offer vanished) holds a strong reference to
// the owner instead, and is not the scope's; so does a flow that may destroy
// its own owner, which it would otherwise run on in after the owner's memory
// went, up to its next wait.
//
//   engine::Task<> Game::Sweep() {
//       co_await Flows();  // first: nothing runs between the call and this
//       ...
//   }
#include <memory>

#include "platform/async/Task.h"

namespace engine {

class FlowScope {
public:
    FlowScope() : state_(std::make_shared<detail::ScopeState>()) {}
    // Abandons what is left.
    ~FlowScope() { state_->Abandon(); }
    FlowScope(const FlowScope&) = delete;
    FlowScope& operator=(const FlowScope&) = delete;

    // The awaiting flow becomes the scope's; a closed scope abandons it there.
    detail::OwnAwaiter operator co_await() const noexcept { return {state_}; }

    // Closes the scope for good and abandons its flows (the owner's destruction).
    void Abandon() noexcept { state_->Abandon(); }
    bool IsOpen() const noexcept { return state_->open; }
    // Flows owned and not yet ended or abandoned.
    std::size_t Count() const noexcept { return state_->frames.size(); }

private:
    std::shared_ptr<detail::ScopeState> state_;
};

}  // namespace engine
