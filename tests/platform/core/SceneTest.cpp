// The node tree, component notifications, destruction and single instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/core/Scene.h"
#include "platform/core/SingleInstance.h"
#include "platform/time/Time.h"

using namespace engine;

namespace {

// Shared by the Recorders of the running test and cleared in SetUp, so entries appear in call
// order across components.
std::vector<std::string> g_trace;

// Logs its notifications under a tag. Start and Update add the frame number, so the traces show in
// which frame each ran as well as the order.
struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t = "") : tag(std::move(t)) {}
    void Awake() override { g_trace.push_back(tag + ".Awake"); }
    void Start() override { g_trace.push_back(tag + ".Start@" + std::to_string(Time::FrameCount())); }
    void Update() override { g_trace.push_back(tag + ".Update@" + std::to_string(Time::FrameCount())); }
    void OnDestroy() override { g_trace.push_back(tag + ".OnDestroy"); }
};

struct Board : SingleInstance<Board> {};

// Starts a flow that outlives its component.
struct Starter : Component {
    Task<void> flow;
    // self is taken by value, so the coroutine holds its own reference and the component's memory
    // stays valid after its node is destroyed. sawNone is a bare pointer and must outlive the
    // flow.
    static Task<void> Run(Ref<Starter> self, Task<void> wait, bool* sawNone) {
        co_await wait;
        *sawNone = !self && self == nullptr && !self->GetNode();
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace.clear(); }
    // Each frame moves the clock by 0.1 s; the expected frame numbers in the delay and RunFor
    // tests follow from this step.
    Scene scene{std::make_unique<ManualClock>(0.1)};
};

}  // namespace

TEST_F(SceneTest, NotificationsRunInTheirFrames) {
    auto n = Node::Create("n", scene.Root());
    n->AddComponent<Recorder>("a");
    EXPECT_EQ(g_trace, std::vector<std::string>{"a.Awake"}) << "created within AddComponent";
    scene.RunFrame();
    scene.RunFrame();
    // Frames count from 1, and the first one runs both Start and Update. The second runs only
    // Update.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.Start@1", "a.Update@1", "a.Update@2"}));
}

TEST_F(SceneTest, ComponentMadeDuringAnUpdateStartsOnTheNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Without this guard a new Recorder would be added in each frame and the trace would
            // keep growing.
            if (done) return;
            done = true;
            GetNode()->AddComponent<Recorder>("late");
        }
    };
    auto n = Node::Create("n", scene.Root());
    n->AddComponent<Spawner>();
    scene.RunFrame();
    // The Recorder wakes inside AddComponent during frame 1, but its Start and first Update wait
    // for frame 2.
    EXPECT_EQ(g_trace, std::vector<std::string>{"late.Awake"});
    scene.RunFrame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"late.Awake", "late.Start@2", "late.Update@2"}));
}

TEST_F(SceneTest, InactiveNodesWaitForActivation) {
    auto parent = Node::Create("p", scene.Root());
    parent->SetActive(false);
    auto child = Node::Create("c", parent);
    child->AddComponent<Recorder>("c");
    scene.RunFrame();
    EXPECT_TRUE(g_trace.empty());
    // ActiveSelf is the node's own switch; ActiveInHierarchy also needs its ancestors to be
    // active.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    // Activation wakes the component at once, with no frame in between.
    EXPECT_EQ(g_trace, std::vector<std::string>{"c.Awake"});
    scene.RunFrame();
    parent->SetActive(false);
    scene.RunFrame();
    // Frame 1 passed while the parent was hidden, so Start comes in frame 2. Frame 3 runs with the
    // parent hidden again and adds nothing.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c.Awake", "c.Start@2", "c.Update@2"})) << "no update while hidden";
}

TEST_F(SceneTest, DetachedNodesAreNotInTheScene) {
    auto loose = Node::Create("loose");
    loose->AddComponent<Recorder>("t");
    EXPECT_FALSE(loose->ActiveInHierarchy());
    EXPECT_TRUE(g_trace.empty()) << "a template never wakes";
    // Joining the tree of a scene is what wakes the component, again without waiting for a frame.
    loose->SetParent(scene.Root());
    EXPECT_EQ(g_trace, std::vector<std::string>{"t.Awake"});
}

