#pragma once
// Coroutine tasks for the game's asynchronous flows.
//
// - A Task starts eagerly: calling the coroutine runs it up to its first wait.
// - A waiting flow resumes synchronously inside the call that completes what
//   it waits for (Completer::SetResult / SetError, or the awaited task's end).
// - Ownership: a suspended coroutine frame is owned by the result it waits
//   on, never by Task objects. A result keeps two counts: who can still
//   complete it (Completers, and the coroutine that will produce it) and who
//   still looks at it (Task objects, through shared_ptr). When the first count
//   reaches zero before completion the result is abandoned: its waiting frame
//   is destroyed without resuming, which unwinds the frame's locals and
//   releases the frame's own result, so whoever waits on that follows.
// - An error that ends a flow is rethrown to whoever awaits it; if nobody ever
//   looks at it, it is written to the debug log when the result is freed.
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/async/Error.h"
#include "platform/util/Compat.h"

namespace engine {

template <class T = void>
class Task;
template <class T = void>
class Completer;

namespace detail {

void LogUnobservedError(const std::exception_ptr& error) noexcept;

struct ResultStateBase {
    int completers = 0;
    bool done = false;
    bool abandoned = false;
    bool errorObserved = false;
    std::exception_ptr error;
    co::coroutine_handle<> waiter;  // owned while set

    ResultStateBase() = default;
    ResultStateBase(const ResultStateBase&) = delete;
    ResultStateBase& operator=(const ResultStateBase&) = delete;
    ~ResultStateBase() {
        if (error && !errorObserved) LogUnobservedError(error);
    }

    bool Pending() const noexcept { return !done && !abandoned; }
    void AddCompleter() noexcept { ++completers; }
    // The caller keeps the state alive across this call.
    void ReleaseCompleter() noexcept {
        if (--completers == 0 && Pending()) Abandon();
    }
    void Abandon() noexcept {
        abandoned = true;
        if (auto h = std::exchange(waiter, {})) h.destroy();
    }
    // The caller keeps the state alive across this call.
    void Finish() {
        done = true;
        if (auto h = std::exchange(waiter, {})) h.resume();
    }
    void Fail(std::exception_ptr e) {
        error = std::move(e);
        Finish();
    }
};

template <class T>
struct ResultState : ResultStateBase {
    std::optional<T> value;
    void Succeed(T v) {
        value.emplace(std::move(v));
        Finish();
    }
    T Take() {
        errorObserved = true;
        if (error) std::rethrow_exception(error);
        return *value;
    }
};

template <>
struct ResultState<void> : ResultStateBase {
    void Succeed() { Finish(); }
    void Take() {
        errorObserved = true;
        if (error) std::rethrow_exception(error);
    }
};

struct FrameLink;

// The flows one owner has made its own (FlowScope): open while the owner lives.
struct ScopeState {
    bool open = true;
    std::vector<FrameLink*> frames;  // not owning: each link leaves when its frame goes

    void Remove(FrameLink* link) noexcept;
    // Closes the scope and destroys each of its frames that waits; a frame running now is destroyed at its
    // next wait.
    void Abandon() noexcept;
};

// What a task's frame tells its scope: which frame it is and what it waits on.
struct FrameLink {
    co::coroutine_handle<> handle;
    std::shared_ptr<ScopeState> scope;  // none until the flow is owned
    std::weak_ptr<ResultStateBase> awaiting;

    FrameLink() = default;
    FrameLink(const FrameLink&) = delete;
    FrameLink& operator=(const FrameLink&) = delete;
    ~FrameLink() {
        if (scope) scope->Remove(this);
    }
};

template <class T>
struct TaskAwaiter {
    std::shared_ptr<ResultState<T>> state;

