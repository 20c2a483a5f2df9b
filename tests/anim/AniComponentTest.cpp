// The named animation player: which callbacks complete, when, and which are dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "anim/AniComponent.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/core/Scene.h"
#include "platform/timeline/Director.h"
#include "platform/timeline/TimelineAsset.h"
#include "services/GameUtils.h"

namespace {

using gemfall::AniComponent;
using gemfall::GameUtils;
using gemfall::StdCallback;

// A timeline of `duration` seconds; with `finish`, a finish clip over its last 0.1 s.
std::shared_ptr<const engine::TimelineAsset> Timeline(const std::string& name, double duration, bool finish) {
    nlohmann::json tracks = nlohmann::json::array();
    // For 0.3 seconds the clip runs from 0.2 to 0.3, so its end falls together with the
    // timeline's.
    if (finish)
        tracks.push_back({{"type", "AniComponentTrack"},
                          {"clips", {{{"start", duration - 0.1}, {"duration", 0.1}}}}});
    const nlohmann::json doc{{"duration", duration}, {"tracks", tracks}};
    return engine::TimelineAsset::FromText(doc.dump(), "Timelines/" + name + ".json");
}

// The defaulted comparison lets a test compare the whole list at once, which checks the order and
// number of the reports as well as their values.
struct Outcome {
    std::string label;
    int res;
    bool operator==(const Outcome&) const = default;
};

// GoogleTest picks this up by its name and the argument's type, so a failed comparison prints
// label and code instead of raw bytes.
void PrintTo(const Outcome& o, std::ostream* os) { *os << o.label << ":" << o.res; }

// Counts live copies, to see a dropped callback (or an abandoned flow's frame) go.
struct Life {
    explicit Life(int* alive) : alive_(alive) { ++*alive_; }
    // Copies count as well, because a callback may be copied on its way into storage. The counter
    // settles at the number of copies still held.
    Life(const Life& o) : alive_(o.alive_) { ++*alive_; }
    Life& operator=(const Life&) = delete;
    ~Life() { --*alive_; }
    int* alive_;
};

// The parameters are taken by value because they live on in the coroutine's frame after the caller
// has moved on. Life sits in that frame too, so the counter falls when the frame is destroyed,
// while resumed turns true only if the await really returned.
engine::Task<int> AwaitPlay(engine::Ref<AniComponent> ani, std::string name, int* alive, bool* resumed) {
    const Life life(alive);
    auto task = GameUtils::Taskify<int>(engine::TypeOf<AniComponent>(), "Play", ani, {std::move(name)});
    const int res = co_await std::move(task);
    *resumed = true;
    co_return res;
}

// Plays `name` to its end twice in a row, the second Play made inside the first one's completion.
engine::Task<int> PlayTwice(engine::Ref<AniComponent> ani, std::string name, int* ends) {
    for (int i = 0; i < 2; ++i) {
        auto task = GameUtils::Taskify<int>(engine::TypeOf<AniComponent>(), "Play", ani, {name});
        co_await std::move(task);
        // Counted before the loop plays again, so a test can see 1 while the second run is under
        // way.
        ++*ends;
    }
    co_return *ends;
}

class AniComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        node = engine::Node::Create("piece", scene.Root());
        // The Director goes on before the player, which looks for it on Awake; no test of this
        // fixture sets the link by hand.
        director = node->AddComponent<engine::Director>();
        ani = node->AddComponent<AniComponent>();
        // "Short" and "Long" report their end; "Silent" has no finish clip.
        ani->assets = {Timeline("Short", 0.3, true), Timeline("Long", 0.5, true), Timeline("Silent", 0.4, false)};
    }

    // The callback keeps a pointer to the fixture and appends to outcomes, so the list shows the
    // order in which reports arrived.
    StdCallback Record(std::string label) {
        return [this, label = std::move(label)](const engine::Error& err, int res) {
            EXPECT_FALSE(err);
            outcomes.push_back({label, res});
        };
    }

    // A frame is 0.1 seconds long. At normal speed Short therefore ends in its third frame and
    // Long in its fifth, and the frame counts in the tests follow from this.
    engine::Scene scene{std::make_unique<engine::ManualClock>(0.1)};
    engine::Ref<engine::Node> node;
    engine::Ref<engine::Director> director;
    engine::Ref<AniComponent> ani;
    std::vector<Outcome> outcomes;
};

