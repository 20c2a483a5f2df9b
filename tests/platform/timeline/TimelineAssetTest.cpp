/*
 * Checks what a timeline does to the nodes and components it targets, and what its JSON loader
 * accepts or rejects. Timelines are written as inline JSON, parsed into a TimelineAsset and given
 * to a Director on the holder node. Play applies time 0 at once; Step or a scene frame then moves
 * the run on, and the results are read from the targets. Event tests read a static call list that
 * outlives the single test, so their fixture clears it. File tests point the resource root at a
 * scratch directory and drop cached assets before and after.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/ScratchEnvironment.h"
#include "platform/timeline/TimelineTestSupport.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Registry.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/timeline/Director.h"
#include "platform/timeline/KeyframeCurve.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace timeline_test {

// Target of event tracks, and a holder of timeline fields.
class TimelineProbe : public engine::Component {
    GEMFALL_COMPONENT(TimelineProbe, engine::Component)
public:
    // Shared by all probes and built on first use, so a test can read the calls without holding
    // the component. Whoever expects an exact sequence has to clear it first.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    // Lets a test act from inside the event call, for instance by restarting the director. Being
    // static, a hook that refers to a test's locals must be reset before that test returns.
    static inline std::function<void()> onA;
    void OnA() {
        // Logged before the hook runs, so calls caused by the hook are listed after this one.
        Calls().push_back("A");
        if (onA) onA();
    }
    void OnB() { Calls().push_back("B"); }
    // Has a parameter that an event entry gives no value for. Events() names it to check that such
    // an entry does not disturb the events around it.
    void Takes(int) {}

    std::shared_ptr<const engine::TimelineAsset> timeline;
    std::vector<std::shared_ptr<const engine::TimelineAsset>> timelines;
};

// These strings are what JSON refers to: an event's "method" is matched to the method names, a
// prefab's keys to the field names. Renaming one breaks the texts in the tests, not the build.
void TimelineProbe::Reflect(engine::TypeBuilder<TimelineProbe>& t) {
    t.Method("OnA", &TimelineProbe::OnA).Method("OnB", &TimelineProbe::OnB).Method("Takes", &TimelineProbe::Takes);
    t.Field("timeline", &TimelineProbe::timeline).Field("timelines", &TimelineProbe::timelines);
}
GEMFALL_REGISTER_COMPONENT(TimelineProbe)

}  // namespace timeline_test

namespace {

using engine::Director;
using engine::TimelineAsset;
using engine::WrapMode;
using engine::timeline::KeyframeCurve;
using timeline_test::TimelineProbe;

// Nothing is read from disk; the path just names the asset. Each call gives a new asset, which a
// director treats as a different timeline even if the text is the same.
std::shared_ptr<const TimelineAsset> Parse(const std::string& text) {
    return TimelineAsset::FromText(text, "Timelines/Test.json");
}

// --- keyframes ---

struct SampleCase {
    double t;
    float expected;
};

TEST(TimelineKeyframeTest, SamplesHoldEndsAndEaseTheSegmentEndingAtAKey) {
    const auto curve = KeyframeCurve::ParseNumbers(nlohmann::json::parse(R"([
        {"t": 0.5, "v": 0}, {"t": 1.5, "v": 10, "ease": "InQuad"}, {"t": 2.5, "v": 20},
        {"t": 2.5, "v": 30}])"),
                                                   1, 1);
    const std::vector<SampleCase> cases{
        {0.0, 0},            // before the first key: its value
        {0.5, 0},            {1.0, 2.5f},  // InQuad at half way: 0.25 of the change
        {1.5, 10},           {2.0, 15},    // the next segment is linear (no ease on its end key)
        {2.5, 30},                         // keys at one time: the later wins
        {9.0, 30},                         // after the last key: its value
    };
    for (const auto& c : cases) EXPECT_NEAR(curve.SampleScalar(c.t), c.expected, 1e-5) << "t=" << c.t;
}

// The segment runs from 0 to 2, so time 0.6 is a fraction of 0.3, and the eased fraction is scaled
// by the change of 2. The middle would prove less: InOutSine gives 0.5 there, just as Linear does.
TEST(TimelineKeyframeTest, EaseNamesSelectTheCurveOfTheSegment) {
    const std::vector<std::pair<const char*, engine::Ease>> cases{
        {"OutBack", engine::Ease::OutBack}, {"InOutSine", engine::Ease::InOutSine},
        {"OutBounce", engine::Ease::OutBounce}, {"InElastic", engine::Ease::InElastic},
        {"Linear", engine::Ease::Linear}};
    for (const auto& [name, ease] : cases) {
        const auto curve = KeyframeCurve::ParseNumbers(
            nlohmann::json::array({{{"t", 0}, {"v", 0}}, {{"t", 2}, {"v", 2}, {"ease", name}}}), 1, 1);
        EXPECT_NEAR(curve.SampleScalar(0.6), 2 * engine::Evaluate(ease, 0.3f), 1e-5) << name;
    }
}

// --- stock tracks through a director ---

class TimelineStockTrackTest : public ::testing::Test {
protected:
    // Target sits under the holder because track paths start at the director's node. Hold keeps
    // the run alive at its end; tests that need the run to finish or loop set another mode.
    void SetUp() override {
        node = engine::Node::Create("holder", scene.Root());
        target = engine::Node::Create("Target", node);
        director = node->AddComponent<Director>();
        director->SetWrapMode(WrapMode::Hold);
    }
    // Plays a 1 s timeline of the given tracks and moves it to `time`.
    void PlayAt(const std::string& tracks, double time) {
        director->Play(Parse(R"({"duration": 1, "tracks": [)" + tracks + "]}"));
        // Play leaves the run at 0, so a step of `time` lands on it. No scene frame runs, which
        // keeps the clock out of the result, and a further Step moves on from here.
        director->Step(time);
    }

    // A frame of this clock lasts 0.1 s, so RunFrames(3) moves a run at speed 1 by 0.3 s. Declared
    // first, the scene is destroyed after the refs into it.
    engine::Scene scene{std::make_unique<engine::ManualClock>(0.1)};
    engine::Ref<engine::Node> node, target;
    engine::Ref<Director> director;
};

TEST_F(TimelineStockTrackTest, TransformTracksSetTheLocalTransform) {
    // No Position key mentions 5, so the later check can tell a z that was left alone from one
    // overwritten with 0.
    target->SetLocalPosition({0, 0, 5});
    target->SetLocalScale({1, 1, 3});
    PlayAt(R"({"type": "Position", "target": "Target", "keys": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [2, 4]}]},
              {"type": "Scale", "target": "Target", "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 1, "v": [3, 3, 5]}]},
              {"type": "Rotation", "target": "Target", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 90}]})",
           0.5);
    EXPECT_FLOAT_EQ(target->LocalPosition().x, 1);
    EXPECT_FLOAT_EQ(target->LocalPosition().y, 2);
    EXPECT_FLOAT_EQ(target->LocalPosition().z, 5);  // [x, y] keys leave z
    EXPECT_FLOAT_EQ(target->LocalScale().x, 2);
    EXPECT_FLOAT_EQ(target->LocalScale().z, 3);  // [x, y, z] keys set it
    EXPECT_FLOAT_EQ(target->LocalRotation(), 45);
}

// Slashes walk down from the holder, and an empty path is the holder itself. Missing resolves to
// nothing and is skipped while the other tracks still apply; Target staying at 0 shows that the 90
// did not land on it.
TEST_F(TimelineStockTrackTest, TheTargetPathIsRelativeToTheDirectorsNode) {
    const auto grandchild = engine::Node::Create("Inner", target);
    PlayAt(R"({"type": "Rotation", "target": "Target/Inner", "keys": [{"t": 0, "v": 30}]},
              {"type": "Rotation", "target": "", "keys": [{"t": 0, "v": 60}]},
              {"type": "Rotation", "target": "Missing", "keys": [{"t": 0, "v": 90}]})",
           0);
    EXPECT_FLOAT_EQ(grandchild->LocalRotation(), 30);
    EXPECT_FLOAT_EQ(node->LocalRotation(), 60);
    EXPECT_FLOAT_EQ(target->LocalRotation(), 0);
}

// One track type can drive different components, chosen by "component". A colour like #FFFFFF
// without alpha digits is opaque, which is why the sprite's alpha is 0.5 half way from 0. The
// anchored position is half of (100, -50), that is (50, -25).
TEST_F(TimelineStockTrackTest, ColorAlphaAndAnchoredPositionReachTheirComponents) {
    const auto sprite = target->AddComponent<engine::SpriteRenderer>();
    const auto group = target->AddComponent<engine::CanvasGroup>();
    const auto other = engine::Node::Create("Ui", node);
    const auto rect = other->AddComponent<engine::RectTransform>();
    const auto image = other->AddComponent<engine::Image>();
    PlayAt(R"({"type": "Color", "target": "Target", "component": "SpriteRenderer",
               "keys": [{"t": 0, "v": [0, 0, 0, 0]}, {"t": 1, "v": "#FFFFFF"}]},
              {"type": "Alpha", "target": "Target", "component": "CanvasGroup", "keys": [{"t": 0, "v": 1}, {"t": 1, "v": 0}]},
              {"type": "Color", "target": "Ui", "component": "Image", "keys": [{"t": 0, "v": [1, 0, 0]}]},
              {"type": "Alpha", "target": "Ui", "component": "Image", "keys": [{"t": 0, "v": 0.25}]},
              {"type": "AnchoredPosition", "target": "Ui", "keys": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [100, -50]}]})",
           0.5);
    EXPECT_FLOAT_EQ(sprite->color.r, 0.5f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    // Later tracks win: the Image's colour (alpha 1) is then faded by the Alpha track.
    EXPECT_EQ(image->color, (engine::Color{1, 0, 0, 0.25f}));
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 50);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, -25);
}

struct ActivationCase {
    const char* post;
    bool startsActive;
    bool activeAfter;
};

// Time 0 lies before the clip, so Play switches the target off even if it started on. The frame at
// 0.1 turns it on, and two more frames end the run at 0.3. "leave" therefore keeps it active,
// while "revert" brings back the state from before Play.
TEST_F(TimelineStockTrackTest, ActivationFollowsClipsAndPostPlaybackDecidesTheEnd) {
    // Clip [0.1, 0.4) in a 0.3 s timeline: still active when the run ends.
    const std::vector<ActivationCase> cases{
        {"revert", false, false}, {"revert", true, true}, {"active", false, true},
        {"inactive", true, false}, {"leave", false, true},
    };
    // postPlayback applies when the run ends, and the fixture's Hold would keep it alive at 0.3.
    director->SetWrapMode(WrapMode::None);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.post);
        target->SetActive(c.startsActive);
        director->Play(Parse(R"({"duration": 0.3, "tracks": [{"type": "Activation", "target": "Target",
            "postPlayback": ")" + std::string(c.post) + R"(", "clips": [{"start": 0.1, "duration": 0.3}]}]})"));
        EXPECT_FALSE(target->ActiveSelf());
        scene.RunFrame();
        EXPECT_TRUE(target->ActiveSelf());
        scene.RunFrames(2);
        ASSERT_FALSE(director->HasValidRun());
        EXPECT_EQ(target->ActiveSelf(), c.activeAfter);
    }
}

// A clip covers its start but not its end: at 0.1 + 0.1 = 0.2 the clip [0, 0.2) is already over.
TEST_F(TimelineStockTrackTest, ActivationDeactivatesAfterItsClip) {
    PlayAt(R"({"type": "Activation", "target": "Target", "clips": [{"start": 0, "duration": 0.2}]})", 0.1);
    EXPECT_TRUE(target->ActiveSelf());
    director->Step(0.1);
    EXPECT_FALSE(target->ActiveSelf());
}

// The run is at 0.2 when the target goes and at 0.5 after three more frames, so it is Stop that
// ends it. Both the frames and the closing step of the Activation track have to cope with a node
// that no longer exists.
TEST_F(TimelineStockTrackTest, ADestroyedTargetEndsItsTracksQuietly) {
    PlayAt(R"({"type": "Position", "target": "Target", "keys": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [1, 1]}]},
              {"type": "Activation", "target": "Target", "clips": [{"start": 0, "duration": 1}]})",
           0.2);
    engine::Node::DestroyImmediate(target);
    scene.RunFrames(3);
    director->Stop();
    EXPECT_FALSE(director->HasValidRun());
}

// --- events ---

class TimelineEventTest : public TimelineStockTrackTest {
protected:
    // The base SetUp goes first, since it creates the target that receives the probe.
    void SetUp() override {
        TimelineStockTrackTest::SetUp();
        target->AddComponent<TimelineProbe>();
        TimelineProbe::Calls().clear();
    }
    // The entries are not in time order, yet they fire by time: OnA at 0, then OnB at 0.15 and
    // 0.25. The four at 0.1 cannot be called: an unknown method, one with a parameter, an unknown
    // component, and a component the target lacks. They do not stop the asset from loading and are
    // passed over when their time comes.
    std::shared_ptr<const TimelineAsset> Events() {
        return Parse(R"({"duration": 0.3, "tracks": [{"type": "Event", "target": "Target", "events": [
            {"time": 0.25, "component": "TimelineProbe", "method": "OnB"},
            {"time": 0, "component": "TimelineProbe", "method": "OnA"},
            {"time": 0.15, "component": "TimelineProbe", "method": "OnB"},
            {"time": 0.1, "component": "TimelineProbe", "method": "Missing"},
            {"time": 0.1, "component": "TimelineProbe", "method": "Takes"},
            {"time": 0.1, "component": "NotAComponent", "method": "OnA"},
            {"time": 0.1, "component": "SpriteRenderer", "method": "OnA"}]}]})");
    }
    std::vector<std::string>& Calls() { return TimelineProbe::Calls(); }
};

struct EventCase {
    const char* name;
    WrapMode mode;
    double speed;
    // The whole list so far, not just the new calls: entry 0 is read right after Play, entry i
    // after i frames.
    std::vector<std::vector<std::string>> callsAfterEachFrame;
};

// An event fires in the step that reaches or passes its time. At speed 1.5 a frame covers 0.15 s:
// the first lands on the OnB at 0.15; the second goes to 0.3, passes the one at 0.25 and wraps to
// 0, where OnA fires again in the same frame. Under Hold, further frames at the end fire nothing.
TEST_F(TimelineEventTest, EventsFireOnceWhenPassedGoingForward) {
    using V = std::vector<std::string>;
    const std::vector<EventCase> cases{
        {"frame by frame", WrapMode::Hold, 1, {V{"A"}, V{"A"}, V{"A", "B"}, V{"A", "B", "B"}, V{"A", "B", "B"}}},
        {"one frame over all", WrapMode::Hold, 3, {V{"A"}, V{"A", "B", "B"}, V{"A", "B", "B"}}},
        {"loop fires each pass", WrapMode::Loop, 1.5, {V{"A"}, V{"A", "B"}, V{"A", "B", "B", "A"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        director->SetWrapMode(c.mode);
        director->Play(Events());
        // Set after Play, because playing a different asset puts the speed back to 1.
        director->SetSpeed(c.speed);
        EXPECT_EQ(Calls(), c.callsAfterEachFrame[0]);
        for (size_t i = 1; i < c.callsAfterEachFrame.size(); ++i) {
            scene.RunFrame();
            EXPECT_EQ(Calls(), c.callsAfterEachFrame[i]) << "frame " << i;
        }
        director->Stop();
    }
}

// Components are looked up when an event is due, not when the asset is loaded or played. OnA at 0
// passes while there is no probe and is not made up for later; two frames bring the run to 0.2, so
// just the OnB at 0.15 fires.
TEST_F(TimelineEventTest, ComponentsAddedAfterLoadingAreFound) {
    const auto t = Events();
    engine::Node::DestroyImmediate(target);
    // A fresh node under the same name, because the fixture's target already carries a probe.
    target = engine::Node::Create("Target", node);
    director->Play(t);  // no probe yet: nothing fires, nothing breaks
    EXPECT_TRUE(Calls().empty());
    target->AddComponent<TimelineProbe>();
    scene.RunFrames(2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"B"}));
}

TEST_F(TimelineEventTest, AnEventMayRestartTheTimelineOnItsDirector) {
    const auto t = Parse(R"({"duration": 1, "tracks": [{"type": "Event", "target": "Target", "events": [
            {"time": 0.1, "component": "TimelineProbe", "method": "OnA"},
            {"time": 0.1, "component": "TimelineProbe", "method": "OnB"}]}]})");
    TimelineProbe::onA = [&] { director->Play(t); };
    director->Play(t);
    director->Step(0.1);
    // With the hook still set, the second step would restart at OnA again and not get to OnB. It
    // also refers to the local `t`, which ends with this test.
    TimelineProbe::onA = nullptr;
    // The restart ends the interrupted pass: OnB belonged to it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A"}));
    EXPECT_DOUBLE_EQ(director->Time(), 0);
    director->Step(0.1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A", "A", "B"}));
}

// --- loading ---

struct ErrorCase {
    const char* name;
    std::string text;
    // Fragments that must each occur somewhere in the message. Indices in them count from 0, so
    // "track 1" is the second track.
    std::vector<std::string> mentions;
};

TEST(TimelineLoadTest, BadFilesNameTheFileTrackAndReason) {
    // The TestRecord cases need this type to be known; otherwise they would be rejected as unknown
    // tracks before their clips are looked at.
    timeline_test::RegisterRecordingTrack();
    const std::vector<ErrorCase> cases{
        {"syntax", "{\"duration\": 1,\n  \"tracks\": [}", {"Timelines/Bad.json", "line 2"}},
        {"no duration", R"({"tracks": []})", {"Timelines/Bad.json", "missing 'duration'"}},
        {"negative duration", R"({"duration": -1})", {"'duration' must be >= 0"}},
        {"unknown type", R"({"duration": 1, "tracks": [{"type": "Position", "keys": [{"t": 0, "v": [0, 0]}]},
                            {"type": "Wobble"}]})",
         {"Timelines/Bad.json", "track 1 (Wobble)", "unknown track type 'Wobble'"}},
        {"no type", R"({"duration": 1, "tracks": [{"target": ""}]})", {"track 0 (?)", "missing 'type'"}},
        {"bad keyframe", R"({"duration": 1, "tracks": [{"type": "Position", "keys": [{"t": 0, "v": [0, 0]}, {"v": [1, 1]}]}]})",
         {"track 0 (Position)", "keyframe 1", "missing 't'"}},
        {"bad value", R"({"duration": 1, "tracks": [{"type": "Scale", "keys": [{"t": 0, "v": "big"}]}]})",
         {"track 0 (Scale)", "keyframe 0", "'v' must be an array of 2 to 3 numbers"}},
        {"unknown ease", R"({"duration": 1, "tracks": [{"type": "Alpha", "component": "SpriteRenderer",
                            "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 1, "ease": "Wobbly"}]}]})",
         {"track 0 (Alpha)", "keyframe 1", "unknown ease 'Wobbly'"}},
        {"keys out of order", R"({"duration": 1, "tracks": [{"type": "Rotation", "keys": [{"t": 1, "v": 0}, {"t": 0.5, "v": 1}]}]})",
         {"keyframe 1", "before the previous key"}},
        {"no component", R"({"duration": 1, "tracks": [{"type": "Color", "keys": [{"t": 0, "v": [1, 1, 1]}]}]})",
         {"track 0 (Color)", "missing 'component'"}},
        {"colourless component", R"({"duration": 1, "tracks": [{"type": "Color", "component": "CanvasGroup",
                                   "keys": [{"t": 0, "v": [1, 1, 1]}]}]})",
         {"'CanvasGroup' has no colour"}},
        {"bad postPlayback", R"({"duration": 1, "tracks": [{"type": "Activation", "postPlayback": "maybe", "clips": []}]})",
         {"track 0 (Activation)", "unknown postPlayback 'maybe'"}},
        {"event without method", R"({"duration": 1, "tracks": [{"type": "Event", "events": [{"time": 0, "component": "X"}]}]})",
         {"track 0 (Event)", "event 0", "missing 'method'"}},
        {"custom clip without duration", R"({"duration": 1, "tracks": [{"type": "TestRecord", "clips": [{"id": "A", "start": 0}]}]})",
         {"track 0 (TestRecord)", "clip 0", "missing 'duration'"}},
        {"custom clip curve", R"({"duration": 1, "tracks": [{"type": "TestRecord", "clips": [{"id": "A", "duration": 1,
                                "curves": {"glow": [{"t": 0, "v": [1, 2]}]}}]}]})",
         {"clip 0", "curve 'glow'", "keyframe 0"}},
        {"name differs", R"({"duration": 1, "name": "Other"})", {"'name' \"Other\" differs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TimelineAsset::FromText(c.text, "Timelines/Bad.json");
            // Reached when nothing was thrown; the loop still goes on to the next case. An
            // exception other than TimelineError escapes the catch and fails the test as well.
            ADD_FAILURE() << "loaded";
        } catch (const engine::TimelineError& e) {
            for (const auto& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
    }
}

// The refusal must come from Register itself, not later when a file uses the type. The factory is
// a stub, as just the name matters here.
TEST(TimelineLoadTest, StockTypeNamesCannotBeTakenByCustomTracks) {
    EXPECT_THROW(engine::timeline::TrackTypes::Register("Position", [](const auto&, const auto&) {
                     return engine::timeline::CustomTrack{};
                 }),
                 std::invalid_argument);
}

class TimelineFileTest : public ::testing::Test {
protected:
    // Load caches by path, and paths are relative to the root. Without the clearing, a test could
    // be handed an asset that was read under an earlier root.
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "Timelines");
        engine::Resources::SetRoot(dir.Path());
        TimelineAsset::ClearCache();
    }
    // Prefabs can hold timelines in their fields, so their cache is cleared along with the
    // timelines' own.
    void TearDown() override {
        TimelineAsset::ClearCache();
        engine::Prefab::ClearCache();
        engine::Resources::SetRoot({});
    }
    void Write(const std::string& name, const std::string& text) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a Load reads it.
        std::ofstream(dir.Path() / "Timelines" / (name + ".json")) << text;
    }
    testing_support::ScratchDir dir;
};

// The same path gives the same object, not just an equal one. The .json extension may be written
// or left out, and "name" may be given as long as it matches the file name. A missing file is
// reported with the path that was asked for.
TEST_F(TimelineFileTest, LoadsByPathOnceAndNamesTheAssetByItsFile) {
    Write("PanelEnter", R"({"duration": 0.5, "name": "PanelEnter"})");
    const auto a = TimelineAsset::Load("Timelines/PanelEnter");
    EXPECT_EQ(a->Name(), "PanelEnter");
    EXPECT_DOUBLE_EQ(a->Duration(), 0.5);
    EXPECT_EQ(TimelineAsset::Load("Timelines/PanelEnter"), a);
    EXPECT_EQ(TimelineAsset::Load("Timelines/PanelEnter.json")->Name(), "PanelEnter");
    try {
        TimelineAsset::Load("Timelines/Nope");
        ADD_FAILURE() << "loaded";
    } catch (const engine::TimelineError& e) {
        EXPECT_NE(std::string(e.what()).find("Timelines/Nope"), std::string::npos) << e.what();
    }
}

TEST_F(TimelineFileTest, SpriteTracksSwapSpritesAtTheirKeys) {
    // A 1x1 PNG: the library reads sizes from the header, no device needed.
    static constexpr unsigned char kPng[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
        0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x64, 0x60, 0xf8, 0x5f, 0x0f, 0x00, 0x02, 0x87, 0x01, 0x80,
        0xeb, 0x47, 0xba, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // Both files hold the same bytes, so red and blue differ only as loaded sprite objects. Binary
    // mode keeps newline bytes inside the PNG from being translated on platforms that do so.
    for (const char* name : {"red", "blue"})
        std::ofstream(dir.Path() / (std::string(name) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(kPng), sizeof kPng);
    // The fixture does not handle the sprite cache, so this test clears it itself at both ends.
    engine::SpriteLibrary::ClearCache();
    const auto red = engine::SpriteLibrary::Load("red");
    const auto blue = engine::SpriteLibrary::Load("blue");
    ASSERT_TRUE(red && blue);

    engine::Scene scene(std::make_unique<engine::ManualClock>(0.1));
    const auto node = engine::Node::Create("holder", scene.Root());
    const auto renderer = engine::Node::Create("Body", node)->AddComponent<engine::SpriteRenderer>();
    const auto image = engine::Node::Create("Icon", node)->AddComponent<engine::Image>();
    const auto director = node->AddComponent<Director>();
    director->SetWrapMode(WrapMode::Hold);
    director->Play(TimelineAsset::FromText(R"({"duration": 1, "tracks": [
        {"type": "Sprite", "target": "Body", "component": "SpriteRenderer",
         "keys": [{"t": 0.2, "v": "red"}, {"t": 0.5, "v": "blue"}, {"t": 0.8, "v": null}]},
        {"type": "Sprite", "target": "Icon", "component": "Image", "keys": [{"t": 0.5, "v": "blue"}]}]})",
                                           "Timelines/Sprites.json"));
    EXPECT_EQ(renderer->sprite, red);  // before the first key: the first sprite
    // A single key applies from the start too, although its time is 0.5.
    EXPECT_EQ(image->Sprite(), blue);
    // Sprites switch at the exact key time with no blend: 0.5 shows blue, and 0.5 + 0.3 = 0.8
    // reaches the null key, which takes the sprite away.
    director->Step(0.5);
    EXPECT_EQ(renderer->sprite, blue);
    director->Step(0.3);
    EXPECT_EQ(renderer->sprite, nullptr);
    engine::SpriteLibrary::ClearCache();
}

// A field's path goes through the same cache as Load, which is why the pointers compare equal. An
// empty string becomes a null element and keeps its place, so the list still has three entries.
TEST_F(TimelineFileTest, ComponentFieldsHoldTimelinesByPath) {
    Write("A", R"({"duration": 1})");
    Write("B", R"({"duration": 2})");
    const auto prefab = engine::Prefab::FromText(R"({"name": "P", "components": [{"type": "TimelineProbe",
        "timeline": "Timelines/A", "timelines": ["Timelines/A", "Timelines/B", ""]}]})",
                                                 "Prefabs/P.json");
    const auto probe = prefab->Root()->GetComponent<TimelineProbe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->timeline, TimelineAsset::Load("Timelines/A"));
    ASSERT_EQ(probe->timelines.size(), 3u);
    EXPECT_EQ(probe->timelines[1]->Name(), "B");
    EXPECT_EQ(probe->timelines[2], nullptr);
    // Timelines/C was not written, so the whole prefab fails to load. The message has to name both
    // the field and the path, or the faulty entry would be hard to find in a large prefab.
    try {
        engine::Prefab::FromText(R"({"name": "P", "components": [{"type": "TimelineProbe", "timeline": "Timelines/C"}]})",
                                 "Prefabs/Q.json");
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("timeline"), std::string::npos) << what;
        EXPECT_NE(what.find("Timelines/C"), std::string::npos) << what;
    }
}

}  // namespace
