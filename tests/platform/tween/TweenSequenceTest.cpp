/*
 * Runs tween sequences in scenes driven by a manual clock and checks, frame by frame, what they
 * move and which callbacks they fire. Time advances by a fixed step per frame, so a position on
 * the timeline translates into a frame number: with 0.1 s steps, something at 0.3 s happens in
 * frame 3. Callbacks append a label and the current frame to a list, which is then compared as a
 * whole, so order, timing and duplicates are tested together. Later tests cover callbacks that
 * alter their own sequence, nodes that die midway, and the release of captured objects, observed
 * through weak pointers and abandoned tasks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/tween/TweenTestSupport.h"
#include "platform/async/Task.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

using namespace engine;
using tween_test::Event;

namespace {

// Log copies its label into the closure but reads the frame number when the closure runs, so an
// event carries the frame it fired in and not the one it was created in. Tests using the fixture's
// scene expect steps of 0.1 s.
class TweenSequence : public tween_test::TweenFixture {
protected:
    std::vector<Event> events;
    std::function<void()> Log(std::string what) {
        return [this, what] { events.push_back({what, scene.Frame()}); };
    }
};

using MakeItem = std::function<std::shared_ptr<Tween>(int id, float seconds)>;

// One layout to build. An item's start is observed through its getter, which the tween calls when
// it captures its start value.
struct PlacementCase {
    const char* name;
    std::function<void(Sequence&, const MakeItem&)> build;
    std::map<int, std::uint64_t> startFrames;  // item -> frame its start value was captured in
    float duration;
};

}  // namespace

// An item placed at time T is expected to start in the first frame whose end reaches T: 0 gives
// frame 1, 0.3 gives frame 3, 0.5 gives frame 5. In the delay case the first item occupies 0.2 +
// 0.2 = 0.4 s, and its start value is read only once the delay is over, in frame 2.
TEST_F(TweenSequence, ItemsStartWhereAppendJoinInsertAndIntervalsPutThem) {
    const std::vector<PlacementCase> cases = {
        {"append chains",
         [](Sequence& s, const MakeItem& m) { s.Append(m(0, 0.3f))->Append(m(1, 0.2f))->Append(m(2, 0.1f)); },
         {{0, 1}, {1, 3}, {2, 5}},
         0.6f},
        {"join starts with the previous item",
         [](Sequence& s, const MakeItem& m) {
             // Item 2 joins item 1 at 0.3 and ends at 0.5, but item 1 lasts until 0.7. The next
             // Append goes after the longer one, at 0.7, which makes 0.8 in total.
             s.Append(m(0, 0.3f))->Append(m(1, 0.4f))->Join(m(2, 0.2f))->Append(m(3, 0.1f));
         },
         {{0, 1}, {1, 3}, {2, 3}, {3, 7}},
         0.8f},
        {"insert at a time, also past the end",
         [](Sequence& s, const MakeItem& m) {
             // The insert at 0.2 fits inside the first item and adds no length. The one at 0.9
             // lies beyond the end at 0.5 and stretches the sequence to 1.0, with a gap between.
             s.Append(m(0, 0.5f))->Insert(0.2f, m(1, 0.1f))->Insert(0.9f, m(2, 0.1f));
         },
         {{0, 1}, {1, 2}, {2, 9}},
         1.0f},
        {"intervals leave gaps",
         [](Sequence& s, const MakeItem& m) {
             // Item 0 runs from 0.2 to 0.3, then the second interval puts item 1 at 0.6.
             s.AppendInterval(0.2f)->Append(m(0, 0.1f))->AppendInterval(0.3f)->Append(m(1, 0.1f));
         },
         {{0, 2}, {1, 6}},
         0.7f},
        {"prepend pushes everything later",
         [](Sequence& s, const MakeItem& m) {
             // The prepended 0.3 s moves item 0 from 0 to 0.3. The Join that follows must use that
             // shifted start, or item 1 would begin in frame 1. The end moves to 0.5, where item 2
             // is appended.
             s.Append(m(0, 0.2f))->PrependInterval(0.3f)->Join(m(1, 0.1f))->Append(m(2, 0.1f));
         },
         {{0, 3}, {1, 3}, {2, 5}},
         0.6f},
        {"a delay counts inside the item",
         [](Sequence& s, const MakeItem& m) { s.Append(m(0, 0.2f)->SetDelay(0.2f))->Append(m(1, 0.1f)); },
         {{0, 2}, {1, 4}},
         0.5f},
        {"a nested sequence keeps its own layout",
         [](Sequence& s, const MakeItem& m) {
             // The inner sequence lasts 0.3 s and starts at 0.2, so its item 1 begins at 0.2 + 0.1
             // = 0.3 and item 2 of the outer one at 0.5.
             auto inner = tween::Sequence();
             inner->AppendInterval(0.1f)->Append(m(1, 0.2f));
             s.Append(m(0, 0.2f))->Append(inner)->Append(m(2, 0.1f));
         },
         {{0, 1}, {1, 3}, {2, 5}},
         0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case restarts the frame count, which the expected start frames
        // rely on.
        Scene local(std::make_unique<ManualClock>(0.1));
        const auto n = Node::Create("n", local.Root());
        std::map<int, std::uint64_t> started;
        float value = 0;
        const MakeItem make = [&](int id, float seconds) {
            return tween::To<float>(
                n,
                [&, id] {
                    // emplace keeps the first entry for an id, so a further read of the getter
                    // can't overwrite the frame of the first capture.
                    started.emplace(id, local.Frame());
                    return value;
                },
                [&](float v) { value = v; }, 1.0f, seconds);
        };
        auto s = tween::Sequence();
        c.build(*s, make);
        // The length is already known before a single frame has run.
        EXPECT_FLOAT_EQ(s->Duration(), c.duration);
        // 1.2 s, enough for the longest case of 1.0 s to finish.
        local.RunFrames(12);
        EXPECT_EQ(started, c.startFrames);
        EXPECT_TRUE(s->IsComplete());
    }
}

// The durations of each case add up to about one second; completeFrame is the frame that should
// finish the chain at the given step.
struct ChainCase {
    double step;
    std::vector<float> durations;
    int completeFrame;
};

// Guards against rounding that would cost or save a frame. Ten steps of 0.1f must end in frame 10
// and not 11, although neither 0.1 nor its float sum is exact. With a step of 0.3, three frames
// reach only 0.9, so the fourth finishes.
TEST(TweenSequenceTiming, ChainedStepsCompleteAtTheFirstFrameThatReachesTheirTotal) {
    const std::vector<ChainCase> cases = {
        {0.1, {0.25f, 0.25f, 0.5f}, 10},
        {0.1, std::vector<float>(10, 0.1f), 10},
        {1.0 / 60, std::vector<float>(6, 1.0f / 6), 60},
        {0.3, {0.25f, 0.25f, 0.5f}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", " << c.durations.size() << " steps");
        Scene scene(std::make_unique<ManualClock>(c.step));
        const auto n = Node::Create("n", scene.Root());
        auto s = tween::Sequence();
        for (const float d : c.durations) s->Append(tween::MoveLocal(n, {1, 0, 0}, d));
        int completions = 0;
        s->OnComplete([&] { ++completions; });
        int frames = 0;
        // The limit of 1000 turns a sequence that never completes into a failed frame count
        // instead of a hang.
        while (s->IsPlaying() && frames < 1000) {
            scene.RunFrame();
            ++frames;
        }
        EXPECT_EQ(frames, c.completeFrame);
        EXPECT_EQ(completions, 1);
    }
}

// No step length here is a multiple of the frame time, so frame 3 ends one item and begins the
// next. If the remaining 0.05 s were dropped, each such boundary would delay everything after it.
TEST_F(TweenSequence, UnusedTimeOfAStepCarriesIntoTheNext) {
    float a = 0, b = 0, c = 0;
    // Linear from 0 to 1, so the tracked value equals the fraction of the item that has been
    // played.
    const auto track = [&](float& v, float seconds) {
        return tween::To<float>(
                   node, [&v] { return v; }, [&v](float x) { v = x; }, 1.0f, seconds)
            ->SetEase(Ease::Linear);
    };
    auto s = tween::Sequence();
    s->Append(track(a, 0.25f))->Append(track(b, 0.25f))->Append(track(c, 0.5f));
    scene.RunFrames(3);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_NEAR(b, 0.2f, 1e-4f);  // 0.05 s into 0.25 s
    EXPECT_NEAR(s->Elapsed(), 0.3f, 1e-4f);
    // Now at 0.5 s: b has just ended and c has not moved yet.
    scene.RunFrames(2);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_NEAR(c, 0.0f, 1e-4f);
    // At 0.9 s, c is 0.4 s into its 0.5 s, hence 0.8.
    scene.RunFrames(4);
    EXPECT_NEAR(c, 0.8f, 1e-4f);
    EXPECT_TRUE(s->IsPlaying());
    scene.RunFrame();
    EXPECT_TRUE(s->IsComplete());
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_NEAR(s->Elapsed(), 1.0f, 1e-6f);
}

struct OrderCase {
    double step;
    std::vector<std::uint64_t> frames;  // of each expected event, in order
};

// The order must be the same however many positions one frame passes. With 0.25 s steps, frame 2
// covers 0.3 and 0.5 and fires three events; a single 5 s frame fires all eight. At equal times
// the ending item reports before the callback placed there, and the sequence's own completion
// comes last.
TEST(TweenSequenceCallbacks, FireInTimelineOrderAtTheirPositionsWhateverTheFrameLength) {
    const std::vector<std::string> order = {"at 0",   "at 0.3",      "first move done", "at 0.5",
                                            "at 0.7", "second done", "at the end",      "sequence done"};
    const std::vector<OrderCase> cases = {
        {0.1, {1, 3, 5, 5, 7, 10, 10, 10}},
        {0.25, {1, 2, 2, 2, 3, 4, 4, 4}},
        {5.0, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step);
        Scene scene(std::make_unique<ManualClock>(c.step));
        const auto n = Node::Create("n", scene.Root());
        std::vector<Event> events;
        const auto log = [&](std::string what) { return [&, what] { events.push_back({what, scene.Frame()}); }; };
        float v = 0;
        auto s = tween::Sequence();
        s->Append(tween::MoveLocal(n, {1, 0, 0}, 0.5f)->OnComplete(log("first move done")));
        s->InsertCallback(0.3f, log("at 0.3"));
        // Added after the callback at 0.3 but expected before it: the position decides, not the
        // order of the calls.
        s->InsertCallback(0, log("at 0"));
        s->Append(tween::To<float>(
                      n, [&] { return v; }, [&](float x) { v = x; }, 1, 0.5f)
                      ->OnComplete(log("second done")));
        s->InsertCallback(0.5f, log("at 0.5"));
        s->InsertCallback(0.7f, log("at 0.7"));
        s->AppendCallback(log("at the end"));
        s->OnComplete(log("sequence done"));
        // Runs beyond the end in each case, so an event fired twice would show up as an extra
        // entry.
        scene.RunFrames(12);
        std::vector<Event> expected;
        for (size_t i = 0; i < order.size(); ++i) expected.push_back({order[i], c.frames[i]});
        EXPECT_EQ(events, expected);
    }
}

// A sequence without any length still waits for a frame: building it fires nothing, and the first
// step runs both callbacks and completes it.
TEST_F(TweenSequence, SequenceOfOnlyCallbacksRunsThemInTheFirstStep) {
    auto s = tween::Sequence();
    s->AppendCallback(Log("a"))->AppendCallback(Log("b"))->OnComplete(Log("done"));
    EXPECT_TRUE(events.empty());
    scene.RunFrame();
    EXPECT_EQ(events, (std::vector<Event>{{"a", 1}, {"b", 1}, {"done", 1}}));
    EXPECT_TRUE(s->IsComplete());
}

// Expected log and node position after Kill(complete) is called 0.7 s into the sequence.
struct KillCase {
    bool complete;
    std::vector<std::string> expected;
    float x;
};

// At 0.7 s the second move is 0.2 s into its 0.5 s, so x is 1 + 0.4 * 2 = 1.8 and only "a" has
// fired. A plain kill leaves it there. Kill(true) puts x at 3 and fires "b", "c" and "done" in
// order, skipping over the remaining interval.
TEST_F(TweenSequence, KillStopsAtOnceOrJumpsToTheEndFiringWhatRemains) {
    for (const KillCase& c : {KillCase{false, {"a"}, 1.8f}, KillCase{true, {"a", "b", "c", "done"}, 3.0f}}) {
        SCOPED_TRACE(c.complete ? "complete" : "stop");
        // Both cases share the fixture's node, and the first one leaves it at 1.8.
        node->SetLocalPosition({});
        std::vector<std::string> log;
        const auto note = [&](std::string what) { return [&log, what] { log.push_back(what); }; };
        auto s = tween::Sequence();
        s->Append(MoveX(1, 0.5f))->AppendCallback(note("a"));
        s->Append(MoveX(3, 0.5f))->AppendCallback(note("b"));
        s->AppendInterval(1)->AppendCallback(note("c"))->OnComplete(note("done"));
        scene.RunFrames(7);
        s->Kill(c.complete);
        EXPECT_EQ(log, c.expected);
        EXPECT_NEAR(X(), c.x, 1e-4f);
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_EQ(s->IsComplete(), c.complete);
        // Three more seconds, past the full length of 2 s, show that a killed sequence neither
        // moves the node nor fires anything later.
        scene.RunFrames(30);
        EXPECT_EQ(log, c.expected);
        EXPECT_NEAR(X(), c.x, 1e-4f);
    }
}

TEST_F(TweenSequence, StartValueIsCapturedWhenTheSequenceReachesTheItem) {
    auto s = tween::Sequence();
    s->Append(tween::MoveLocal(node, {1, 0, 0}, 0.3f)->SetEase(Ease::Linear));
    // Made while x is still 0. Had it captured its start then, x would read 1/3 in frame 4 instead
    // of staying at 1.
    s->Append(tween::MoveLocal(node, {1, 1, 0}, 0.3f)->SetEase(Ease::Linear));
    scene.RunFrames(4);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);  // not dragged back towards where the node was when the tween was made
    EXPECT_NEAR(node->LocalPosition().y, 1.0f / 3, 1e-4f);
    scene.RunFrames(2);
    EXPECT_EQ(node->LocalPosition(), (Vec3{1, 1, 0}));
}

// The callback and the second move both sit at 0.3 s. The callback has to run before the move
// reads its start value; otherwise the move would go from 1 to 2 and be at 1.33 after frame 4.
TEST_F(TweenSequence, AMoveAfterACallbackStartsFromWhereTheCallbackLeftTheNode) {
    auto s = tween::Sequence();
    s->Append(MoveX(1, 0.3f));
    s->AppendCallback([this] { node->SetLocalPosition({5, 0, 0}); });
    s->Append(MoveX(2, 0.3f));
    scene.RunFrames(4);
    EXPECT_NEAR(X(), 4.0f, 1e-4f);  // a third of the way from 5 to 2
}

// The move lasts only 0.2 s, so if it were also stepped on its own it would be finished by frame
// 4. Instead x is still 0 and the manager counts just the sequence as playing.
TEST_F(TweenSequence, AnAppendedTweenIsDrivenOnlyByItsSequence) {
    auto move = MoveX(1, 0.2f);
    auto s = tween::Sequence();
    s->AppendInterval(0.5f)->Append(move);
    EXPECT_TRUE(move->IsNested());
    scene.RunFrames(4);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(scene.Service<TweenManager>().PlayingCount(), 1u);
    // At 0.6 s the move is halfway through, having begun at 0.5.
    scene.RunFrames(2);
    EXPECT_NEAR(X(), 0.5f, 1e-4f);
    scene.RunFrame();
    EXPECT_TRUE(move->IsComplete());
}

struct SequenceLoopCase {
    const char* name;
    int loops;
    LoopType type;
    std::vector<std::pair<int, Vec3>> positions;  // after this many frames in total
    int ticks;                                    // of a callback at 0.1
};

// One pass lasts 0.6 s, or six frames. On restart, frame 7 is 0.1 s into the second pass, so x is
// back at 1/3 and y at 0. In yoyo, frame 8 is 0.2 s into the way back and shows the same position
// as time 0.4. The callback at 0.1 fires only on forward passes: once for two yoyo loops, twice
// for three.
TEST_F(TweenSequence, LoopingSequencesReplayTheirItemsAndCallbacks) {
    const std::vector<SequenceLoopCase> cases = {
        {"restart", 2, LoopType::Restart, {{4, {1, 1.0f / 3, 0}}, {7, {1.0f / 3, 0, 0}}, {12, {1, 1, 0}}}, 2},
        {"yoyo",
         2,
         LoopType::Yoyo,
         {{4, {1, 1.0f / 3, 0}}, {8, {1, 1.0f / 3, 0}}, {10, {2.0f / 3, 0, 0}}, {12, {0, 0, 0}}},
         1},
        {"yoyo three times", 3, LoopType::Yoyo, {{12, {0, 0, 0}}, {15, {1, 0, 0}}, {18, {1, 1, 0}}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->SetLocalPosition({});
        int ticks = 0, completions = 0;
        auto s = tween::Sequence();
        s->Append(tween::MoveLocal(node, {1, 0, 0}, 0.3f)->SetEase(Ease::Linear));
        s->Append(tween::MoveLocal(node, {1, 1, 0}, 0.3f)->SetEase(Ease::Linear));
        s->InsertCallback(0.1f, [&] { ++ticks; });
        s->SetLoops(c.loops, c.type)->OnComplete([&] { ++completions; });
        int ran = 0;
        for (const auto& [frames, expected] : c.positions) {
            // The frame numbers are totals, so only the difference from the last checkpoint is
            // run.
            scene.RunFrames(frames - ran);
            ran = frames;
            const Vec3 p = node->LocalPosition();
            EXPECT_NEAR(p.x, expected.x, 1e-4f) << "after " << frames;
            EXPECT_NEAR(p.y, expected.y, 1e-4f) << "after " << frames;
        }
        EXPECT_TRUE(s->IsComplete());
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(ticks, c.ticks);
    }
}

// Three loops of 0.2 s end in frame 6; the seventh frame would reveal a surplus completion.
TEST_F(TweenSequence, NestedTweenReportsItsOwnCompletionOncePerLoopOfItsSequence) {
    int done = 0;
    auto s = tween::Sequence();
    s->Append(MoveX(1, 0.2f)->OnComplete([&] { ++done; }))->SetLoops(3);
    scene.RunFrames(7);
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(s->IsComplete());
}

// --- re-entrancy ---

TEST_F(TweenSequence, CallbackThatKillsItsOwnSequenceEndsItThereAndItsCapturesGo) {
    // The callback's copy of token becomes the only owner after the reset below, so watch expires
    // exactly when that callback is destroyed.
    auto token = std::make_shared<int>();
    const std::weak_ptr<int> watch = token;
    std::shared_ptr<Sequence> s = tween::Sequence();
    s->AppendCallback(Log("a"));
    s->AppendCallback([this, &s, token] {
        events.push_back({"b", scene.Frame()});
        // Kill is called while this very closure is running. Its captures have to outlive the
        // call, since the next line still uses them, and may go only after it returns.
        s->Kill();
        events.push_back({"b still runs to its end", scene.Frame()});
    });
    s->AppendCallback(Log("c"))->OnComplete(Log("done"));
    token.reset();
    scene.RunFrame();
    EXPECT_EQ(events, (std::vector<Event>{{"a", 1}, {"b", 1}, {"b still runs to its end", 1}}));
    // s still holds the sequence here, so it is the kill that released the callbacks and not the
    // end of the sequence's life.
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(s->IsPlaying());
}

// Both inserted callbacks fall within the first 0.1 s frame. Complete is called from inside that
// step and plays the rest there and then: the move jumps to 2, then "c" and "done" fire. The
// interrupted step must not go on to play them again.
TEST_F(TweenSequence, CallbackThatCompletesItsOwnSequencePlaysTheRestOnceInOrder) {
    auto s = tween::Sequence();
    s->InsertCallback(0.03f, Log("a"));  // passed earlier in the same frame: must not fire again
    s->InsertCallback(0.06f, [this, &s] {
        events.push_back({"b", scene.Frame()});
        s->Complete();
    });
    s->Append(MoveX(2, 1.0f))->AppendCallback(Log("c"))->OnComplete(Log("done"));
    scene.RunFrame();
    EXPECT_EQ(events, (std::vector<Event>{{"a", 1}, {"b", 1}, {"c", 1}, {"done", 1}}));
    EXPECT_EQ(X(), 2.0f);
    EXPECT_TRUE(s->IsComplete());
    scene.RunFrames(3);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(TweenSequence, CallbackMayKillOthersCreateTweensDestroyNodesAndDropTheOnlyHandle) {
    const auto other = Node::Create("other", scene.Root());
    const auto doomed = Node::Create("doomed", scene.Root());
    std::shared_ptr<Tween> created;
    auto s = tween::Sequence();
    // Moves one unit per frame. The sequence was made earlier and kills it in frame 2 before it
    // takes its second step, which is why other stays at 1.
    auto victim = tween::MoveLocal(other, {10, 0, 0}, 1.0f)->SetEase(Ease::Linear);
    s->Append(MoveX(1, 0.2f));
    s->AppendCallback([&] {
        victim->Kill();
        // Lasts exactly one frame step. It must not be advanced in the frame that creates it, so
        // it still plays after frame 2 and completes in frame 3.
        created = tween::MoveLocal(other, {-1, 0, 0}, 0.1f);
        Node::DestroyImmediate(doomed);
        // Drops the test's only handle in the middle of the callback. The sequence has to survive
        // this and play on to its end.
        s.reset();
    });
    // Its node is gone before this item starts, so its completion is not logged, but its 0.2 s
    // still count: "after" comes at 0.4 s, in frame 4.
    s->Append(tween::MoveLocal(doomed, {5, 0, 0}, 0.2f)->OnComplete(Log("doomed move done")));
    s->AppendCallback(Log("after"))->OnComplete(Log("done"));
    scene.RunFrames(2);
    EXPECT_FALSE(victim->IsPlaying());
    EXPECT_NEAR(other->LocalPosition().x, 1.0f, 1e-4f);  // the victim's first frame only
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->IsPlaying());
    scene.RunFrame();
    EXPECT_TRUE(created->IsComplete());  // its first step came a frame after it was made
    scene.RunFrames(3);
    EXPECT_EQ(events, (std::vector<Event>{{"after", 4}, {"done", 4}}));
}

// --- node death ---

TEST_F(TweenSequence, DeadNodeEndsItsTweenInsideTheSequenceWhichPlaysOn) {
    // The dead node's move ends without reporting completion, while the joined move on the other
    // node goes on to its target. The layout keeps its length, so "after" still fires at 0.4 s.
    const auto other = Node::Create("other", scene.Root());
    auto s = tween::Sequence();
    s->Append(MoveX(1, 0.4f)->OnComplete(Log("dead node's move done")));
    s->Join(tween::MoveLocal(other, {2, 0, 0}, 0.4f));
    s->AppendCallback(Log("after"))->OnComplete(Log("done"));
    scene.RunFrame();
    Node::Destroy(node);
    scene.RunFrames(5);
    EXPECT_EQ(events, (std::vector<Event>{{"after", 4}, {"done", 4}}));
    EXPECT_EQ(other->LocalPosition().x, 2.0f);
}

// Unlike the death of an item's target, the death of the linked node ends the whole sequence. It
// counts as neither playing nor complete, and neither the callback nor OnComplete runs.
TEST_F(TweenSequence, LinkedSequenceEndsQuietlyWhenItsNodeDies) {
    auto p = MakePending<int>();
    auto s = tween::Sequence();
    // The callback becomes the owner of the completer. When the ended sequence discards it unrun,
    // the completer goes with it and the task turns abandoned.
    s->SetLink(node)->AppendInterval(0.5f)->AppendCallback([c = std::move(p.completer)]() mutable { c.SetResult(1); });
    s->OnComplete(Log("done"));
    scene.RunFrames(2);
    Node::DestroyImmediate(node);
    scene.RunFrame();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FALSE(s->IsComplete());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(p.task.IsAbandoned());
}

// --- abandonment ---

TEST_F(TweenSequence, KillingTheSequenceAbandonsTheTaskWhoseCompleterItsCallbackHeld) {
    // The task is checked right after Kill with no frame in between and with s still held, so the
    // kill itself must destroy the callback and the completer in it.
    auto p = MakePending<int>();
    auto s = tween::Sequence();
    s->Append(MoveX(1, 0.5f))->AppendCallback([c = std::move(p.completer)]() mutable { c.SetResult(7); });
    scene.RunFrames(2);
    EXPECT_TRUE(p.task.IsPending());
    s->Kill();
    EXPECT_TRUE(p.task.IsAbandoned());
}

// One way to end a sequence early. The function gets the handle and the linked node, and runs any
// frames needed for the end to take effect.
struct EndCase {
    const char* name;
    std::function<void(std::shared_ptr<Sequence>&, const Ref<Node>&)> end;
};

// Follows the chain from the sequence to the coroutine: ending the sequence destroys its callback,
// that drops the completer, the task is abandoned, and the coroutine waiting on it is destroyed
// instead of resumed. Kill and KillTweensOf must do this at once; the two node cases need frames
// to pass.
TEST_F(TweenSequence, CoroutineAwaitingAKilledSequenceIsDestroyedWithoutResuming) {
    const std::vector<EndCase> cases = {
        {"Kill", [](auto& s, const auto&) { s->Kill(); }},
        {"KillTweensOf the linked node", [](auto&, const auto& n) { tween::KillTweensOf(n); }},
        {"the linked node destroyed",
         [this](auto&, const auto& n) {
             Node::DestroyImmediate(n);
             scene.RunFrame();
         }},
        {"the linked node destroyed at the end of a frame",
         [this](auto&, const auto& n) {
             Node::Destroy(n);
             // Destroy takes effect at the end of the first frame, so a second one follows in
             // which the sequence can notice the dead link.
             scene.RunFrames(2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = Node::Create("target", scene.Root());
        int destroyed = 0;
        bool resumed = false;
        auto p = MakePending<int>();
        auto s = tween::Sequence();
        s->SetLink(target)->AppendInterval(1)->AppendCallback(
            [c = std::move(p.completer)]() mutable { c.SetResult(1); });
        auto flow = tween_test::AwaitResult(std::move(p.task), &destroyed, &resumed);
        scene.RunFrames(2);
        // After 0.2 s of a 1 s interval the coroutine must still be waiting, or the count of 1
        // below would prove nothing about the kill.
        ASSERT_EQ(destroyed, 0);
        c.end(s, target);
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(resumed);
        EXPECT_TRUE(flow.IsAbandoned());
    }
}

// Three closures share the token: the item's completion, the appended callback and the sequence's
// completion. After one frame of the 0.2 s move they still hold it. After the second, all three
// must be released even though s keeps the finished sequence alive.
TEST_F(TweenSequence, CompletionReleasesCallbacksEvenWhileTheHandleIsKept) {
    auto token = std::make_shared<int>();
    const std::weak_ptr<int> watch = token;
    auto s = tween::Sequence();
    s->Append(MoveX(1, 0.2f)->OnComplete([token] {}))->AppendCallback([token] {})->OnComplete([token] {});
    token.reset();
    scene.RunFrame();
    EXPECT_FALSE(watch.expired());
    scene.RunFrame();
    EXPECT_TRUE(s->IsComplete());
    EXPECT_TRUE(watch.expired());
}