    bool await_ready() const noexcept { return state->done; }
    template <class P>
    bool await_suspend(co::coroutine_handle<P> h) {
        auto keep = state;  // this awaiter lives in the frame we may destroy
        if constexpr (requires { h.promise().link; }) {
            FrameLink& link = h.promise().link;
            // An owned flow whose owner is gone never waits again: it is abandoned here.
            if (link.scope && !link.scope->open) {
                h.destroy();
                return true;
            }
            link.awaiting = keep;
        }
        if (keep->abandoned) {
            h.destroy();
            return true;
        }
        if (keep->waiter) throw InvalidOperationError("a task can have only one waiting flow");
        keep->waiter = h;
        return true;
    }
    T await_resume() { return state->Take(); }
};

// `co_await scope` (FlowScope): the awaiting flow belongs to the scope from here on. A closed scope abandons it
// at once.
struct OwnAwaiter {
    std::shared_ptr<ScopeState> scope;

    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(co::coroutine_handle<P> h) {
        FrameLink& link = h.promise().link;
        if (link.scope) return false;  // owned already
        link.handle = h;
        link.scope = scope;
        scope->frames.push_back(&link);
        if (scope->open) return false;
        h.destroy();
        return true;
    }
    void await_resume() const noexcept {}
};

template <class T>
struct PromiseBase {
    std::shared_ptr<ResultState<T>> state = std::make_shared<ResultState<T>>();
    FrameLink link;

    PromiseBase() { state->AddCompleter(); }
    ~PromiseBase() {
        auto keep = state;
        keep->ReleaseCompleter();
    }

    co::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        void await_suspend(co::coroutine_handle<P> h) noexcept {
            // Done before the frame goes, so releasing the frame's own
            // completer does not count as abandonment.
            auto keep = h.promise().state;
            keep->done = true;
            auto waiter = std::exchange(keep->waiter, {});
            h.destroy();
            // A waiter that throws while resuming has nowhere to report to.
            try {
                if (waiter) waiter.resume();
            } catch (...) {
                LogUnobservedError(std::current_exception());
            }
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { state->error = std::current_exception(); }
};

}  // namespace detail

// The read side of an asynchronous result. Move-only; dropping a Task does not
// stop the flow that produces it.
template <class T>
class [[nodiscard]] Task {
public:
    using value_type = T;

    struct promise_type : detail::PromiseBase<T> {
        Task get_return_object() { return Task(this->state); }
        template <class U>
        void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
        }
    };

    Task() = default;
    explicit Task(std::shared_ptr<detail::ResultState<T>> s) : state_(std::move(s)) {}
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    bool IsValid() const noexcept { return static_cast<bool>(state_); }
    bool IsDone() const noexcept { return state_ && state_->done; }
    bool IsFailed() const noexcept { return IsDone() && state_->error; }
    bool IsAbandoned() const noexcept { return state_ && state_->abandoned; }
    bool IsPending() const noexcept { return state_ && state_->Pending(); }
    // The error of a failed task (marks it as seen).
    Error GetError() const {
        if (!IsFailed()) return {};
        state_->errorObserved = true;
        return Error(state_->error);
    }
    // The result of a finished task; rethrows its error.
    T Result() const {
        if (!IsDone()) throw InvalidOperationError("the task has not finished");
        return state_->Take();
    }

    detail::TaskAwaiter<T> operator co_await() && { return {state_}; }
    detail::TaskAwaiter<T> operator co_await() & { return {state_}; }

private:
    std::shared_ptr<detail::ResultState<T>> state_;
};

template <>
struct Task<void>::promise_type : detail::PromiseBase<void> {
    Task get_return_object() { return Task(this->state); }
    void return_void() noexcept {}
};

// The write side of a pending result. Copyable: every copy counts as one more
// party that can still complete it. When the last copy goes away before the
// result is set, the result is abandoned (see above). Setting it twice is a
// no-op.
template <class T>
class Completer {
public:
    Completer() = default;
    explicit Completer(std::shared_ptr<detail::ResultState<T>> s) : state_(std::move(s)) {
        if (state_) state_->AddCompleter();
    }
    Completer(const Completer& o) : Completer(o.state_) {}
    Completer(Completer&& o) noexcept : state_(std::move(o.state_)) {}
    Completer& operator=(Completer o) noexcept {
        std::swap(state_, o.state_);
        return *this;
    }
    ~Completer() { Cancel(); }

    bool IsPending() const noexcept { return state_ && state_->Pending(); }

