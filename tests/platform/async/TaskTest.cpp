// Ordering, errors, WhenAll and abandonment of the coroutine tasks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "platform/async/Task.h"
#include "platform/core/Scene.h"
#include "platform/util/Log.h"

using namespace engine;

namespace {

// Counts live instances, so a test can prove a frame's locals were destroyed.
struct Tracked {
    // Shared by the whole test program, so a frame leaked in one test also upsets the counts
    // expected by later ones.
    static inline int live = 0;
    Tracked() { ++live; }
    // A copy counts as a live instance too; without this its destructor would take the count below
    // the true number.
    Tracked(const Tracked&) { ++live; }
    ~Tracked() { --live; }
};

// Doubles the awaited value. The frame keeps only the raw `trace` pointer, so the vector must
// outlive the task.
Task<int> AwaitAndRecord(Task<int> inner, std::vector<std::string>* trace) {
    // Lives in the coroutine frame from before the suspension: Tracked::live is 1 while the flow
    // waits and falls back to 0 when the frame goes, whether by return, error or abandonment.
    Tracked local;
    trace->push_back("start");
    const int v = co_await inner;
    trace->push_back("resumed " + std::to_string(v));
    co_return v * 2;
}

// Puts a second frame on top of AwaitAndRecord, so a completion or error has to travel through two
// coroutines: 5 becomes 10 below and 11 here.
Task<int> Chain(Task<int> inner, std::vector<std::string>* trace) {
    const int v = co_await AwaitAndRecord(std::move(inner), trace);
    trace->push_back("outer " + std::to_string(v));
    co_return v + 1;
}

// Fails only once `inner` has completed, which lets a test decide when the error arises and drop
// the task before that.
Task<int> Throws(Task<int> inner) {
    co_await inner;
    throw std::runtime_error("boom");
}


}  // namespace

TEST(Task, StartsEagerlyAndResumesInsideTheCompletingCall) {
    std::vector<std::string> trace;
    auto p = MakePending<int>();
    auto t = Chain(std::move(p.task), &trace);
    // "start" is already there because the bodies ran up to the first unfinished await inside the
    // call to Chain.
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
    EXPECT_TRUE(t.IsPending());

    p.completer.SetResult(5);
    trace.push_back("after SetResult");
    // Both frames finish before SetResult returns, the inner one first, so their entries precede
    // the one the test adds after the call.
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "resumed 5", "outer 10", "after SetResult"}));
    ASSERT_TRUE(t.IsDone());
    EXPECT_EQ(t.Result(), 11);
    EXPECT_EQ(Tracked::live, 0);
}

TEST(Task, AwaitingAFinishedTaskDoesNotSuspend) {
    std::vector<std::string> trace;
    // The awaited task is finished from the start, so the flow runs straight through in this call:
    // 3 * 2 = 6, with no completer involved.
    auto t = AwaitAndRecord(FromResult(3), &trace);
    ASSERT_TRUE(t.IsDone());
    EXPECT_EQ(t.Result(), 6);
}

TEST(Task, ErrorReachesTheAwaiterAsTheSameObject) {
    std::vector<std::string> trace;
    auto p = MakePending<int>();
    auto t = Chain(std::move(p.task), &trace);
    // Kept in a variable so that the error coming out after two frames can be compared with the
    // one put in.
    const Error err = Error::From(std::runtime_error("advert failed"));
    p.completer.SetError(err);
    ASSERT_TRUE(t.IsFailed());
    EXPECT_EQ(t.GetError(), err);
    // Reading the result of a failed task rethrows the stored exception with its own type.
    EXPECT_THROW(t.Result(), std::runtime_error);
}

TEST(Task, UnawaitedErrorIsLoggedOnceItsResultIsDropped) {
    testing_support::LogCapture capture;
    {
        auto p = MakePending<int>();
        { auto dropped = Throws(std::move(p.task)); }
        // Dropping the handle did not end the coroutine: it still waits on p and has not thrown,
        // so there is nothing to log yet.
        EXPECT_TRUE(capture.all.empty());
        p.completer.SetResult(1);
    }
    ASSERT_EQ(capture.all.size(), 1u);
    EXPECT_NE(capture.Texts()[0].find("boom"), std::string::npos);
}

