/*
 * Smoke checks that completing a pending task resumes its awaiter within the same call, and that a
 * scene updates and counts just the components whose type overrides Update.
 */
#include <gtest/gtest.h>

#include "platform/async/Task.h"
#include "platform/core/Scene.h"

using namespace engine;

namespace {
struct Probe : Component {
    int* updates;
    explicit Probe(int* u) : updates(u) {}
    void Update() override { ++*updates; }
};
struct Quiet : Component {};

Task<int> AddOne(Task<int> t) { co_return (co_await t) + 1; }
}  // namespace

TEST(TaskSmoke, ResumesInsideCompletion) {
    auto p = MakePending<int>();
    auto t = AddOne(std::move(p.task));
    EXPECT_FALSE(t.IsDone());
    // AddOne is suspended on the pending task, so this call runs it to its co_return: 4 + 1 = 5.
    p.completer.SetResult(4);
    ASSERT_TRUE(t.IsDone());
    EXPECT_EQ(t.Result(), 5);
}

TEST(TaskSmoke, UpdateDetection) {
    static_assert(detail::OverridesUpdate<Probe>());
    static_assert(!detail::OverridesUpdate<Quiet>());
    Scene scene(std::make_unique<ManualClock>());
    int n = 0;
    auto node = Node::Create("a", scene.Root());
    node->AddComponent<Probe>(&n);
    node->AddComponent<Quiet>();
    scene.RunFrames(3);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(scene.UpdatingComponentCount(), 1u);
}
