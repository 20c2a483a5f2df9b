/*
 * Steps a scene through frames of 0.1 s and compares what tweens have done to a node, a component
 * or a plain variable with values worked out by hand. Tests on the fixture share one scene and one
 * moving node, while those that depend on the time scale, on a scene ending or on having no scene
 * build what they need themselves. Many tests loop over a table of cases, and where the rows reuse
 * the node, a value or running tween left by one row is still there for the next. So some loops
 * reset the position or kill the tween between rows, and others rely on the value left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "platform/tween/TweenTestSupport.h"
#include "platform/async/Error.h"
#include "platform/async/Task.h"
#include "platform/core/AlphaTarget.h"
#include "platform/core/Scene.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/util/Log.h"

using namespace engine;

namespace {

// Implements the alpha interface on an ordinary component, which is what a fade looks for. Alpha
// starts at 1, so a fade to 0 passes 0.5 half way.
class Fader : public Component, public AlphaTarget {
public:
    float alpha = 1;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

// Has no alpha interface, so a fade on it must be refused.
class Plain : public Component {};

// Makes a tween in its first Update.
class Spawner : public Component {
public:
    std::shared_ptr<Tween> made;
    std::uint64_t frameMade = 0;

protected:
    // The guard on `made` keeps later frames from adding a second tween, and the frame number is
    // stored so that the test can prove the tween was created inside the first frame and not
    // before it.
    void Update() override {
        if (made) return;
        made = tween::MoveLocal(GetNode(), {1, 0, 0}, 1.0f)->SetEase(Ease::Linear);
        frameMade = Time::FrameCount();
    }
};

// Gives these tests their own suite name. GoogleTest constructs a new fixture for each test, so
// each one begins with a fresh scene and a node at x = 0.
class TweenLone : public tween_test::TweenFixture {};

// One kind of tween with its expected components at half time and at the end. `make` is a function
// so that the tween is created only when its row is reached; created together, the tweens would
// run at the same time.
struct PropertyCase {
    const char* name;
    std::function<std::shared_ptr<Tween>()> make;
    std::function<std::vector<float>()> read;
    std::vector<float> half;
    std::vector<float> end;
};

// The size check must be an ASSERT, because the loop indexes both vectors by the size of the
// first. A failed ASSERT returns from this helper only, and the calling test goes on.
void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, const char* when) {
    ASSERT_EQ(got.size(), want.size()) << when;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << when << ", component " << i;
}

}  // namespace

TEST_F(TweenLone, EachKindOfTweenDrivesItsValue) {
    const auto rect = node->AddComponent<RectTransform>();
    const auto fader = node->AddComponent<Fader>();
    // The tweens read and write these locals through lambdas that capture by reference, so they
    // have to outlive the frames run below.
    float number = 10;
    Vec2 v2{1, 1};
    Color colour{0, 0, 0, 1};
    // Each row lasts 0.4 s, which is four frames. The order matters for the scales: the first goes
    // from (1, 1, 1) to (3, 5, 1), and the uniform one starts from there, so its half-way value is
    // (1.5, 2.5, 0.5).
    const std::vector<PropertyCase> cases = {
        {"local position",
         [&] {
             return tween::MoveLocal(node, {2, 4, -2}, 0.4f);
         },
         [&] {
             const Vec3 p = node->LocalPosition();
             return std::vector<float>{p.x, p.y, p.z};
         },
         {1, 2, -1},
         {2, 4, -2}},
        {"local scale",
         [&] {
             return tween::ScaleLocal(node, {3, 5, 1}, 0.4f);
         },
         [&] {
             const Vec3 s = node->LocalScale();
             return std::vector<float>{s.x, s.y, s.z};
         },
         {2, 3, 1},
         {3, 5, 1}},
        {"uniform scale",
         [&] { return tween::ScaleLocal(node, 0.0f, 0.4f); },
         [&] {
             const Vec3 s = node->LocalScale();
             return std::vector<float>{s.x, s.y, s.z};
         },
         {1.5f, 2.5f, 0.5f},
         {0, 0, 0}},
        {"anchored position",
         [&] {
             return tween::MoveAnchored(rect, {10, -20}, 0.4f);
         },
         [&] {
             const Vec2 a = rect->AnchoredPosition();
             return std::vector<float>{a.x, a.y};
         },
         {5, -10},
         {10, -20}},
        {"alpha",
         [&] { return tween::Fade(fader, 0, 0.4f); },
         [&] { return std::vector<float>{fader->alpha}; },
         {0.5f},
         {0}},
        {"a number",
         [&] {
             return tween::To<float>(
                 node, [&] { return number; }, [&](float x) { number = x; }, 20, 0.4f);
         },
         [&] { return std::vector<float>{number}; },
         {15},
         {20}},
        {"a Vec2",
         [&] {
             return tween::To<Vec2>(
                 node, [&] { return v2; }, [&](Vec2 x) { v2 = x; }, {3, -1}, 0.4f);
         },
         [&] {
             return std::vector<float>{v2.x, v2.y};
         },
         {2, 0},
         {3, -1}},
        {"a colour",
         [&] {
             return tween::To<Color>(
                 node, [&] { return colour; }, [&](Color c) { colour = c; }, {1, 0.5f, 0, 0}, 0.4f);
         },
         [&] {
             return std::vector<float>{colour.r, colour.g, colour.b, colour.a};
         },
         {0.5f, 0.25f, 0, 0.5f},
         {1, 0.5f, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Linear easing makes the value at half time the plain average of start and end, for
        // example 15 for a number going from 10 to 20.
        const auto t = c.make()->SetEase(Ease::Linear);
        scene.RunFrames(2);
        ExpectNear(c.read(), c.half, "half way");
        scene.RunFrames(2);
        ExpectNear(c.read(), c.end, "at the end");
        EXPECT_TRUE(t->IsComplete());
    }
}

TEST_F(TweenLone, WithoutAnEaseItDeceleratesAlongOutQuad) {
    // Calls the library directly because the fixture's MoveX would set a linear ease. At half time
    // OutQuad gives 1 - (1 - 0.5)^2 = 0.75.
    const auto t = tween::MoveLocal(node, {1, 0, 0}, 1.0f);
    scene.RunFrames(5);
    EXPECT_NEAR(X(), 0.75f, 1e-4f);
    EXPECT_EQ(t->GetEase(), Ease::OutQuad);
}

// The two flags combine freely: `relative` adds the start value to the target, and `from` swaps
// the ends so that the node plays back to where it was.
struct VariantCase {
    const char* name;
    bool relative;
    bool from;
    float half;
    float end;
};

TEST_F(TweenLone, RelativeAndFromVariantsMeasureFromTheValueFoundAtTheStart) {
    // The node starts at 2 and the given value is 3. Plain runs 2 to 3, relative runs 2 to 5, from
    // runs 3 to 2, and both together run 5 to 2, which gives the half-way values 2.5, 3.5, 2.5 and
    // 3.5.
    const std::vector<VariantCase> cases = {
        {"to", false, false, 2.5f, 3},
        {"relative", true, false, 3.5f, 5},
        {"from", false, true, 2.5f, 2},
        {"relative from", true, true, 3.5f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row leaves the node at its own end value, so the start has to be put back
        // to 2.
        node->SetLocalPosition({2, 0, 0});
        const auto t = MoveX(3, 0.4f)->SetRelative(c.relative)->From(c.from);
        scene.RunFrames(2);
        EXPECT_NEAR(X(), c.half, 1e-4f);
        scene.RunFrames(2);
        EXPECT_NEAR(X(), c.end, 1e-4f);
        EXPECT_TRUE(t->IsComplete());
    }
}

// A time scale and clock choice, applied to a lone tween or to a sequence, with the frame in which
// it should complete.
struct TimeCase {
    float scale;
    bool realTime;
    bool sequence;
    int frames;  // until it completes; -1: not within 30 frames
};

TEST(TweenTime, GameTimeFollowsTheTimeScaleAndRealTimeIgnoresIt) {
    // The movement lasts 1 s. Game time at scale 2 advances 0.2 s a frame and finishes in 5
    // frames, at scale 0 it never advances, and real time takes 10 frames at either scale.
    const std::vector<TimeCase> cases = {
        {1, false, false, 10}, {2, false, false, 5}, {2, true, false, 10}, {0, false, false, -1},
        {0, true, false, 10},  {2, false, true, 5},  {0, true, true, 10},  {0, false, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.realTime ? ", real time" : ", game time")
                                        << (c.sequence ? ", in a sequence" : ""));
        // A new scene for each row gives it a fresh clock and node, and the scale is set once that
        // scene exists.
        Scene scene(std::make_unique<ManualClock>(0.1));
        Time::SetTimeScale(c.scale);
        const auto n = Node::Create("n", scene.Root());
        std::shared_ptr<Playable> p;
        if (c.sequence) {
            auto s = tween::Sequence();
            // SetRealTime stands outside the parentheses of Append, so it is set on the sequence
            // and not on the tween inside it.
            s->Append(tween::MoveLocal(n, {1, 0, 0}, 1.0f))->SetRealTime(c.realTime);
            p = s;
        } else {
            p = tween::MoveLocal(n, {1, 0, 0}, 1.0f)->SetRealTime(c.realTime);
        }
        int frames = -1;
        // Stops at the first completed frame. If none comes within 30 frames, `frames` stays -1,
        // which is how the table writes "never".
        for (int i = 1; i <= 30 && frames < 0; ++i) {
            scene.RunFrame();
            if (p->IsComplete()) frames = i;
        }
        EXPECT_EQ(frames, c.frames);
        // Compared exactly: a finished tween must land on its target without rounding error, and a
        // frozen one must not have moved at all.
        EXPECT_EQ(n->LocalPosition().x, c.frames < 0 ? 0.0f : 1.0f);
    }
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    std::vector<std::pair<int, float>> xs;  // after this many frames in total
    int completeFrame;                      // -1: plays on
};

TEST_F(TweenLone, LoopsRestartOrGoBackAndForth) {
    // One loop is 5 frames, so frame 7 is 2 frames into the second loop: 0.4 after a restart, but
    // 1 - 0.4 = 0.6 on the way back. Frame 58 is 3 frames into the twelfth loop, which for yoyo is
    // a backward one, hence 0.6 and 0.4. A yoyo with an even number of loops ends at its start
    // value.
    const std::vector<LoopCase> cases = {
        {"restart twice", 2, LoopType::Restart, {{3, 0.6f}, {7, 0.4f}, {10, 1}}, 10},
        {"yoyo twice", 2, LoopType::Yoyo, {{3, 0.6f}, {7, 0.6f}, {10, 0}}, 10},
        {"yoyo three times", 3, LoopType::Yoyo, {{7, 0.6f}, {12, 0.4f}, {15, 1}}, 15},
        {"restart for ever", -1, LoopType::Restart, {{7, 0.4f}, {12, 0.4f}, {58, 0.6f}}, -1},
        {"yoyo for ever", -1, LoopType::Yoyo, {{7, 0.6f}, {12, 0.4f}, {58, 0.4f}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->SetLocalPosition({});
        int completions = 0;
        const auto t = MoveX(1, 0.5f)->SetLoops(c.loops, c.type)->OnComplete([&] { ++completions; });
        int ran = 0;
        int completedAt = -1;
        // The frame numbers in the table are totals, so `ran` carries over from one checkpoint to
        // the next and only the difference is run.
        for (const auto& [frames, x] : c.xs) {
            for (; ran < frames; ++ran) {
                scene.RunFrame();
                // Keeps the first frame in which the tween is complete. Later frames must not
                // overwrite it.
                if (completedAt < 0 && t->IsComplete()) completedAt = ran + 1;
            }
            EXPECT_NEAR(X(), x, 1e-4f) << "after " << frames;
        }
        EXPECT_EQ(completedAt, c.completeFrame);
        EXPECT_EQ(completions, c.completeFrame < 0 ? 0 : 1);
        // An endless tween would otherwise keep moving the shared node during the next row.
        t->Kill();
    }
}

TEST_F(TweenLone, CompletingAnEndlessLoopFinishesTheCurrentLoop) {
    int completions = 0;
    const auto t = MoveX(1, 0.5f)->SetLoops(-1, LoopType::Yoyo)->OnComplete([&] { ++completions; });
    // Frame 7 lies in the second loop, which runs from 1 back to 0, so completing now must give 0
    // and not the target 1.
    scene.RunFrames(7);  // on the way back
    t->Complete();
    EXPECT_EQ(X(), 0.0f);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenLone, ReportsDurationElapsedAndState) {
    // Duration is the length of one loop, and Elapsed leaves out the delay but adds up the loops.
    // After 4 frames it is 0.4 - 0.2 = 0.2, and after 12 frames both loops are over and it is 1.0.
    const auto t = MoveX(1, 0.5f)->SetDelay(0.2f)->SetLoops(2);
    EXPECT_FLOAT_EQ(t->Duration(), 0.5f);
    EXPECT_TRUE(t->IsPlaying());
    scene.RunFrames(4);
    EXPECT_NEAR(t->Elapsed(), 0.2f, 1e-5f);
    scene.RunFrames(8);
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_TRUE(t->IsComplete());
    EXPECT_NEAR(t->Elapsed(), 1.0f, 1e-5f);
}

TEST_F(TweenLone, DelayedTweenTakesItsStartValueWhenTheDelayEnds) {
    // The node is moved to 2 while the delay still runs. After 4 frames the tween is 0.1 s into
    // its 0.2 s, half way from 2 to 4, so x is 3. A start value taken at creation would give 2.
    MoveX(4, 0.2f)->SetDelay(0.3f);
    scene.RunFrame();
    node->SetLocalPosition({2, 0, 0});
    scene.RunFrames(3);
    EXPECT_NEAR(X(), 3.0f, 1e-4f);
}

TEST_F(TweenLone, TweenMadeDuringAFrameFirstMovesInTheNextOne) {
    const auto spawner = node->AddComponent<Spawner>();
    scene.RunFrame();
    ASSERT_TRUE(spawner->made);
    EXPECT_EQ(spawner->frameMade, 1u);
    // The tween already exists at this point, but the frame that created it must not advance it.
    // The next frame is its first step of 0.1.
    EXPECT_EQ(X(), 0.0f);
    scene.RunFrame();
    EXPECT_NEAR(X(), 0.1f, 1e-5f);
}

// One way for the tween's target to disappear. The function gets the target itself and may reach
// its parent from there.
struct DeathCase {
    const char* name;
    std::function<void(const Ref<Node>&)> destroy;
};

TEST_F(TweenLone, TweenOfADestroyedNodeEndsQuietlyAndLetsGoOfItsCallbacks) {
    const std::vector<DeathCase> cases = {
        {"destroyed at once", [](const Ref<Node>& n) { Node::DestroyImmediate(n); }},
        {"destroyed at the end of the frame", [](const Ref<Node>& n) { Node::Destroy(n); }},
        {"its parent destroyed", [](const Ref<Node>& n) { Node::DestroyImmediate(n->Parent()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parent = Node::Create("parent", scene.Root());
        const auto victim = Node::Create("victim", parent);
        // The shared pointer is captured by the completion callback and then released here, so the
        // callback holds the last reference. Once `watch` has expired, the callback must have been
        // destroyed, even though the test still holds the tween.
        auto token = std::make_shared<int>();
        const std::weak_ptr<int> watch = token;
        bool completed = false;
        const auto t = tween::MoveLocal(victim, {1, 0, 0}, 0.5f)->OnComplete([&completed, token] { completed = true; });
        token.reset();
        // Destruction falls at 0.2 s of a 0.5 s tween, and the state is checked at 0.4 s, before
        // it could have completed by itself. The five further frames pass the normal end, to show
        // that the callback does not run late.
        scene.RunFrames(2);
        c.destroy(victim);
        scene.RunFrames(2);
        EXPECT_FALSE(t->IsPlaying());
        EXPECT_FALSE(t->IsComplete());
        EXPECT_TRUE(watch.expired());
        scene.RunFrames(5);
        EXPECT_FALSE(completed);
        // In the last row the parent is already destroyed when this runs.
        Node::DestroyImmediate(parent);
    }
}

TEST_F(TweenLone, KillTweensOfReachesEveryTweenBoundToTheNodeAndNoOther) {
    const auto other = Node::Create("other", scene.Root());
    const auto fader = node->AddComponent<Fader>();
    const auto move = MoveX(1, 1.0f);
    const auto scale = tween::ScaleLocal(node, 2.0f, 1.0f);
    const auto fade = tween::Fade(fader, 0, 1.0f);
    const auto linked = tween::Sequence();
    // This sequence holds just an interval and so touches no node. The link alone binds it to the
    // node.
    linked->SetLink(node)->AppendInterval(1);
    const auto nestedMove = tween::MoveLocal(node, {0, 5, 0}, 1.0f);
    const auto mixed = tween::Sequence();
    // The sequence itself has no link, and its children move two different nodes. Killing the
    // child on one node must leave the sequence and the other child running.
    mixed->Append(nestedMove)->Join(tween::MoveLocal(other, {3, 0, 0}, 0.5f));
    const auto untouched = tween::ScaleLocal(other, 2.0f, 0.5f);
    scene.RunFrame();
    // The five are the move, the scale, the fade reached through its component, the linked
    // sequence and the nested move. The mixed sequence is not counted.
    EXPECT_EQ(tween::KillTweensOf(node), 5);
    for (const auto* p :
         std::vector<const Playable*>{move.get(), scale.get(), fade.get(), linked.get(), nestedMove.get()})
        EXPECT_FALSE(p->IsPlaying());
    // The nested move had changed y for one frame. It must stay where the kill left it, not jump
    // to 5 or back to 0.
    const float y = node->LocalPosition().y;
    scene.RunFrames(10);
    EXPECT_EQ(node->LocalPosition().y, y);
    EXPECT_TRUE(mixed->IsComplete());
    EXPECT_EQ(other->LocalPosition(), (Vec3{3, 0, 0}));
    EXPECT_EQ(other->LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_TRUE(untouched->IsComplete());
    // Killed tweens are not counted again.
    EXPECT_EQ(tween::KillTweensOf(node), 0);
}

TEST_F(TweenLone, KillTweensOfWithCompleteLeavesTheNodeAtTheEndStates) {
    int completions = 0;
    MoveX(4, 1.0f)->OnComplete([&] { ++completions; });
    tween::ScaleLocal(node, 3.0f, 1.0f)->OnComplete([&] { ++completions; });
    scene.RunFrame();
    // With `true` the tweens are completed before they are dropped, so end values are set exactly
    // and the completion callbacks run, though only one of ten frames has passed.
    EXPECT_EQ(scene.Service<TweenManager>().KillTweensOf(node, true), 2);
    EXPECT_EQ(X(), 4.0f);
    EXPECT_EQ(node->LocalScale(), (Vec3{3, 3, 3}));
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenLone, FadeNeedsAComponentThatHasAnAlpha) {
    const auto plain = node->AddComponent<Plain>();
    // Caught by hand because the message is checked too: it has to name the interface the
    // component lacks.
    try {
        tween::Fade(plain, 0, 1);
        FAIL() << "no error";
    } catch (const InvalidOperationError& e) {
        EXPECT_NE(std::string(e.what()).find("AlphaTarget"), std::string::npos) << e.what();
    }
    EXPECT_THROW(tween::Fade(nullptr, 0, 1), MissingArgumentError);
    // Neither refused call may leave a tween behind in the manager.
    EXPECT_EQ(scene.Service<TweenManager>().PlayingCount(), 0u);
}

// Stands for the expected exception type, since a type cannot be stored in a table row and
// EXPECT_THROW needs it at compile time.
enum class Fails { Invalid, Argument, Missing };

struct MisuseCase {
    const char* name;
    std::function<void(TweenLone&)> act;
    Fails fails;
};

TEST_F(TweenLone, MisuseIsRefusedWithAClearError) {
    // Runs one frame so that the tween has begun; after that its delay is fixed and it can no
    // longer be nested.
    const auto started = [](TweenLone& f) {
        auto t = f.MoveX(1, 1);
        f.scene.RunFrame();
        return t;
    };
    const std::vector<MisuseCase> cases = {
        {"append to a started sequence",
         [](TweenLone& f) {
             auto s = tween::Sequence();
             f.scene.RunFrame();
             s->Append(f.MoveX(1, 1));
         },
         Fails::Invalid},
        {"append a tween that has started", [&](TweenLone& f) { tween::Sequence()->Append(started(f)); },
         Fails::Invalid},
        {"append a tween twice",
         [](TweenLone& f) {
             // The second Append goes to a different sequence, so the refusal concerns a tween
             // that already has an owner, not a duplicate within one sequence.
             auto t = f.MoveX(1, 1);
             tween::Sequence()->Append(t);
             tween::Sequence()->Append(t);
         },
         Fails::Invalid},
        {"append an endless loop", [](TweenLone& f) { tween::Sequence()->Append(f.MoveX(1, 1)->SetLoops(-1)); },
         Fails::Invalid},
        {"a sequence inside itself",
         [](TweenLone&) {
             auto s = tween::Sequence();
             s->Append(s);
         },
         Fails::Invalid},
        {"a sequence inside its own child",
         [](TweenLone&) {
             // The cycle is closed indirectly: the inner sequence already belongs to the outer one
             // when it is asked to take it in.
             auto outer = tween::Sequence();
             auto inner = tween::Sequence();
             outer->Append(inner);
             inner->Append(outer);
         },
         Fails::Invalid},
        {"loops of a nested tween",
         [](TweenLone& f) {
             // Once nested, a tween's loop count may not change, although the same call is allowed
             // on a free tween that has not started.
             auto t = f.MoveX(1, 1);
             tween::Sequence()->Append(t);
             t->SetLoops(2);
         },
         Fails::Invalid},
        {"delay after the start", [&](TweenLone& f) { started(f)->SetDelay(1); }, Fails::Invalid},
        {"relative colour",
         [](TweenLone& f) {
             tween::To<Color>(
                 f.node, [] { return Color{}; }, [](Color) {}, Color{}, 1)
                 ->SetRelative();
         },
         Fails::Invalid},
        {"negative duration", [](TweenLone& f) { f.MoveX(1, -1); }, Fails::Argument},
        {"negative interval", [](TweenLone&) { tween::Sequence()->AppendInterval(-0.5f); }, Fails::Argument},
        {"no loops", [](TweenLone& f) { f.MoveX(1, 1)->SetLoops(0); }, Fails::Argument},
        {"a none node", [](TweenLone&) { tween::MoveLocal(nullptr, {}, 1); }, Fails::Missing},
        {"a destroyed node",
         [](TweenLone& f) {
             const auto gone = Node::Create("gone", f.scene.Root());
             Node::DestroyImmediate(gone);
             tween::ScaleLocal(gone, 1.0f, 1);
         },
         Fails::Missing},
        {"append none", [](TweenLone&) { tween::Sequence()->Append(nullptr); }, Fails::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        switch (c.fails) {
            case Fails::Invalid:
                EXPECT_THROW(c.act(*this), InvalidOperationError);
                break;
            case Fails::Argument:
                EXPECT_THROW(c.act(*this), std::invalid_argument);
                break;
            case Fails::Missing:
                EXPECT_THROW(c.act(*this), MissingArgumentError);
                break;
        }
    }
}

TEST_F(TweenLone, ThrowingCallbackIsLoggedAndKillsOnlyItsOwnTween) {
    // Must exist before the frames run, as it collects the error they log.
    testing_support::LogCapture log;
    const auto other = Node::Create("other", scene.Root());
    auto s = tween::Sequence();
    // The callback comes first in the sequence, so its exception ends the sequence before the move
    // begins and x stays 0. The tween on the other node runs in the same frames and must still
    // finish.
    s->AppendCallback([] { throw std::runtime_error("boom"); })->Append(MoveX(1, 0.2f));
    const auto fine = tween::MoveLocal(other, {1, 0, 0}, 0.2f);
    scene.RunFrames(3);
    const auto errors = log.Of(log::Level::Error);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(X(), 0.0f);
    EXPECT_TRUE(fine->IsComplete());
    // Exactly one error over three frames shows that the failed callback is not tried again.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST(TweenScene, CreatingATweenOutsideAnySceneThrows) {
    // A plain TEST, as the fixture would already have created a scene. Nodes can be made without
    // one, but tweens cannot, while killing the tweens of such a node just reports 0.
    ASSERT_EQ(Scene::Current(), nullptr);
    const auto loose = Node::Create("loose");
    EXPECT_THROW(tween::MoveLocal(loose, {1, 0, 0}, 1), InvalidOperationError);
    EXPECT_THROW(tween::Sequence(), InvalidOperationError);
    EXPECT_THROW(TweenManager::Current(), InvalidOperationError);
    EXPECT_EQ(tween::KillTweensOf(loose), 0);
}

TEST(TweenScene, EndingTheSceneDropsLiveTweensAndAbandonsTheirWaiters) {
    int destroyed = 0;
    bool resumed = false;
    bool completed = false;
    // The handles live outside the block so that they can be questioned after the scene is gone.
    // The counters come first because the coroutine writes to them through pointers, and locals
    // are destroyed in reverse order.
    std::shared_ptr<Sequence> s;
    std::shared_ptr<Tween> lone;
    Task<void> flow;
    {
        Scene scene(std::make_unique<ManualClock>(0.1));
        const auto n = Node::Create("n", scene.Root());
        auto p = MakePending<int>();
        s = tween::Sequence();
        // The callback owns the completer and would fulfil the task after 1 s. The scene ends
        // after 0.3 s, so dropping the callback destroys the completer unused, which abandons the
        // waiting coroutine.
        s->Append(tween::MoveLocal(n, {1, 0, 0}, 1))->AppendCallback([c = std::move(p.completer)]() mutable {
            c.SetResult(1);
        });
        lone = tween::ScaleLocal(n, 2.0f, 1)->OnComplete([&] { completed = true; });
        flow = tween_test::AwaitResult(std::move(p.task), &destroyed, &resumed);
        scene.RunFrames(3);
    }
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FALSE(lone->IsPlaying());
    EXPECT_FALSE(completed);
    // The probe in the coroutine frame counts its destruction: exactly once, without the code
    // after the wait having run.
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(flow.IsAbandoned());
}