TEST(Task, AwaitedErrorIsNotLogged) {
    testing_support::LogCapture capture;
    {
        auto p = MakePending<int>();
        auto t = Throws(std::move(p.task));
        p.completer.SetResult(1);
        // Nothing awaits t here. Looking at the failure through the handle and taking its error
        // does the job of an await, so dropping t afterwards logs nothing.
        EXPECT_TRUE(t.IsFailed());
        (void)t.GetError();
    }
    EXPECT_TRUE(capture.all.empty());
}

TEST(Task, SecondCompletionIsIgnored) {
    auto p = MakePending<int>();
    // Copies of a completer share one result. The first completion wins, and later values or
    // errors are discarded without throwing.
    auto copy = p.completer;
    p.completer.SetResult(1);
    copy.SetResult(2);
    copy.SetError(Error::From(std::runtime_error("late")));
    EXPECT_EQ(p.task.Result(), 1);
}

TEST(TaskAbandonment, DroppingTheLastCompleterDestroysTheWaitingChainWithoutResuming) {
    std::vector<std::string> trace;
    // Declared outside the block so that the handle outlives both completers and can be asked for
    // its state afterwards.
    Task<int> outer;
    {
        auto p = MakePending<int>();
        outer = Chain(std::move(p.task), &trace);
        EXPECT_EQ(Tracked::live, 1);
        auto copy = p.completer;  // two parties can complete it
        // Cancel gives up this completer alone. The result can still arrive through `copy`, so the
        // waiting frames must stay.
        p.completer.Cancel();
        EXPECT_EQ(Tracked::live, 1) << "one completer is still held";
    }  // `copy` goes: nobody can complete the result any more
    EXPECT_EQ(Tracked::live, 0) << "the waiting frames' locals were destroyed";
    EXPECT_EQ(trace, std::vector<std::string>{"start"}) << "no frame resumed";
    EXPECT_TRUE(outer.IsAbandoned());
    // Abandonment is not a way of being done: there is no result to read.
    EXPECT_FALSE(outer.IsDone());
}

TEST(TaskAbandonment, AwaitingAnAlreadyAbandonedTaskDestroysTheAwaiter) {
    std::vector<std::string> trace;
    Task<int> abandoned;
    {
        auto p = MakePending<int>();
        abandoned = std::move(p.task);
    }
    ASSERT_TRUE(abandoned.IsAbandoned());
    // The awaiter runs as far as its co_await and is destroyed there, within this call. What comes
    // back is a handle to a flow that is already abandoned.
    auto t = AwaitAndRecord(std::move(abandoned), &trace);
    EXPECT_TRUE(t.IsAbandoned());
    EXPECT_EQ(Tracked::live, 0);
}

TEST(TaskAbandonment, ACallbackNeverCalledKeepsTheFlowWaiting) {
    std::vector<std::string> trace;
    auto p = MakePending<int>();
    // The lambda owns a completer of its own, so the task stays pending for as long as the
    // callback exists, called or not.
    std::function<void(int)> callback = [c = p.completer](int v) mutable { c.SetResult(v); };
    p.completer.Cancel();
    auto t = AwaitAndRecord(std::move(p.task), &trace);
    EXPECT_TRUE(t.IsPending());
    EXPECT_EQ(Tracked::live, 1);
    // Destroying the lambda releases the last completer, which frees the waiting frame within this
    // assignment.
    callback = nullptr;  // the owner replaces its callback
    EXPECT_TRUE(t.IsAbandoned());
    EXPECT_EQ(Tracked::live, 0);
}