    // Completes the result; a waiting flow resumes inside this call.
    template <class... U>
    void SetResult(U&&... v) {
        auto keep = state_;
        if (keep && keep->Pending()) keep->Succeed(std::forward<U>(v)...);
    }
    void SetError(const Error& e) {
        auto keep = state_;
        if (keep && keep->Pending()) keep->Fail(e ? e.Ptr() : std::make_exception_ptr(std::runtime_error("error")));
    }
    // Gives up this party's ability to complete the result.
    void Cancel() noexcept {
        if (auto keep = std::move(state_)) keep->ReleaseCompleter();
    }

private:
    std::shared_ptr<detail::ResultState<T>> state_;
};

// Lets a flow run on with nobody awaiting it: it ends by itself (or is
// abandoned), and an error that ends it goes to the debug log.
template <class T>
void Detach(Task<T>&& task) {
    Task<T> dropped = std::move(task);
}

template <class T>
struct Pending {
    Task<T> task;
    Completer<T> completer;
};

// A result to be completed by hand: the task to await and its completer.
template <class T = void>
Pending<T> MakePending() {
    auto state = std::make_shared<detail::ResultState<T>>();
    Completer<T> completer(state);
    return {Task<T>(std::move(state)), std::move(completer)};
}

// Tasks that are already finished.
template <class T>
Task<T> FromResult(T value) {
    auto p = MakePending<T>();
    p.completer.SetResult(std::move(value));
    return std::move(p.task);
}
inline Task<void> CompletedTask() {
    auto p = MakePending<void>();
    p.completer.SetResult();
    return std::move(p.task);
}
template <class T = void>
Task<T> FromError(Error e) {
    auto p = MakePending<T>();
    p.completer.SetError(e);
    return std::move(p.task);
}

namespace detail {

// What the watchers of one WhenAll share: the tasks still running, the wait's
// only completer, and each task's error by its place.
struct JoinState {
    std::size_t remaining = 0;
    Completer<void> done;
    std::vector<std::exception_ptr> errors;
};

// Cancels the wait when the watcher's frame goes before its task finished,
// that is when the task was abandoned: the wait is abandoned at once, not
// when the tasks before it in the list end.
struct JoinGuard {
    std::shared_ptr<JoinState> join;
    bool finished = false;
    ~JoinGuard() {
        if (!finished) join->done.Cancel();
    }
};

template <class T, class Store>
Task<void> WatchJoin(Task<T> task, std::shared_ptr<JoinState> join, std::size_t index, Store store) {
    JoinGuard guard{join};
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            store(index, co_await task);
        }
    } catch (...) {
        join->errors[index] = std::current_exception();
    }
    guard.finished = true;
    if (--join->remaining == 0) {
        auto done = join->done;  // the resumed flow may free the join's last other holder
        done.SetResult();
    }
}

// Every task watched side by side; completes inside the completion of the
// last one, then rethrows the first error in list order.
template <class T, class Store>
Task<void> JoinAll(std::vector<Task<T>> tasks, Store store) {
    auto join = std::make_shared<JoinState>();
    auto pending = MakePending<void>();
    join->done = std::move(pending.completer);
    join->remaining = tasks.size();
    join->errors.resize(tasks.size());
    if (tasks.empty()) join->done.SetResult();
    for (std::size_t i = 0; i < tasks.size(); ++i) Detach(WatchJoin(std::move(tasks[i]), join, i, store));
    Task<void> all = std::move(pending.task);
    co_await std::move(all);
    for (const auto& e : join->errors)
        if (e) std::rethrow_exception(e);
}

struct NoStore {
    template <class V>
    void operator()(std::size_t, V&&) const noexcept {}
};

template <class T>
Task<void> Discard(Task<T> task) {
    co_await task;
}

}  // namespace detail

// Waits for every task; resumes inside the completion of the last one. The
// first error (in argument order) ends the wait once all have finished; if
// one of them is abandoned, so is the whole wait, at once.
template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    auto results = std::make_shared<std::vector<std::optional<T>>>(tasks.size());
    // Named, not a temporary of the co_await: g++ 12 mishandles temporaries of a wait whose frame is destroyed.
    Task<void> joined = detail::JoinAll(
        std::move(tasks), [results](std::size_t i, T value) { (*results)[i].emplace(std::move(value)); });
    co_await std::move(joined);
    std::vector<T> out;
    out.reserve(results->size());
    for (auto& r : *results) out.push_back(std::move(*r));
    co_return out;
}

Task<void> WhenAll(std::vector<Task<void>> tasks);

// Tasks of mixed types side by side; their results are dropped.
template <class... Ts>
    requires(sizeof...(Ts) > 1)
Task<void> WhenAll(Task<Ts>... tasks) {
    std::vector<Task<void>> all;
    all.reserve(sizeof...(Ts));
    (all.push_back(detail::Discard(std::move(tasks))), ...);
    return WhenAll(std::move(all));
}

}  // namespace engine
