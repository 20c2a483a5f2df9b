// The piece's state machine: which states each operation accepts, when the
// timed operations report and to whom, the debug markers, and the look and
// score hooks around them. Uses the real prefab and its authored clips.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/RecordingHud.h"
#include "board/GameScore.h"
#include "anim/AniComponent.h"
#include "common/Types.h"
#include "piece/Bubble.h"
#include "platform/async/Task.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Clock.h"
#include "platform/time/Time.h"
#include "platform/timeline/Director.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/util/Log.h"
#include "services/GameUtils.h"

using namespace engine;
using namespace gemfall;

namespace {

// A power of two, so frame times add up without rounding: 16 frames are exactly 0.25 s.
constexpr double kStep = 1.0 / 64.0;
// At 64 frames a second this is 3.125 s, so reaching the limit means a clip never ended.
constexpr int kClipFrameLimit = 200;  // every clip is well under two seconds

using testing_support::LogCapture;

// What a callback saw. The empty optionals keep "never called" apart from a call that brought
// result 0.
struct Report {
    int calls = 0;
    std::optional<int> result;
    bool hadError = false;
    // Read inside the callback, so it shows whether the piece had already changed state before it
    // reported.
    std::optional<BubbleState> stateAtCall;
};

// Each test gets its own scene, driven by a manual clock, and a blue piece from the prefab. Tests
// start an operation, step frames by hand and look at the state, the playing clip and the recorded
// callback.
class BubbleStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(GEMFALL_TEST_ASSETS);
        piece_ = Instantiate(Prefab::Load("Prefabs/Bubble"), scene_.Root());
        bubble_ = piece_->GetComponent<Bubble>();
        ani_ = piece_->GetComponent<AniComponent>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use both refs
        // without checking them.
        ASSERT_TRUE(bubble_);
        ASSERT_TRUE(ani_);
        // Tests rely on blue: replacing with BLUE is their same-colour case, and the other colours
        // count as a change.
        bubble_->LoadBubble(BubbleType::BLUE);
        scene_.RunFrame();
    }
    void TearDown() override {
        // The time scale is global. A test that fails halfway would otherwise leave the next one
        // running slowed or paused.
        Time::SetTimeScale(1);
    }

    // The callback holds r by reference, so the Report must outlive any operation that can still
    // report to it.
    StdCallback Recorder(Report& r) {
        return [this, &r](const Error& err, int res) {
            ++r.calls;
            r.result = res;
            r.hadError = static_cast<bool>(err);
            // This reads the fixture's piece, even when the callback was handed to another one. A
            // test that makes its own piece must not use stateAtCall. The check covers a piece
            // that is already destroyed.
            r.stateAtCall = bubble_ ? bubble_->State() : BubbleState::NONE;
        };
    }
    // Gives an empty string when there is no director, no valid run or no asset, so comparing with
    // "" asks whether nothing is playing. It dereferences ani_, which must still exist.
    std::string PlayingClip() const {
        const auto& director = ani_->director;
        return director && director->HasValidRun() && director->Asset() ? director->Asset()->Name() : "";
    }
    // Tests the condition before each frame, so one that already holds runs no frame. It returns
    // silently at the limit, so callers have to check afterwards what they waited for.
    void RunUntil(const std::function<bool()>& done, int limit = kClipFrameLimit) {
        for (int i = 0; i < limit && !done(); ++i) scene_.RunFrame();
    }
    // Takes every clip away from the player: every play then reports "not found" at once.
    void RemoveClips() { ani_->assets.clear(); }

    // Declared before the refs, so it is destroyed after them. Each frame moves time by kStep,
    // which keeps the tests independent of the machine's speed.
    Scene scene_{std::make_unique<ManualClock>(kStep)};
    Ref<Node> piece_;
    Ref<Bubble> bubble_;
    Ref<AniComponent> ani_;
};

// The start states for the table below and for the marker test. NONE is left out.
const std::vector<BubbleState> kStates = {
    BubbleState::NORMAL, BubbleState::ELIMINATE,       BubbleState::HANG,           BubbleState::DROP,
    BubbleState::MERGE,  BubbleState::HINT,            BubbleState::REPLACE,        BubbleState::WAIT_ITEM_BRUSH,
    BubbleState::INPUT_FAIL_ANI, BubbleState::END_ANI,
};