TEST_F(AniComponentTest, FindsItsDirectorOnAwakeAndCompletesAtTheTimelinesEnd) {
    ASSERT_EQ(ani->director, director);
    ani->Play("Short", Record("a"));
    EXPECT_EQ(director->Asset()->Name(), "Short");
    // After two frames the run stands at 0.2 seconds, where the finish clip has only begun; the
    // report belongs to its end.
    scene.RunFrames(2);
    EXPECT_TRUE(outcomes.empty());
    scene.RunFrame();
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{"a", AniComponent::ANI_OK}}));
    EXPECT_TRUE(ani->finishCallbackMap.empty());
    // Frames past the end show that the callback was used up and does not fire again.
    scene.RunFrames(5);
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(AniComponentTest, AMissingNameReportsNotFoundAtOnceAndLeavesTheRunAlone) {
    ani->Play("Long", Record("long"));
    scene.RunFrames(2);
    // Kept to show that the failed Play neither restarts nor moves the run in progress.
    const double time = director->Time();

    ani->Play("Nope", Record("nope"));
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{"nope", AniComponent::ANI_NOT_FOUND}}));
    EXPECT_EQ(director->Asset()->Name(), "Long");
    EXPECT_DOUBLE_EQ(director->Time(), time);
    EXPECT_FALSE(ani->finishCallbackMap.contains("Nope"));

    // Two frames ran before the failed Play, so three more bring Long to its 0.5 seconds.
    scene.RunFrames(3);
    EXPECT_EQ(outcomes.back(), (Outcome{"long", AniComponent::ANI_OK}));
}

TEST_F(AniComponentTest, AReplacedCallbackIsDestroyedAndNeverCalled) {
    int alive = 0;
    bool firstCalled = false;
    ani->Play("Short", [life = Life(&alive), &firstCalled](const engine::Error&, int) { firstCalled = true; });
    ASSERT_EQ(alive, 1);
    scene.RunFrame();
    ani->Play("Short", Record("second"));
    // The old callback has to be released by the second Play itself, not at the end of the run, so
    // this is checked before another frame passes.
    EXPECT_EQ(alive, 0);
    scene.RunFrames(5);
    EXPECT_FALSE(firstCalled);
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{"second", AniComponent::ANI_OK}}));
}

TEST_F(AniComponentTest, AReplayWithoutACallbackCompletesThePendingOneWhenTheRestartedRunEnds) {
    ani->Play("Short", Record("first"));
    scene.RunFrames(2);
    // The null callback does not replace the pending one, but the run does start again from zero
    // and needs three new frames.
    ani->Play("Short", nullptr);
    scene.RunFrames(2);  // the first run would have ended by now
    EXPECT_TRUE(outcomes.empty());
    scene.RunFrame();
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{"first", AniComponent::ANI_OK}}));
}

TEST_F(AniComponentTest, PlayingAnotherTimelineEndsTheFirstUnderItsOwnName) {
    ani->Play("Long", Record("long"));
    scene.RunFrame();
    ani->Play("Short", Record("short"));
    // Checked before any frame runs: the switch itself ends Long and reports it inside the second
    // Play call.
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{"long", AniComponent::ANI_OK}}));
    scene.RunFrames(3);
    EXPECT_EQ(outcomes.back(), (Outcome{"short", AniComponent::ANI_OK}));
}

TEST_F(AniComponentTest, ATimelineWithoutAFinishClipOnlyCompletesThroughStopTrue) {
    ani->Play("Silent", Record("silent"));
    // Two seconds are far beyond the 0.4 of the timeline. The run is over by then, but without a
    // finish clip nothing reports it and the callback stays pending until the stop.
    scene.RunFrames(20);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_FALSE(director->HasValidRun());
    ani->Stop(true);
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{"silent", AniComponent::ANI_STOP}}));
    EXPECT_TRUE(ani->finishCallbackMap.empty());
}

TEST_F(AniComponentTest, StopFalseDeliversTheRunsEndThenAbandonsTheOtherPendingFlows) {
    int alive = 0;
    bool resumed = false;
    // The flow starts running inside this call and stops at its await, which is why the counter
    // already reads 1 on the next line.
    auto flow = AwaitPlay(ani, "Silent", &alive, &resumed);
    ASSERT_EQ(alive, 1);
    scene.RunFrame();
    // Silent has no finish clip, so replacing it reports nothing and its flow stays pending beside
    // Long's callback.
    ani->Play("Long", Record("long"));
    scene.RunFrame();

    ani->Stop(false);
    // The running timeline's finish clip still reports; the other flow is dropped unresumed.
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{"long", AniComponent::ANI_OK}}));
    // The abandoned flow's frame is destroyed, not merely left waiting, so whatever it held is
    // released.
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(flow.IsAbandoned());
    EXPECT_TRUE(ani->finishCallbackMap.empty());
    EXPECT_EQ(director->Asset(), nullptr);
}