TEST(WhenAll, CompletesInsideTheLastCompletionWithResultsInOrder) {
    auto a = MakePending<int>();
    auto b = MakePending<int>();
    std::vector<Task<int>> tasks;
    tasks.push_back(std::move(a.task));
    tasks.push_back(std::move(b.task));
    auto all = WhenAll(std::move(tasks));
    // Completed in the opposite order to the list, so the expected {1, 2} proves that results
    // follow list positions and not completion times.
    b.completer.SetResult(2);
    EXPECT_FALSE(all.IsDone());
    a.completer.SetResult(1);
    ASSERT_TRUE(all.IsDone());
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2}));
}

TEST(WhenAll, MixedTypesAndTheFirstErrorAfterAllFinish) {
    auto a = MakePending<void>();
    auto b = MakePending<int>();
    auto all = WhenAll(std::move(a.task), std::move(b.task));
    const Error err = Error::From(std::runtime_error("second failed"));
    // An error does not cut the wait short as abandonment does: the whole fails only when a has
    // finished as well, and then carries this error.
    b.completer.SetError(err);
    EXPECT_FALSE(all.IsDone()) << "waits for every task";
    a.completer.SetResult();
    ASSERT_TRUE(all.IsFailed());
    EXPECT_EQ(all.GetError(), err);
}

TEST(WhenAll, OneAbandonedTaskAbandonsTheWholeWait) {
    std::vector<std::string> trace;
    auto a = MakePending<int>();
    Task<int> outer;
    {
        auto b = MakePending<int>();
        std::vector<Task<int>> tasks;
        tasks.push_back(std::move(a.task));
        tasks.push_back(std::move(b.task));
        auto all = WhenAll(std::move(tasks));
        auto flow = [](Task<std::vector<int>> w, std::vector<std::string>* tr) -> Task<int> {
            Tracked local;
            auto r = co_await w;
            tr->push_back("resumed");
            co_return static_cast<int>(r.size());
        };
        outer = flow(std::move(all), &trace);
    }  // b's completer dropped
    // Even a normal completion of the other task cannot revive the flow once b can no longer
    // complete.
    a.completer.SetResult(1);
    EXPECT_TRUE(outer.IsAbandoned());
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(Tracked::live, 0);
}

// A merge awaiting many piece motions must learn at once that one motion will
// never report: it may not wait for the motions before it in the list.
TEST(WhenAll, AnAbandonedTaskAbandonsTheWaitAtOnceWhileEarlierOnesStillRun) {
    const auto waitOn = [](Task<void> w, std::vector<std::string>* tr) -> Task<int> {
        Tracked local;
        co_await w;
        tr->push_back("resumed");
        co_return 0;
    };
    // Runs both forms of WhenAll through the same checks; each `all` joins its two tasks into one
    // Task<void>.
    struct Case {
        const char* name;
        std::function<Task<void>(Task<int>, Task<void>)> all;
    };
    const std::vector<Case> cases = {
        {"a list",
         [](Task<int> a, Task<void> b) -> Task<void> {
             std::vector<Task<void>> tasks;
             // A list needs a single element type, so this coroutine turns the Task<int> into a
             // Task<void>. The closure is a temporary that dies with the statement while its
             // coroutine still waits, so it captures nothing and takes the task as a parameter,
             // which lives in the frame.
             tasks.push_back([](Task<int> t) -> Task<void> { co_await t; }(std::move(a)));
             tasks.push_back(std::move(b));
             return WhenAll(std::move(tasks));
         }},
        {"mixed types", [](Task<int> a, Task<void> b) { return WhenAll(std::move(a), std::move(b)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> trace;
        auto a = MakePending<int>();
        auto b = MakePending<void>();
        Task<int> outer = waitOn(c.all(std::move(a.task), std::move(b.task)), &trace);
        EXPECT_EQ(Tracked::live, 1);
        b.completer.Cancel();  // the later task can no longer complete; the earlier one still runs
        EXPECT_TRUE(outer.IsAbandoned());
        EXPECT_EQ(Tracked::live, 0) << "the waiting flow is gone at once";
        a.completer.SetResult(1);  // a late completion finds nobody
        EXPECT_TRUE(trace.empty());
    }
}