// The state right after each operation, from every state: most operations set theirs unconditionally.
TEST_F(BubbleStateTest, EachOperationAcceptsTheStatesItShould) {
    struct Case {
        const char* name;
        std::function<void(Bubble&, StdCallback)> op;
        // A function of the start state, because some operations act from one state only: Hint
        // turns NORMAL into HINT but leaves HANG as it is.
        std::function<BubbleState(BubbleState from)> expected;
        bool reportsWithinTheCall;  // with the state kept, as a refused or no-op request does
    };
    // Builds an expectation that ignores the start state, for operations that end in the same
    // state from anywhere.
    const auto always = [](BubbleState s) { return [s](BubbleState) { return s; }; };
    // The delay of 0.5 keeps Eliminate from getting as far as its clip within the call. Rows that
    // drop their callback, such as StopHint and WaitBrush, can only count zero reports.
    const std::vector<Case> cases = {
        {"Eliminate", [](Bubble& b, StdCallback cb) { b.Eliminate(0.5f, std::move(cb)); },
         always(BubbleState::ELIMINATE), false},
        {"Hint", [](Bubble& b, StdCallback cb) { b.Hint(std::move(cb)); },
         [](BubbleState s) { return s == BubbleState::NORMAL ? BubbleState::HINT : s; }, false},
        {"StopHint", [](Bubble& b, StdCallback) { b.StopHint(); },
         [](BubbleState s) { return s == BubbleState::HINT ? BubbleState::NORMAL : s; }, false},
        {"Replace same colour", [](Bubble& b, StdCallback cb) { b.Replace(BubbleType::BLUE, std::move(cb)); },
         [](BubbleState s) { return s; }, true},
        {"Replace new colour", [](Bubble& b, StdCallback cb) { b.Replace(BubbleType::RED, std::move(cb)); },
         always(BubbleState::REPLACE), false},
        {"WaitBrush", [](Bubble& b, StdCallback) { b.WaitBrush(); }, always(BubbleState::WAIT_ITEM_BRUSH), false},
        {"StopWaitBrush", [](Bubble& b, StdCallback) { b.StopWaitBrush(); }, always(BubbleState::NORMAL), false},
        {"Hang", [](Bubble& b, StdCallback cb) { b.Hang(std::move(cb)); }, always(BubbleState::HANG), false},
        {"Drop", [](Bubble& b, StdCallback cb) { b.Drop({0, -5, 0}, false, std::move(cb)); },
         always(BubbleState::DROP), false},
        {"Merge", [](Bubble& b, StdCallback cb) { b.Merge({-5, 0, 0}, false, std::move(cb)); },
         always(BubbleState::MERGE), false},
        {"InputFailEliminate", [](Bubble& b, StdCallback) { b.InputFailEliminate(); },
         always(BubbleState::INPUT_FAIL_ANI), false},
    };
    for (const auto& c : cases) {
        for (const BubbleState from : kStates) {
            SCOPED_TRACE(std::string(c.name) + " from " + std::string(ToString(from)));
            // A fresh piece per case: earlier flows must not finish into this one.
            auto piece = Instantiate(Prefab::Load("Prefabs/Bubble"), scene_.Root());
            auto bubble = piece->GetComponent<Bubble>();
            bubble->LoadBubble(BubbleType::BLUE);
            // Sets the start state directly instead of through the operation that leads there, so
            // no callback of an earlier operation can add to r.
            bubble->UpdateBubbleState(from);
            Report r;
            c.op(*bubble, Recorder(r));
            // A refused elimination keeps ELIMINATE, as the table's "always" says.
            EXPECT_EQ(bubble->State(), c.expected(from));
            // No frame has run since the operation, so only a report from within the call is
            // counted. Replacing blue with BLUE gives 1; a Hint ignored outside NORMAL gives 0.
            EXPECT_EQ(r.calls, c.reportsWithinTheCall ? 1 : 0);
            // Eleven operations from ten states make 110 pieces, which would otherwise pile up in
            // the shared scene.
            GameUtils::DestroyObject(piece);
        }
    }
}