TEST_F(SceneTest, DeferredDestructionHappensAtTheEndOfTheFrame) {
    auto n = Node::Create("n", scene.Root());
    auto child = Node::Create("child", n);
    child->AddComponent<Recorder>("c");
    scene.RunFrame();
    g_trace.clear();
    Node::Destroy(n);
    EXPECT_TRUE(n) << "still present until the frame ends";
    EXPECT_EQ(scene.Root()->ChildCount(), 1u);
    scene.RunFrame();
    // The component still gets its update in frame 2, because the destruction asked for before
    // that frame is carried out after the updates.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c.Update@2", "c.OnDestroy"}));
    EXPECT_FALSE(n);
    EXPECT_FALSE(child);
    EXPECT_TRUE(n == nullptr);
    EXPECT_EQ(scene.Root()->ChildCount(), 0u);
}

TEST_F(SceneTest, ImmediateDestructionIsParentFirstAndLeavesFakeNull) {
    auto n = Node::Create("n", scene.Root());
    auto c = n->AddComponent<Recorder>("parent");
    Node::Create("child", n)->AddComponent<Recorder>("child");
    Ref<Recorder> held = c;
    Node::DestroyImmediate(n);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"parent.Awake", "child.Awake", "parent.OnDestroy", "child.OnDestroy"}));
    EXPECT_FALSE(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(held->tag, "parent") << "memory outlives the node while held";
    // The destroyed node can still be called through n, but no longer finds its component.
    EXPECT_EQ(n->GetComponent<Recorder>(), nullptr);
    Node::DestroyImmediate(n);  // destroying twice is harmless
    scene.RunFrame();
    // The four entries are two Awakes and two OnDestroys; the frame just run added none.
    EXPECT_EQ(g_trace.size(), 4u) << "a destroyed component never updates";
}

TEST_F(SceneTest, SingleInstanceIsSetOnCreationAndClearedOnDestruction) {
    EXPECT_EQ(Board::Instance(), nullptr);
    auto n = Node::Create("board", scene.Root());
    auto b = n->AddComponent<Board>();
    EXPECT_EQ(Board::Instance(), b);
    Node::DestroyImmediate(n);
    EXPECT_EQ(Board::Instance(), nullptr);
    // A reference to a dead component also equals nullptr, so only the raw pointer shows that the
    // stored reference itself was cleared.
    EXPECT_EQ(Board::Instance().Get(), nullptr) << "the registration is dropped, not just dead";
}

TEST_F(SceneTest, FlowOutlivesItsComponentAndSeesFakeNull) {
    auto n = Node::Create("n", scene.Root());
    auto s = n->AddComponent<Starter>();
    bool sawNone = false;
    auto p = MakePending<void>();
    // The flow waits on p.task until the completer fires, which lets the test destroy the node
    // while the flow is suspended.
    s->flow = Starter::Run(s, std::move(p.task), &sawNone);
    Node::DestroyImmediate(n);
    // No frame runs after this, so the check below relies on SetResult resuming the flow before it
    // returns.
    p.completer.SetResult();
    EXPECT_TRUE(sawNone);
}

TEST_F(SceneTest, WorldTransformComposesParentScaleRotationAndPosition) {
    auto parent = Node::Create("p", scene.Root());
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(90);
    parent->SetLocalScale({2, 2, 1});
    auto child = Node::Create("c", parent);
    child->SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then position: (1, 0) doubles to (2, 0), turns by 90 degrees to (0,
    // 2), and moves by the parent's (10, 0) to (10, 2).
    const Vec3 w = child->Position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);

    // Setting a world position has to undo the parent's transform: (0, 0) less (10, 0) is (-10,
    // 0), turned back it is (0, 10), and halved it gives a local (0, 5).
    child->SetPosition({0, 0, 0});
    EXPECT_NEAR(child->Position().x, 0, 1e-4);
    EXPECT_NEAR(child->Position().y, 0, 1e-4);

    // The root has no offset, turn or scale of its own here, so the child's local values become
    // what its world values were, including the parent's 90 degrees and factor of 2.
    child->SetParent(scene.Root(), /*keepWorld=*/true);
    EXPECT_NEAR(child->LocalPosition().x, 0, 1e-4);
    EXPECT_NEAR(child->LocalRotation(), 90, 1e-3);
    EXPECT_NEAR(child->LocalScale().x, 2, 1e-4);
}