TEST_F(AniComponentTest, StopTrueReportsStopToEveryPendingCallbackOnce) {
    ani->Play("Silent", Record("silent"));
    ani->Play("Long", Record("long"));
    // Long is the running timeline, so ending it lets its finish clip report ANI_OK first; only
    // Silent, left over from before, receives ANI_STOP. The second Stop finds nothing pending and
    // adds no entry.
    ani->Stop(true);
    ani->Stop(true);
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{"long", AniComponent::ANI_OK}, {"silent", AniComponent::ANI_STOP}}));
}

TEST_F(AniComponentTest, ARunStartedByAFlowResumedInsideStopIsStoppedToo) {
    // This callback runs in the middle of Stop, when Long's end is reported, and starts a new run
    // there. Stop has to catch that run as well, or Silent would keep playing with its callback
    // pending.
    ani->Play("Long", [this](const engine::Error&, int res) {
        outcomes.push_back({"long", res});
        ani->Play("Silent", Record("silent"));
    });
    scene.RunFrame();
    ani->Stop(true);
    EXPECT_FALSE(director->HasValidRun());
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{"long", AniComponent::ANI_OK}, {"silent", AniComponent::ANI_STOP}}));
    EXPECT_TRUE(ani->finishCallbackMap.empty());
}

TEST_F(AniComponentTest, WrapModesReportTheEndOnceAtTheFirstPass) {
    for (const auto mode : {engine::WrapMode::Loop, engine::WrapMode::Hold}) {
        SCOPED_TRACE(static_cast<int>(mode));
        outcomes.clear();
        ani->PlayWithWrapMode("Short", mode, Record("wrap"));
        scene.RunFrames(2);
        EXPECT_TRUE(outcomes.empty());
        scene.RunFrame();
        EXPECT_EQ(outcomes.size(), 1u);
        // With the three frames before, this makes 1.3 seconds: the looping run has passed the end
        // of Short four times and the holding one rests on it, yet there is still one report.
        scene.RunFrames(10);
        EXPECT_TRUE(director->HasValidRun());
        EXPECT_EQ(outcomes, (std::vector<Outcome>{{"wrap", AniComponent::ANI_OK}}));
        // Ends the run, which neither mode ends by itself, before the next mode starts.
        ani->Stop(false);
    }
}