TEST_F(BubbleStateTest, EliminateWithoutDelayStartsTheClipWithinTheCallAndReportsOnceAtItsEnd) {
    Report r;
    bubble_->Eliminate(0, Recorder(r));
    // Checked before any frame runs: a zero delay must not put the start off to the next frame.
    EXPECT_EQ(PlayingClip(), "BubbleEliminateFrag");
    EXPECT_EQ(bubble_->State(), BubbleState::ELIMINATE);
    RunUntil([&] { return r.calls > 0; });
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.result, 0);
    EXPECT_FALSE(r.hadError);
    // The state changes first and the report follows, so a caller reading the state in its
    // callback sees NORMAL, not ELIMINATE.
    EXPECT_EQ(r.stateAtCall, BubbleState::NORMAL);
    // Runs on past the end so that a second report would show up in the count.
    scene_.RunFrames(20);
    EXPECT_EQ(r.calls, 1);
}

// The delay is game time: at half speed it lasts twice as long in real time.
TEST_F(BubbleStateTest, EliminateWaitsItsDelayInGameTime) {
    struct Case {
        float timeScale;
        double delay;
    };
    for (const Case c : {Case{1, 0.25}, Case{0.5f, 0.25}, Case{2, 0.5}}) {
        SCOPED_TRACE("scale " + std::to_string(c.timeScale));
        auto piece = Instantiate(Prefab::Load("Prefabs/Bubble"), scene_.Root());
        auto bubble = piece->GetComponent<Bubble>();
        auto ani = piece->GetComponent<AniComponent>();
        scene_.RunFrame();
        Time::SetTimeScale(c.timeScale);
        const double realStart = Time::RealTime();
        bubble->Eliminate(static_cast<float>(c.delay), {});
        const auto started = [&] { return ani->director->HasValidRun(); };
        RunUntil(started, 1000);
        ASSERT_TRUE(started());
        const double realWaited = Time::RealTime() - realStart;
        const double expected = c.delay / static_cast<double>(c.timeScale);
        EXPECT_GE(realWaited, expected - 1e-9);
        EXPECT_LE(realWaited, expected + 2 * kStep);
        Time::SetTimeScale(1);
        GameUtils::DestroyObject(piece);
    }
}

// The wait is fixed in real time when it starts: a later change of the time scale does not stretch it.
TEST_F(BubbleStateTest, EliminateDelayIsNotStretchedByALaterTimeScaleChange) {
    const double realStart = Time::RealTime();
    bubble_->Eliminate(0.25f, {});
    scene_.RunFrames(8);  // 0.125 s
    // Half the delay is left here. If the rest followed the new scale it would take 0.125 / 0.25 =
    // 0.5 s, 0.625 s in all, well past the limit checked below.
    Time::SetTimeScale(0.25f);
    const auto started = [&] { return ani_->director->HasValidRun(); };
    RunUntil(started, 1000);
    ASSERT_TRUE(started());
    EXPECT_LE(Time::RealTime() - realStart, 0.25 + 2 * kStep);
}

TEST_F(BubbleStateTest, EliminateRequestedWhilePausedWaitsItsDelayOnceThePauseEnds) {
    Time::SetTimeScale(0);
    bubble_->Eliminate(0.25f, {});
    // 100 frames are about 1.56 s of real time, over six times the delay, and none of it may count
    // while paused.
    scene_.RunFrames(100);
    EXPECT_EQ(PlayingClip(), "");
    Time::SetTimeScale(1);
    // The delay is 16 frames. 14 frames fall two short of it, and the four that follow end two
    // past it, so the start is pinned down from both sides.
    scene_.RunFrames(14);  // 0.22 s
    EXPECT_EQ(PlayingClip(), "");
    scene_.RunFrames(4);
    EXPECT_EQ(PlayingClip(), "BubbleEliminateFrag");
}

TEST_F(BubbleStateTest, ASecondEliminateIsRefusedWithALogLineAndNeverReports) {
    LogCapture log;
    Report first, second;
    bubble_->Eliminate(0, Recorder(first));
    // The refused request must neither replace the first callback nor be called in its place.
    bubble_->Eliminate(0, Recorder(second));
    // Matches the text the piece logs, so rewording that message means changing it here too.
    EXPECT_EQ(log.Count("``````````````该块正在被消除，无法再次消除``````````````"), 1);
    RunUntil([&] { return first.calls > 0; });
    // Gives the second callback time to fire late, after the first elimination has ended.
    scene_.RunFrames(20);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
}

