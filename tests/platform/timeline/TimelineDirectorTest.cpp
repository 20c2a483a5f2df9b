#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/timeline/TimelineTestSupport.h"
#include "platform/core/Scene.h"
#include "platform/time/Time.h"
#include "platform/timeline/Director.h"
#include "platform/timeline/TimelineAsset.h"

namespace {

using engine::Director;
using engine::TimelineAsset;
using engine::WrapMode;
using timeline_test::Recorder;
using Log = std::vector<std::string>;

struct ClipSpec {
    std::string id;
    double start, duration;
};

// The asset takes its name from the path built here. `clips` begins as an explicit array so that
// an empty list is written as [] and not null, and the braces around `track` make a list of one
// track.
std::shared_ptr<const TimelineAsset> MakeTimeline(const std::string& name, double duration,
                                                  const std::vector<ClipSpec>& clips) {
    nlohmann::json track{{"type", "TestRecord"}, {"clips", nlohmann::json::array()}};
    for (const auto& c : clips) track["clips"].push_back({{"id", c.id}, {"start", c.start}, {"duration", c.duration}});
    const nlohmann::json doc{{"duration", duration}, {"tracks", {track}}};
    return TimelineAsset::FromText(doc.dump(), "Timelines/" + name + ".json");
}

class TimelineDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The track type has to be registered before MakeTimeline parses a text that uses it.
        timeline_test::RegisterRecordingTrack();
        Recorder::Get().Reset();
        node = engine::Node::Create("holder", scene.Root());
        director = node->AddComponent<Director>();
    }
    void TearDown() override {
        Recorder::Get().Reset();
        engine::Time::SetTimeScale(1);
    }
    // A moved-from vector is left in an unspecified state, so it is cleared before new entries
    // arrive. Calling this without using the result drops what was logged so far.
    Log Take() {
        Log out = std::move(Recorder::Get().log);
        Recorder::Get().log.clear();
        return out;
    }

    engine::Scene scene{std::make_unique<engine::ManualClock>(0.1)};
    engine::Ref<engine::Node> node;
    engine::Ref<Director> director;
};

// Frames are 0.1 s. A [0, 0.2) and B [0.1, 0.3) in a 0.3 s timeline; C runs past its end.
struct WrapCase {
    const char* name;
    WrapMode mode;
    std::vector<ClipSpec> clips;
    // None and Hold reach their end at frame 3 of 5; the surplus shows that a finished run is
    // silent and a held one keeps sending frames.
    int frames;
    Log expected;
    bool validAfter;
};