TEST_F(AniComponentTest, DurationsAndAssetsAreFoundByExactNameFirstWins) {
    // A second Short, 2.0 seconds long, is put behind the first; the expected 0.3 shows that the
    // earlier entry wins.
    ani->assets.push_back(Timeline("Short", 2.0, true));
    struct Case {
        const char* name;
        float duration;
    };
    // A duration of 0 marks a name that must not be found: "short" differs only in case, and the
    // empty name matches nothing.
    for (const Case& c : std::vector<Case>{{"Short", 0.3f}, {"Long", 0.5f}, {"short", 0}, {"Nope", 0}, {"", 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(ani->GetDuration(c.name), c.duration);
        EXPECT_EQ(ani->GetAsset(c.name) != nullptr, c.duration > 0);
    }
    EXPECT_EQ(ani->GetAsset("Short"), ani->assets.front());
}

TEST_F(AniComponentTest, TaskifiedPlaysAwaitTheEnd) {
    struct Case {
        const char* method;
        engine::ArgList args;
        int framesToEnd;
    };
    // At double speed a frame covers 0.2 seconds, so Short needs two frames, the second passing
    // its 0.3. At half speed a frame covers 0.05 and Long needs ten.
    const std::vector<Case> cases{
        {"Play", {std::string("Short")}, 3},
        {"PlayWithSpeed", {std::string("Short"), 2.0f}, 2},
        {"PlayWithSpeed", {std::string("Long"), 0.5f}, 10},
        {"Play", {std::string("Nope")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::any_cast<std::string>(c.args[0]));
        auto task = GameUtils::Taskify<int>(engine::TypeOf<AniComponent>(), c.method, ani, c.args);
        for (int i = 0; i < c.framesToEnd; ++i) {
            // Checked before each frame, so a run that ends too early fails here and one that ends
            // too late fails after the loop.
            EXPECT_TRUE(task.IsPending()) << "frame " << i;
            scene.RunFrame();
        }
        ASSERT_TRUE(task.IsDone());
        // A count of 0 frames doubles as the mark of the unknown name, which has to be done at
        // once with ANI_NOT_FOUND.
        EXPECT_EQ(task.Result(), c.framesToEnd ? AniComponent::ANI_OK : AniComponent::ANI_NOT_FOUND);
    }
}

// The awaited form: done at the clip's end at the speed asked for, at once for an unknown name, a node
// without a player or no node, and on a stop as well.
TEST_F(AniComponentTest, PlayAsyncCompletesWhateverTheClipReports) {
    struct Case {
        const char* name;
        engine::Ref<engine::Node> on;
        std::string clip;
        float speed;
        int framesToEnd;
    };
    // Has no AniComponent, so awaiting a clip on it must finish at once instead of waiting for an
    // end that cannot come.
    const auto bare = engine::Node::Create("bare", scene.Root());
    const std::vector<Case> cases{
        {"authored speed", node, "Short", 1.0f, 3},
        {"twice as fast", node, "Short", 2.0f, 2},
        {"half speed", node, "Long", 0.5f, 10},
        {"unknown clip", node, "Nope", 1.0f, 0},
        {"no player", bare, "Short", 1.0f, 0},
        {"no node", nullptr, "Short", 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = AniComponent::PlayAsync(c.on, c.clip, c.speed);
        for (int i = 0; i < c.framesToEnd; ++i) {
            EXPECT_TRUE(task.IsPending()) << "frame " << i;
            scene.RunFrame();
        }
        EXPECT_TRUE(task.IsDone());
    }
    // Silent never reports its own end, so only the stop can complete this task.
    auto stopped = ani->PlayAsync("Silent");
    EXPECT_TRUE(stopped.IsPending());
    ani->Stop(true);
    EXPECT_TRUE(stopped.IsDone());
}

TEST_F(AniComponentTest, AFlowResumedByTheEndMayPlayTheSameTimelineAgainAtOnce) {
    int ends = 0;
    auto flow = PlayTwice(ani, "Short", &ends);
    // The third frame ends the first run and resumes the flow, which plays Short again within that
    // same frame; hence one end counted and a valid run already there.
    scene.RunFrames(3);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(director->HasValidRun());
    // The second run starts from zero and needs its own three frames, so after two of them the
    // count has not moved.
    scene.RunFrames(2);
    EXPECT_EQ(ends, 1);
    scene.RunFrame();
    ASSERT_TRUE(flow.IsDone());
    EXPECT_EQ(flow.Result(), 2);
}

TEST_F(AniComponentTest, SetSpeedChangesOnlyAValidRun) {
    // Nothing is playing yet, so the speed is neither applied nor kept for the next Play.
    ani->SetSpeed(3);
    EXPECT_DOUBLE_EQ(director->Speed(), 1);
    ani->Play("Long", Record("long"));
    // Five times the speed covers 0.5 seconds in one frame, the whole of Long.
    ani->SetSpeed(5);
    scene.RunFrame();
    EXPECT_EQ(outcomes, (std::vector<Outcome>{{"long", AniComponent::ANI_OK}}));
}

TEST(AniComponentPrefab, LoadsItsTimelinesByPathAndPlaysThemByName) {
    engine::Scene scene(std::make_unique<engine::ManualClock>(0.1));
    const auto prefab = engine::Prefab::FromText(
        R"({"name": "Piece", "components": [{"type": "Director"},
            {"type": "AniComponent", "director": ".", "assets": ["Timelines/BubbleHint"]}],
            "children": [{"name": "Hint"}, {"name": "Display"}]})",
        "piece.json");
    const auto node = engine::Instantiate(prefab, scene.Root());
    const auto ani = node->GetComponent<AniComponent>();
    ASSERT_TRUE(ani);
    EXPECT_EQ(ani->director, node->GetComponent<engine::Director>());
    ASSERT_EQ(ani->assets.size(), 1u);
    EXPECT_EQ(ani->assets[0]->Name(), "BubbleHint");

    const auto frames = static_cast<int>(std::lround(static_cast<double>(ani->GetDuration("BubbleHint")) / 0.1));
    ASSERT_GT(frames, 1);
    auto task = GameUtils::Taskify<int>(engine::TypeOf<AniComponent>(), "Play", ani, {std::string("BubbleHint")});
    scene.RunFrames(frames - 1);
    EXPECT_TRUE(task.IsPending());
    scene.RunFrame();
    ASSERT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), AniComponent::ANI_OK);
}

}  // namespace