TEST_F(BubbleStateTest, LeavingEliminateForAnythingButNormalIsLoggedAndStillHappens) {
    struct Case {
        BubbleState to;
        int lines;
    };
    // NORMAL is the regular way out of ELIMINATE and logs nothing. HANG and DROP cut the
    // elimination short: one line each, but the new state is still taken.
    for (const Case c : {Case{BubbleState::NORMAL, 0}, Case{BubbleState::HANG, 1}, Case{BubbleState::DROP, 1}}) {
        SCOPED_TRACE(std::string(ToString(c.to)));
        // A new capture for each case, so lines from the case before are not counted again.
        LogCapture log;
        bubble_->UpdateBubbleState(BubbleState::ELIMINATE);
        bubble_->UpdateBubbleState(c.to);
        EXPECT_EQ(log.Count("消除动画被中断"), c.lines);
        EXPECT_EQ(bubble_->State(), c.to);
        // After HANG or DROP this brings the piece back, so each case enters ELIMINATE from
        // NORMAL.
        bubble_->UpdateBubbleState(BubbleState::NORMAL);
    }
}

TEST_F(BubbleStateTest, ShowsOnlyTheMarkerOfTheStateAndNoneWithoutShowFlag) {
    // Only these four states have a marker. For the other six, every marker is expected to be
    // hidden.
    const std::vector<std::pair<BubbleState, Ref<Node>>> markers = {
        {BubbleState::ELIMINATE, bubble_->flagEliminateSpr},
        {BubbleState::HANG, bubble_->flagHangingSpr},
        {BubbleState::DROP, bubble_->flagDropSpr},
        {BubbleState::MERGE, bubble_->flagMergeSpr},
    };
    for (const bool showFlag : {true, false}) {
        // Set before the state updates below. The test does not cover what the markers do when the
        // flag changes without a new state.
        bubble_->showFlag = showFlag;
        for (const BubbleState s : kStates) {
            SCOPED_TRACE(std::string(ToString(s)) + (showFlag ? " shown" : " hidden"));
            bubble_->UpdateBubbleState(s);
            for (const auto& [markerState, marker] : markers)
                EXPECT_EQ(marker->ActiveSelf(), showFlag && markerState == s) << ToString(markerState);
        }
    }
}

TEST_F(BubbleStateTest, TheEndOfATimedOperationSetsNormalWhateverCameInBetween) {
    Report r;
    bubble_->Replace(BubbleType::GREEN, Recorder(r));
    // Hang takes over the state while the replace clip is running, but does not cancel its ending,
    // which later sets NORMAL and reports. NORMAL therefore doesn't prove that the latest
    // operation is over.
    bubble_->Hang({});
    EXPECT_EQ(bubble_->State(), BubbleState::HANG);
    RunUntil([&] { return r.calls > 0; });
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(bubble_->State(), BubbleState::NORMAL);
}

TEST_F(BubbleStateTest, ReplaceRecoloursWithinTheCallShowsTheOldColourUntilTheClipEnds) {
    Report r;
    const auto blue = bubble_->spriteRes[ToInt(BubbleType::BLUE)];
    const auto red = bubble_->spriteRes[ToInt(BubbleType::RED)];
    bubble_->Replace(BubbleType::RED, Recorder(r));
    EXPECT_EQ(bubble_->GetBubbleType(), BubbleType::RED);
    // The piece itself turns red at once. The second renderer covers the change by carrying the
    // old blue sprite, and is hidden again by the time the report arrives.
    EXPECT_EQ(bubble_->displaySpr->sprite, red);
    EXPECT_EQ(bubble_->replaceSpr->sprite, blue);
    EXPECT_TRUE(bubble_->replaceSpr->GetNode()->ActiveSelf());
    EXPECT_EQ(PlayingClip(), "BubbleReplace");
    RunUntil([&] { return r.calls > 0; });
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.stateAtCall, BubbleState::NORMAL);
    EXPECT_FALSE(bubble_->replaceSpr->GetNode()->ActiveSelf());
}

TEST_F(BubbleStateTest, ReplaceWithItsOwnColourReportsAtOnceAndKeepsTheState) {
    // Puts the piece in a state other than NORMAL with a clip running, so a Replace that reset the
    // state or stopped the clip would be noticed.
    bubble_->WaitBrush();
    Report r;
    bubble_->Replace(BubbleType::BLUE, Recorder(r));
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.stateAtCall, BubbleState::WAIT_ITEM_BRUSH);
    EXPECT_EQ(PlayingClip(), "BubbleWaitBrush");
}