class TimelineWrapTest : public TimelineDirectorTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(TimelineWrapTest, DeliversTheExactNotificationSequence) {
    const auto& c = GetParam();
    director->SetWrapMode(c.mode);
    director->Play(MakeTimeline("Wrap", 0.3, c.clips));
    scene.RunFrames(c.frames);
    EXPECT_EQ(Take(), c.expected);
    EXPECT_EQ(director->HasValidRun(), c.validAfter);
    EXPECT_EQ(director->Asset() != nullptr, c.validAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TimelineWrapTest,
    ::testing::Values(
        WrapCase{"None",
                 WrapMode::None,
                 {{"A", 0, 0.2}, {"B", 0.1, 0.2}},
                 5,
                 {"A.Start@0.00+0.00", "B.Start@0.00+0.00", "A.Play@0.00+0.00", "A.Frame@0.00+0.00",
                  // t = 0.1
                  "A.Frame@0.10+0.10", "B.Play@0.00+0.10", "B.Frame@0.00+0.10",
                  // t = 0.2: A ran to its end
                  "A.Pause@0.10+0.10", "B.Frame@0.10+0.10",
                  // t = 0.3: the end; B ends there, then the run stops
                  "B.Pause@0.10+0.10", "A.Stop@0.20+0.00", "B.Stop@0.20+0.00"},
                 false},
        WrapCase{"Hold",
                 WrapMode::Hold,
                 {{"B", 0.1, 0.2}, {"C", 0.2, 0.5}},
                 5,
                 {"B.Start@0.00+0.00", "C.Start@0.00+0.00",
                  "B.Play@0.00+0.10", "B.Frame@0.00+0.10",
                  "B.Frame@0.10+0.10", "C.Play@0.00+0.10", "C.Frame@0.00+0.10",
                  // t = 0.3 (the duration) and then held there: B paused once, C kept processing
                  "B.Pause@0.10+0.10", "C.Frame@0.10+0.10",
                  "C.Frame@0.10+0.10",
                  "C.Frame@0.10+0.10"},
                 true},
        WrapCase{"Loop",
                 WrapMode::Loop,
                 {{"A", 0, 0.3}, {"B", 0.1, 0.1}},
                 4,
                 {"A.Start@0.00+0.00", "B.Start@0.00+0.00", "A.Play@0.00+0.00", "A.Frame@0.00+0.00",
                  "A.Frame@0.10+0.10", "B.Play@0.00+0.10", "B.Frame@0.00+0.10",
                  "A.Frame@0.20+0.10", "B.Pause@0.00+0.10",
                  // wrap: A pauses at the end of the pass and plays again, no second Start
                  "A.Pause@0.20+0.10", "A.Play@0.00+0.10", "A.Frame@0.00+0.10",
                  "A.Frame@0.10+0.10", "B.Play@0.00+0.10", "B.Frame@0.00+0.10"},
                 true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(TimelineDirectorTest, PlayEvaluatesAtOnceAndTheFirstStepIsTheNextFrame) {
    director->Play(MakeTimeline("T", 1, {{"A", 0, 1}}));
    EXPECT_EQ(Take(), (Log{"A.Start@0.00+0.00", "A.Play@0.00+0.00", "A.Frame@0.00+0.00"}));
    EXPECT_DOUBLE_EQ(director->Time(), 0);
    scene.RunFrame();
    EXPECT_NEAR(director->Time(), 0.1, 1e-6);
}

// Plays from its Update, as game code does.
struct PlaysInUpdate : engine::Component {
    std::function<void()> action;
    void Update() override {
        // The action is taken out before it is called, so it runs once. Left in place, it would
        // play again in the next frame and put the time back to 0.
        if (auto a = std::exchange(action, nullptr)) a();
    }
};

// Play has already evaluated time 0 in that frame; a step on top of it would leave the time at
// 0.1.
TEST_F(TimelineDirectorTest, APlayDuringUpdateIsNotSteppedInTheSameFrame) {
    const auto player = node->AddComponent<PlaysInUpdate>();
    scene.RunFrame();  // its Start
    player->action = [&] { director->Play(MakeTimeline("T", 1, {{"A", 0, 1}})); };
    scene.RunFrame();
    EXPECT_DOUBLE_EQ(director->Time(), 0);
    scene.RunFrame();
    EXPECT_NEAR(director->Time(), 0.1, 1e-6);
}

struct SpeedCase {
    double speed;
    float timeScale;
    int framesToEnd;
    const char* lastStep;
};

class TimelineSpeedTest : public TimelineDirectorTest, public ::testing::WithParamInterface<SpeedCase> {};

// A frame moves the run by 0.1 * timeScale * speed. Speed 2 at scale 0.5 cancels out to 0.1 and 10
// frames; scale 0.5 alone gives 0.05, so 20 frames and a last pause at 0.95 + 0.05.
TEST_P(TimelineSpeedTest, RunTimeFollowsSpeedAndTimeScale) {
    const auto& c = GetParam();
    engine::Time::SetTimeScale(c.timeScale);
    director->Play(MakeTimeline("T", 1, {{"A", 0, 1}}));
    director->SetSpeed(c.speed);
    EXPECT_DOUBLE_EQ(director->Speed(), c.speed);
    int frames = 0;
    // The cap turns a run that does not end into a wrong count instead of a hang.
    while (director->HasValidRun() && frames < 100) {
        scene.RunFrame();
        ++frames;
    }
    EXPECT_EQ(frames, c.framesToEnd);
    // The pause at the end carries the scaled step.
    const Log log = Take();
    ASSERT_GE(log.size(), 2u);
    // The last entry is A.Stop, so the pause is the one before it.
    EXPECT_EQ(log[log.size() - 2], std::string("A.Pause@") + c.lastStep);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimelineSpeedTest,
                         ::testing::Values(SpeedCase{1, 1, 10, "0.90+0.10"}, SpeedCase{2, 1, 5, "0.80+0.20"},
                                           SpeedCase{1, 0.5f, 20, "0.95+0.05"},
                                           SpeedCase{2, 0.5f, 10, "0.90+0.10"}));

// Time 0 lies inside A, so A plays on across the restart and just gets a frame. The behaviours are
// kept: `made` stays at one for each of the two clips, and no second Start follows.
TEST_F(TimelineDirectorTest, PlayingTheSameAssetRestartsAsOneRun) {
    const auto t = MakeTimeline("T", 0.4, {{"A", 0, 0.4}, {"B", 0.2, 0.2}});
    director->Play(t);
    scene.RunFrames(3);  // t = 0.3: both playing
    Take();
    director->Play(t);
    // B is interrupted, not ended: its pause must not pass the "reached the end" test.
    EXPECT_EQ(Take(), (Log{"B.Pause@0.00+0.00", "A.Frame@0.00+0.00"}));
    EXPECT_EQ(Recorder::Get().made, 2);
    EXPECT_TRUE(director->HasValidRun());
    EXPECT_DOUBLE_EQ(director->Time(), 0);
    scene.RunFrames(4);
    const Log log = Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.Stop@0.40+0.00"), 1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& s) { return s.find("Start") != std::string::npos; }), 0);
    EXPECT_FALSE(director->HasValidRun());
}

// Playing the same asset rewinds the current run, so its speed stays. A different asset is a new
// run and begins at 1.
TEST_F(TimelineDirectorTest, RestartKeepsTheSpeed) {
    const auto t = MakeTimeline("T", 1, {});
    director->Play(t);
    director->SetSpeed(2);
    director->Play(t);
    EXPECT_DOUBLE_EQ(director->Speed(), 2);
    director->Play(MakeTimeline("U", 1, {}));
    EXPECT_DOUBLE_EQ(director->Speed(), 1);
}

// With logAsset set, pause and stop entries carry the asset that the director reports at that
// moment, which must still be Old. The pause has a step of 0: 0.10 + 0 is short of A's length of
// 1, so it does not pass for an ending.
TEST_F(TimelineDirectorTest, PlayingAnotherAssetStopsTheRunFirstWithTheOldAssetReported) {
    Recorder::Get().logAsset = true;
    director->Play(MakeTimeline("Old", 1, {{"A", 0, 1}}));
    scene.RunFrame();
    Take();
    director->Play(MakeTimeline("New", 1, {{"N", 0, 1}}));
    EXPECT_EQ(Take(), (Log{"A.Pause@0.10+0.00 asset=Old", "A.Stop@0.10+0.00 asset=Old", "N.Start@0.00+0.00",
                           "N.Play@0.00+0.00", "N.Frame@0.00+0.00"}));
    EXPECT_EQ(director->Asset()->Name(), "New");
}

// B is not reached by 0.2 and so gets no pause, but it had its Start and still gets a Stop. Its
// local time is held at 0 instead of going to 0.2 - 0.6 = -0.4.
TEST_F(TimelineDirectorTest, StopMidClipPausesThenStopsThenClearsTheAsset) {
    Recorder::Get().logAsset = true;
    director->Play(MakeTimeline("T", 1, {{"A", 0, 0.5}, {"B", 0.6, 0.2}}));
    scene.RunFrames(2);
    Take();
    director->Stop();
    EXPECT_EQ(Take(), (Log{"A.Pause@0.20+0.00 asset=T", "A.Stop@0.20+0.00 asset=T", "B.Stop@0.00+0.00 asset=T"}));
    EXPECT_FALSE(director->HasValidRun());
    EXPECT_EQ(director->Asset(), nullptr);
    director->Stop();  // nothing left to stop
    scene.RunFrame();
    EXPECT_TRUE(Take().empty());
}

// At 0.2 A runs out and its pause calls Play. B gets no frame for 0.2; it is paused as
// interrupted, both old clips stop, and then Second starts. A is already paused and is not paused
// again.
TEST_F(TimelineDirectorTest, PlayFromInsideAPauseSkipsTheRestOfTheOldFrame) {
    const auto second = MakeTimeline("Second", 1, {{"S", 0, 1}});
    director->Play(MakeTimeline("First", 1, {{"A", 0, 0.2}, {"B", 0, 1}}));
    Recorder::Get().hook = [&](const std::string& clip, const std::string& what, Director& d) {
        if (clip == "A" && what == "Pause") d.Play(second);
    };
    scene.RunFrames(2);
    const Log log = Take();
    const Log tail(log.end() - 7, log.end());
    EXPECT_EQ(tail, (Log{"A.Pause@0.10+0.10", "B.Pause@0.20+0.00", "A.Stop@0.20+0.00", "B.Stop@0.20+0.00",
                         "S.Start@0.00+0.00", "S.Play@0.00+0.00", "S.Frame@0.00+0.00"}));
    EXPECT_EQ(director->Asset()->Name(), "Second");
    scene.RunFrame();
    EXPECT_EQ(Take(), (Log{"S.Frame@0.10+0.10"}));
}

TEST_F(TimelineDirectorTest, PlayFromInsideTheEndingStopStartsTheNextRunCleanly) {
    const auto second = MakeTimeline("Second", 1, {{"S", 0, 1}});
    director->Play(MakeTimeline("First", 0.1, {{"A", 0, 0.1}, {"B", 0, 0.1}}));
    Recorder::Get().hook = [&](const std::string& clip, const std::string& what, Director& d) {
        // The hook answers to A alone, so clip S of the new run cannot set it off again.
        if (clip == "A" && what == "Stop") d.Play(second);
    };
    Take();
    scene.RunFrame();
    // B's stop is still delivered, before the new run starts.
    EXPECT_EQ(Take(), (Log{"A.Pause@0.00+0.10", "B.Pause@0.00+0.10", "A.Stop@0.10+0.00", "B.Stop@0.10+0.00",
                           "S.Start@0.00+0.00", "S.Play@0.00+0.00", "S.Frame@0.00+0.00"}));
    ASSERT_TRUE(director->HasValidRun());
    EXPECT_EQ(director->Asset()->Name(), "Second");
}

// A's frame at 0.1 is the last one: B gets none for that time, and both are paused with a step of
// 0. The second scene frame adds nothing.
TEST_F(TimelineDirectorTest, StopFromInsideAFrameEndsTheRunOnce) {
    director->Play(MakeTimeline("T", 1, {{"A", 0, 1}, {"B", 0, 1}}));
    Recorder::Get().hook = [](const std::string& clip, const std::string& what, Director& d) {
        if (clip == "A" && what == "Frame" && d.Time() > 0.05) d.Stop();
    };
    Take();
    scene.RunFrames(2);
    EXPECT_EQ(Take(), (Log{"A.Frame@0.10+0.10", "A.Pause@0.10+0.00", "B.Pause@0.10+0.00", "A.Stop@0.10+0.00",
                           "B.Stop@0.10+0.00"}));
    EXPECT_FALSE(director->HasValidRun());
}

// Neither Pause nor Stop arrives when the node is destroyed, so a clip cannot count on them for
// its clean-up in that case.
TEST_F(TimelineDirectorTest, DestroyedDirectorEndsQuietly) {
    director->Play(MakeTimeline("T", 1, {{"A", 0, 1}}));
    Take();
    engine::Node::DestroyImmediate(node);
    scene.RunFrames(2);
    EXPECT_TRUE(Take().empty());
}

// Hands each frame's animated values to the test.
struct CurveProbe final : engine::timeline::ClipBehaviour {
    explicit CurveProbe(std::vector<float>& values) : out(values) {}
    void ProcessFrame(const engine::timeline::Playhead& p, const engine::Ref<engine::Node>&) override {
        out.push_back(p.Value("fade", -1));
        out.push_back(p.Value("missing", 7));
    }
    std::vector<float>& out;
};

struct CurveProbeClip final : engine::timeline::ClipAsset {
    explicit CurveProbeClip(std::vector<float>& values) : out(values) {}
    std::unique_ptr<engine::timeline::ClipBehaviour> CreateBehaviour(const engine::timeline::GraphContext&) const override {
        return std::make_unique<CurveProbe>(out);
    }
    std::vector<float>& out;
};

TEST_F(TimelineDirectorTest, ClipCurvesAreSampledInClipLocalTime) {
    std::vector<float> seen;
    // Parsing looks the type up by name, so it is registered first. The factory refers to the
    // local `seen` and is therefore unregistered before the test ends.
    engine::timeline::TrackTypes::RegisterClips(
        "TestCurveProbe", false,
        [&](const nlohmann::json&, const auto&) { return std::make_shared<const CurveProbeClip>(seen); });
    const auto t = TimelineAsset::FromText(R"({"duration": 1, "tracks": [{"type": "TestCurveProbe", "clips": [
        {"start": 0.5, "duration": 0.5, "curves": {"fade": [{"t": 0, "v": 0}, {"t": 0.2, "v": 1}]}}]}]})",
                                           "Timelines/Curves.json");
    director->Play(t);
    scene.RunFrames(6);  // the clip's frames at 0.5 (local 0) and 0.6 (local 0.1)
    // Two frames with two values each: fade at 0 and 2, the fallback at 1 and 3. Local time 0.1 is
    // half way to the key at 0.2, which gives 0.5.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[0], 0.0f, 1e-4);
    EXPECT_NEAR(seen[2], 0.5f, 1e-3);
    EXPECT_EQ(seen[1], 7.0f);
    engine::timeline::TrackTypes::Unregister("TestCurveProbe");
}

}  // namespace
