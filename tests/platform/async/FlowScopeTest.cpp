// A scope's flows end with their owner: one that waits is destroyed at once,
// one that runs as its owner goes is destroyed at its next wait, and one that
// has ended is forgotten; a flow that never joined a scope runs on; whoever
// waits on an abandoned flow is abandoned too. A component's scope is
// abandoned when its node is destroyed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/FlowScope.h"
#include "platform/async/Task.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

using namespace engine;

namespace {

struct ScopedLocal {
    static inline int live = 0;
    ScopedLocal() { ++live; }
    ScopedLocal(const ScopedLocal&) = delete;
    ~ScopedLocal() { --live; }
};

// An owner's flow: joins `scope`, then waits twice, writing what it reaches.
Task<int> OwnedTwoWaits(FlowScope& scope, Task<> first, Task<> second, std::vector<std::string>* trace) {
    co_await scope;
    ScopedLocal local;
    trace->push_back("start");
    co_await first;
    trace->push_back("after first");
    co_await second;
    trace->push_back("after second");
    co_return 1;
}

Task<> Awaits(Task<int> inner, std::vector<std::string>* trace) {
    ScopedLocal local;
    co_await inner;
    trace->push_back("outer resumed");
}

}  // namespace

TEST(FlowScope, AbandoningDestroysAWaitingFlowWithoutResumingItAndItsWaiterFollows) {
    std::vector<std::string> trace;
    auto first = MakePending<>();
    auto second = MakePending<>();
    auto scope = std::make_unique<FlowScope>();
    Task<int> owned = OwnedTwoWaits(*scope, std::move(first.task), std::move(second.task), &trace);
    Task<> outer = Awaits(std::move(owned), &trace);
    EXPECT_EQ(scope->Count(), 1u);
    EXPECT_EQ(ScopedLocal::live, 2);

    scope->Abandon();
    EXPECT_FALSE(scope->IsOpen());
    EXPECT_EQ(scope->Count(), 0u);
    EXPECT_EQ(ScopedLocal::live, 0) << "both frames unwound";
    EXPECT_TRUE(outer.IsAbandoned());
    first.completer.SetResult();  // nobody waits any more
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
}

namespace {

// As OwnedTwoWaits, calling `midway` between its waits: the owner may go right there (a flow that destroys its
// own node does).
Task<> OwnedWithAGap(FlowScope& scope, Task<> first, std::function<void()> midway, Task<> second,
                     std::vector<std::string>* trace) {
    co_await scope;
    ScopedLocal local;
    co_await first;
    midway();
    trace->push_back("ran on after the owner went");
    co_await second;
    trace->push_back("after second");
}

}  // namespace

TEST(FlowScope, AFlowRunningAsItsScopeIsAbandonedEndsAtItsNextWait) {
    std::vector<std::string> trace;
    FlowScope scope;
    auto first = MakePending<>();
    auto second = MakePending<>();
    Task<> owned = OwnedWithAGap(
        scope, std::move(first.task), [&] { scope.Abandon(); }, std::move(second.task), &trace);
    first.completer.SetResult();
    EXPECT_EQ(ScopedLocal::live, 0) << "gone at its next wait";
    EXPECT_TRUE(owned.IsAbandoned());
    second.completer.SetResult();
    EXPECT_EQ(trace, std::vector<std::string>{"ran on after the owner went"});

    // A flow that joins a closed scope never runs past the join.
    trace.clear();
    auto third = MakePending<>();
    Task<int> late = OwnedTwoWaits(scope, std::move(third.task), CompletedTask(), &trace);
    EXPECT_TRUE(late.IsAbandoned());
    EXPECT_TRUE(trace.empty());
}

TEST(FlowScope, EndedFlowsLeaveTheScopeAndUnownedFlowsRunOn) {
    std::vector<std::string> trace;
    FlowScope scope;
    Task<int> ended = OwnedTwoWaits(scope, CompletedTask(), CompletedTask(), &trace);
    ASSERT_TRUE(ended.IsDone());
    EXPECT_EQ(scope.Count(), 0u);

    auto pending = MakePending<int>();
    Task<> unowned = Awaits(std::move(pending.task), &trace);
    scope.Abandon();
    pending.completer.SetResult(3);
    EXPECT_TRUE(unowned.IsDone());
    EXPECT_EQ(trace.back(), "outer resumed");
}

namespace {

class Sweeper : public Component {
public:
    Task<> Sweep(Task<> wait, std::vector<std::string>* trace) {
        co_await Flows();
        co_await wait;
        trace->push_back("swept " + std::to_string(sweeps++));  // reads the component
    }
    int sweeps = 0;
};

}  // namespace

TEST(FlowScope, AComponentsFlowsEndWithItsNode) {
    Scene scene;
    std::vector<std::string> trace;
    const auto node = Node::Create("Sweeper", scene.Root());
    const auto sweeper = node->AddComponent<Sweeper>();
    auto kept = MakePending<>();
    auto dropped = MakePending<>();
    Task<> done = sweeper->Sweep(std::move(kept.task), &trace);
    kept.completer.SetResult();
    ASSERT_TRUE(done.IsDone());

    Task<> cut = sweeper->Sweep(std::move(dropped.task), &trace);
    Node::DestroyImmediate(node);
    EXPECT_TRUE(cut.IsAbandoned());
    dropped.completer.SetResult();
    EXPECT_EQ(trace, std::vector<std::string>{"swept 0"});
}