// Without its clip every operation still reaches NORMAL and reports, within the call.
TEST_F(BubbleStateTest, AMissingClipCompletesEachOperationAtOnce) {
    struct Case {
        const char* name;
        std::function<void(Bubble&, StdCallback)> op;
    };
    const std::vector<Case> cases = {
        {"Eliminate", [](Bubble& b, StdCallback cb) { b.Eliminate(0, std::move(cb)); }},
        {"Hint", [](Bubble& b, StdCallback cb) { b.Hint(std::move(cb)); }},
        {"Replace", [](Bubble& b, StdCallback cb) { b.Replace(BubbleType::PURPLE, std::move(cb)); }},
    };
    RemoveClips();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the piece blue again, so that Replace with PURPLE is a real change and not the
        // same-colour shortcut.
        bubble_->LoadBubble(BubbleType::BLUE);
        Report r;
        c.op(*bubble_, Recorder(r));
        // No frame runs in this test, so both the change to NORMAL and the report must have
        // happened inside the call.
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.stateAtCall, BubbleState::NORMAL);
        EXPECT_EQ(bubble_->State(), BubbleState::NORMAL);
    }
    // Takes no callback, so the state is the only sign that it completed.
    bubble_->InputFailEliminate();
    EXPECT_EQ(bubble_->State(), BubbleState::NORMAL);
}

TEST_F(BubbleStateTest, HintReportsAtItsEndAndStopHintLeavesThePieceNormal) {
    Report played;
    bubble_->Hint(Recorder(played));
    EXPECT_EQ(PlayingClip(), "BubbleHint");
    RunUntil([&] { return played.calls > 0; });
    EXPECT_EQ(played.calls, 1);
    EXPECT_EQ(played.stateAtCall, BubbleState::NORMAL);

    Report stopped;
    // Hint starts only from NORMAL, so this second one depends on the first having ended properly.
    bubble_->Hint(Recorder(stopped));
    // Three frames in, the clip is still under way, so StopHint has a run to interrupt.
    scene_.RunFrames(3);
    bubble_->StopHint();
    EXPECT_EQ(bubble_->State(), BubbleState::NORMAL);
    EXPECT_EQ(PlayingClip(), "");
    const int afterStop = stopped.calls;
    EXPECT_LE(afterStop, 1);  // resumed by the run's end signal, or never
    if (afterStop == 1) {
        EXPECT_EQ(stopped.stateAtCall, BubbleState::NORMAL);
    }
    // About 1.56 s more: whatever the count was right after the stop, the interrupted hint must
    // not report later.
    scene_.RunFrames(100);
    EXPECT_EQ(stopped.calls, afterStop);
    EXPECT_EQ(bubble_->State(), BubbleState::NORMAL);
}

TEST_F(BubbleStateTest, WaitBrushLoopsUntilStopped) {
    bubble_->WaitBrush();
    // 200 frames outlast any single pass of a clip, so one still playing afterwards must be
    // looping.
    scene_.RunFrames(kClipFrameLimit);
    EXPECT_EQ(bubble_->State(), BubbleState::WAIT_ITEM_BRUSH);
    EXPECT_EQ(PlayingClip(), "BubbleWaitBrush");
    bubble_->StopWaitBrush();
    EXPECT_EQ(bubble_->State(), BubbleState::NORMAL);
    EXPECT_EQ(PlayingClip(), "");
}

TEST_F(BubbleStateTest, InputFailPlaysItsClipAndReturnsToNormal) {
    bubble_->InputFailEliminate();
    EXPECT_EQ(PlayingClip(), "BubbleInputFail");
    // Polls the state, since InputFailEliminate offers no callback to wait for.
    RunUntil([&] { return bubble_->State() == BubbleState::NORMAL; });
    EXPECT_EQ(bubble_->State(), BubbleState::NORMAL);
}