TEST_F(SceneTest, FindAndReparentingRules) {
    auto a = Node::Create("a", scene.Root());
    auto b = Node::Create("b", a);
    auto c = Node::Create("c", b);
    EXPECT_EQ(a->Find("b/c"), c);
    // From c, ".." is b and "../.." is a, whose child b is the answer.
    EXPECT_EQ(c->Find("../../b"), b);
    EXPECT_EQ(a->Find("b/missing"), nullptr);
    EXPECT_EQ(c->Path(), "Scene/a/b/c");
    // c lies below a, so this move would close the tree into a loop.
    EXPECT_THROW(a->SetParent(c), InvalidOperationError);
    auto d = Node::Create("d", a);
    // d was added after b; index 0 moves it in front.
    d->SetSiblingIndex(0);
    EXPECT_EQ(a->Child(0), d);
}

TEST_F(SceneTest, DelaysRunOnGameOrRealTime) {
    std::vector<std::string> trace;
    // The lambda captures nothing, so its coroutine depends on no closure object. The task and tag
    // are copied into the coroutine, while the trace is reached by pointer.
    auto wait = [](Task<void> t, std::string tag, std::vector<std::string>* tr) -> Task<void> {
        co_await t;
        tr->push_back(tag + "@" + std::to_string(Time::FrameCount()));
    };
    // At scale 2 a 0.1 s step is 0.2 s of game time, so 0.4 s takes two frames of game time but
    // four of real time.
    Time::SetTimeScale(2);
    auto g = wait(Delay(0.4), "game", &trace);
    auto r = wait(RealDelay(0.4), "real", &trace);
    auto n = wait(NextFrame(), "next", &trace);
    EXPECT_TRUE(trace.empty()) << "a delay never completes in the frame that asked for it";
    scene.RunFrames(4);
    EXPECT_EQ(trace, (std::vector<std::string>{"next@1", "game@2", "real@4"}));
}

TEST_F(SceneTest, EndingTheSceneAbandonsWaitingFlows) {
    struct Local {
        // The destructor is the only witness that a suspended coroutine was torn down, since the
        // code after its co_await never runs.
        bool* destroyed;
        ~Local() { *destroyed = true; }
    };
    bool destroyed = false;
    bool resumed = false;
    auto flow = [](bool* d, bool* r) -> Task<void> {
        Local l{d};
        // Far longer than the single frame run below, so the flow is still suspended when the
        // inner scene ends.
        co_await Delay(100);
        *r = true;
    };
    {
        Scene inner(std::make_unique<ManualClock>());
        auto t = flow(&destroyed, &resumed);
        inner.RunFrame();
    }
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed);
}

TEST_F(SceneTest, RunForStopsUnderAZeroTimeScaleInsteadOfHanging) {
    Time::SetTimeScale(0);
    const auto before = scene.Frame();
    // Game time stands still at scale 0, so waiting for a full second to pass would never finish.
    // One frame is run and the call returns.
    scene.RunFor(1.0);
    EXPECT_EQ(scene.Frame(), before + 1);
    Time::SetTimeScale(1);
    scene.RunFor(0.35);
    // Three steps reach 0.3 s and the fourth 0.4 s, which is past 0.35; with the one frame from
    // before that makes 5.
    EXPECT_EQ(scene.Frame(), before + 5) << "0.1 s steps: 4 frames reach 0.35 s";
}