// The elimination clip asks the score for the pop-up; only a piece of a scored group shows one, worth 10 * idx - 5.
TEST_F(BubbleStateTest, TheScorePopupComesOnlyForAScoredPiece) {
    struct Case {
        const char* name;
        int groupIdx;
        bool endOfLevel;
        std::vector<int> popups;
    };
    // Group index 3 gives 10 * 3 - 5 = 25. Index -1 marks a piece that belongs to no scored group.
    const std::vector<Case> cases = {
        {"never scored", -1, false, {}},
        {"scored", 3, false, {25}},
        {"end of level clears the index first", 3, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingHud hud;
        const auto scoreNode = Node::Create("Score", scene_.Root());
        scoreNode->AddComponent<GameScore>();
        auto piece = Instantiate(Prefab::Load("Prefabs/Bubble"), scene_.Root());
        auto bubble = piece->GetComponent<Bubble>();
        scene_.RunFrame();
        bubble->SetScoreGroupIdx(c.groupIdx);
        bool done = false;
        // Eliminate ends with its callback, EndEliminate with its task. This stays empty on the
        // first path, and the wait below accepts either ending.
        std::optional<Task<>> end;
        if (c.endOfLevel)
            end = bubble->EndEliminate(false);
        else
            bubble->Eliminate(0, [&](const Error&, int) { done = true; });
        RunUntil([&] { return done || (end && end->IsDone()); }, 400);
        std::vector<int> popups;
        for (const auto& p : hud.popups) popups.push_back(p.score);
        EXPECT_EQ(popups, c.popups);
        // Removed at once, so the next case does not find two score components in the scene.
        Node::DestroyImmediate(scoreNode);
        if (c.endOfLevel) {
            EXPECT_EQ(bubble->ScoreGroupIdx(), -1);
        }
        GameUtils::DestroyObject(piece);
    }
}

TEST_F(BubbleStateTest, EndEliminateBlinksBurstsAndDestroysThePieceBeforeItsTaskCompletes) {
    auto task = bubble_->EndEliminate(true);
    EXPECT_EQ(bubble_->State(), BubbleState::END_ANI);
    EXPECT_EQ(PlayingClip(), "BubbleBlinkTimeline");
    bool sawBurst = false;
    // 400 frames leave room for two clips, the blink and then the burst.
    RunUntil([&] {
        // The piece is destroyed during this loop, and PlayingClip may not be called once ani_ is
        // gone. The flag keeps its value because the burst is already over when the task
        // completes.
        sawBurst = sawBurst || (ani_ && PlayingClip() == "BubbleEliminateFrag");
        return task.IsDone();
    }, 400);
    EXPECT_TRUE(task.IsDone());
    EXPECT_TRUE(sawBurst);
    // The ref turns false when its node is destroyed, so this checks the removal itself.
    EXPECT_FALSE(piece_);
}

TEST_F(BubbleStateTest, BlinkAniCompletesWhenItsClipEnds) {
    auto task = bubble_->BlinkAni();
    // The task must still be open right after the call; one that completed at once would pass the
    // later check without waiting for the clip.
    EXPECT_FALSE(task.IsDone());
    RunUntil([&] { return task.IsDone(); });
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(bubble_->State(), BubbleState::NORMAL);
}

TEST_F(BubbleStateTest, ResetHidesTheBlockerButThePieceStaysBlocked) {
    bubble_->SetBlocker(true);
    EXPECT_TRUE(bubble_->blocker->ActiveSelf());
    // A state other than NORMAL, so that a Reset which also reset the state would be caught.
    bubble_->UpdateBubbleState(BubbleState::HANG);
    bubble_->Reset();
    EXPECT_FALSE(bubble_->blocker->ActiveSelf());
    // The blocker's node and the blocked flag are separate: Reset hides the node, and only
    // SetBlocker(false) lifts the block here.
    EXPECT_TRUE(bubble_->IsBlocker());
    EXPECT_EQ(bubble_->State(), BubbleState::HANG);  // Reset changes no state
    bubble_->SetBlocker(false);
    EXPECT_FALSE(bubble_->IsBlocker());
}

TEST_F(BubbleStateTest, LoadBubbleShowsTheColourAndNoneKeepsTheSprite) {
    for (const BubbleType t : {BubbleType::GREEN, BubbleType::NONE, BubbleType::RED, BubbleType::NONE}) {
        SCOPED_TRACE(std::string(ToString(t)));
        const auto before = bubble_->displaySpr->sprite;
        bubble_->LoadBubble(t);
        EXPECT_EQ(bubble_->GetBubbleType(), t);
        EXPECT_EQ(bubble_->displaySpr->sprite,
                  t == BubbleType::NONE ? before : bubble_->spriteRes[static_cast<std::size_t>(ToInt(t))]);
    }
}

}  // namespace
