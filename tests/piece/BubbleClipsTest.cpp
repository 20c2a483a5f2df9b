// The piece's prefab and its authored clips: every clip loads, reports its
// end through the piece's player and leaves the piece at rest; the burst clip
// drives the emitter and cleans up after itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "anim/AniComponent.h"
#include "common/Types.h"
#include "piece/Bubble.h"
#include "piece/BubbleEliminateAsset.h"
#include "piece/BubbleEliminateBehaviour.h"
#include "piece/EffectFrag.h"
#include "piece/FragSpr.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/timeline/Director.h"
#include "platform/timeline/EventTrack.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/util/Log.h"

using namespace engine;
using namespace gemfall;

namespace {

// Plays the piece prefab's timeline clips in a scene built on a manual clock and checks the state
// they leave behind. The fixture builds a fresh scene and piece for each test. Clips start by name
// through the piece's AniComponent or through Hint, and the tests step frames and then inspect the
// display sprite, the overlays, the emitter's fragments and the result passed to the callback. One
// table of clips drives both the checks on the loaded assets and the checks on playback. Other
// tests call the burst behaviour directly, or interrupt a clip to see what Reset and StopHint
// restore.
constexpr double kStep = 1.0 / 30.0;

using testing_support::LogCapture;

class BubbleClips : public ::testing::Test {
protected:
    // The asset root has to be set before the prefab is loaded from its relative path. A failed
    // ASSERT here makes gtest skip the test body, so the tests use both refs without checking
    // them.
    void SetUp() override {
        Resources::SetRoot(GEMFALL_TEST_ASSETS);
        piece_ = Instantiate(Prefab::Load("Prefabs/Bubble"), scene_.Root());
        bubble_ = piece_->GetComponent<Bubble>();
        ani_ = piece_->GetComponent<AniComponent>();
        ASSERT_TRUE(bubble_);
        ASSERT_TRUE(ani_);
    }

    // Plays `name` and runs frames until its callback comes (or well past its end).
    std::optional<int> PlayToEnd(const std::string& name, int* calls = nullptr) {
        std::optional<int> result;
        ani_->Play(name, [&result, calls](const Error&, int res) {
            result = res;
            if (calls) ++*calls;
        });
        const int limit = static_cast<int>(std::ceil(static_cast<double>(ani_->GetDuration(name)) / kStep)) + 10;
        for (int i = 0; i < limit && !result; ++i) scene_.RunFrame();
        return result;
    }

    // Reads the node tree rather than the emitter's own list, so a copy the emitter forgot but
    // didn't destroy still shows up. The template fragSpr may sit among the same children and is
    // left out.
    std::vector<Ref<Node>> FragmentCopies() const {
        std::vector<Ref<Node>> out;
        for (const auto& c : bubble_->effectFrag->GetNode()->Children())
            if (!(c == bubble_->fragSpr)) out.push_back(c);
        return out;
    }

    // Declared before the refs, so it is constructed first and destroyed after they are released.
    Scene scene_{std::make_unique<ManualClock>(kStep)};
    Ref<Node> piece_;
    Ref<Bubble> bubble_;
    Ref<AniComponent> ani_;
};

struct ClipCase {
    const char* name;
    bool endsAtRest;  // false: the piece is meant to be gone afterwards
};
// Both table-driven tests walk this list in order on a single piece; a clip added here gets the
// asset checks and the playback checks.
const std::vector<ClipCase> kClips = {
    {"BubbleEliminateFrag", false}, {"BubbleBlinkTimeline", true}, {"BubbleHint", true},
    {"BubbleReplace", true},        {"BubbleWaitBrush", true},     {"BubbleInputFail", true},
    {"BubbleEnterFadeIn", true},    {"BubbleExitFadeOut", false},
};

TEST_F(BubbleClips, EveryClipLoadsAndEndsWithAShortFinishClipAtItsEnd) {
    for (const auto& c : kClips) {
        SCOPED_TRACE(c.name);
        const auto asset = TimelineAsset::Load(std::string("Timelines/") + c.name);
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->Name(), c.name);
        EXPECT_EQ(ani_->GetAsset(c.name), asset);  // the prefab's player holds it
        EXPECT_GT(asset->Duration(), 0.2);
        EXPECT_LT(asset->Duration(), 1.5);  // quick: a piece never holds up the turn
        int finishClips = 0;
        for (const auto& track : asset->Tracks()) {
            // Only tracks of this type carry the finish clip being counted; the others may hold
            // anything.
            if (track->Type() != "AniComponentTrack") continue;
            ASSERT_NE(track->Custom(), nullptr);
            for (const auto& clip : track->Custom()->clips) {
                ++finishClips;
                // The finish clip must end exactly where the asset ends: in a 0.6 s asset, a
                // finish clip of 0.05 s has to start at 0.55 s.
                EXPECT_NEAR(clip.start + clip.duration, asset->Duration(), 1e-6);
                EXPECT_LE(clip.duration, 0.1);
            }
        }
        // Counted over all tracks together, so a second finish clip fails even when it sits on a
        // track of its own.
        EXPECT_EQ(finishClips, 1);
    }
}

TEST_F(BubbleClips, EveryClipPlaysToOkOnceAndTheRestingClipsLeaveThePieceAtRest) {
    const auto display = bubble_->displaySpr->GetNode();
    for (const auto& c : kClips) {
        SCOPED_TRACE(c.name);
        // The clips share one piece, and some are not meant to end at rest, so without this a clip
        // would start from what the previous one left.
        bubble_->Reset();
        int calls = 0;
        EXPECT_EQ(PlayToEnd(c.name, &calls), AniComponent::ANI_OK);
        // Extra frames after the first report give a repeated callback the chance to show up in
        // the count.
        for (int i = 0; i < 5; ++i) scene_.RunFrame();
        EXPECT_EQ(calls, 1);
        if (!c.endsAtRest) continue;
        EXPECT_EQ(piece_->LocalScale(), (Vec3{1, 1, 1}));
        EXPECT_TRUE(display->ActiveSelf());
        EXPECT_EQ(display->LocalPosition(), Vec3{});
        // Rotation and scale get a small tolerance, while position and colour must match exactly.
        EXPECT_NEAR(display->LocalRotation(), 0, 1e-5);
        EXPECT_NEAR(display->LocalScale().x, 1, 1e-5);
        EXPECT_NEAR(display->LocalScale().y, 1, 1e-5);
        EXPECT_EQ(bubble_->displaySpr->color, Color{});
        for (const char* overlay : {"White", "Hint", "Replace", "ReplaceSwirl", "Explode", "EffectFrag"})
            EXPECT_FALSE(piece_->Find(overlay)->ActiveSelf()) << overlay;
    }
}

TEST_F(BubbleClips, TheBurstUsesThePiecesColourScoresOnceAndClearsWhenTheClipStops) {
    bubble_->LoadBubble(BubbleType::PURPLE);
    // Must exist before the clip plays, because the score hook is observed only through the line
    // it logs.
    LogCapture log;
    std::optional<int> result;
    ani_->Play("BubbleEliminateFrag", [&](const Error&, int res) { result = res; });
    // Six frames of 1/30 s: late enough for the burst to have happened, early enough for the
    // fragments to be fully opaque.
    scene_.RunFor(0.2);
    ASSERT_FALSE(result);
    // Kept past the end of the clip, so the same refs can later be tested for having gone empty.
    const auto frags = bubble_->effectFrag->Frags();
    ASSERT_GE(frags.size(), 3u);
    EXPECT_TRUE(bubble_->effectFrag->GetNode()->ActiveInHierarchy());
    for (const auto& f : frags) {
        const auto r = f->GetComponent<SpriteRenderer>();
        ASSERT_TRUE(r->sprite);
        // rfind with position 0 tries only the start of the string, which makes this a prefix
        // test.
        EXPECT_EQ(r->sprite->name.rfind("frag_purple_", 0), 0u) << r->sprite->name;
        EXPECT_EQ(r->sortingOrder, Define::RENDER_ORDER_BUBBLE_ELIMINATE_FRAG);
        EXPECT_EQ(r->color.a, 1);
        EXPECT_NE(f->GetNode()->LocalPosition(), Vec3{});  // on their way
    }

    // The clip's curve fades the fragments out towards the end.
    scene_.RunFor(0.3);
    ASSERT_FALSE(result);
    for (const auto& f : frags) EXPECT_LT(f->GetComponent<SpriteRenderer>()->color.a, 0.9f);

    // Half a second has been played by now, so the clip has about a third of a second left to
    // report.
    for (int i = 0; i < 10 && !result; ++i) scene_.RunFrame();
    EXPECT_EQ(result, AniComponent::ANI_OK);
    EXPECT_EQ(log.Count("[Bubble] OnAddScore"), 1);
    for (const auto& f : frags) EXPECT_FALSE(f);
    EXPECT_TRUE(bubble_->effectFrag->Frags().empty());
    EXPECT_TRUE(FragmentCopies().empty());
}

TEST_F(BubbleClips, ReplayingTheBurstOrResettingThePieceRemovesTheEarlierFragments) {
    ani_->Play("BubbleEliminateFrag", nullptr);
    scene_.RunFor(0.2);
    const auto first = bubble_->effectFrag->Frags();
    ASSERT_FALSE(first.empty());

    ani_->Play("BubbleEliminateFrag", nullptr);  // restarts the same run
    scene_.RunFor(0.2);
    for (const auto& f : first) EXPECT_FALSE(f);
    const auto second = bubble_->effectFrag->Frags();
    ASSERT_FALSE(second.empty());
    // Equal counts show that the first burst's nodes left the tree and were not merely dropped
    // from the emitter's list.
    EXPECT_EQ(FragmentCopies().size(), second.size());

    // Called while the second run is still under way, so Reset itself has to remove the fragments.
    bubble_->Reset();
    for (const auto& f : second) EXPECT_FALSE(f);
    EXPECT_FALSE(bubble_->effectFrag->GetNode()->ActiveSelf());
    EXPECT_TRUE(bubble_->fragSpr);  // the template stays
}

TEST_F(BubbleClips, TheScoreEventCallsTheRegisteredHookOnThePiece) {
    const auto asset = TimelineAsset::Load("Timelines/BubbleEliminateFrag");
    int events = 0;
    for (const auto& track : asset->Tracks()) {
        const auto* ev = dynamic_cast<const timeline::EventTrack*>(track.get());
        if (!ev) continue;
        for (const auto& e : ev->Events()) {
            ++events;
            EXPECT_EQ(e.component, "Bubble");
            EXPECT_EQ(e.method, "OnAddScore");
            EXPECT_GT(e.time, 0);
            EXPECT_LT(e.time, asset->Duration());
            // The event names its method by string, so renaming the hook in code would still
            // compile; this lookup is what catches it.
            const auto* m = TypeOf<Bubble>()->FindMethod(e.method);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->arity, 0u);
        }
    }
    EXPECT_EQ(events, 1);
}

// The behaviour on its own, as the sequencer drives it.
TEST_F(BubbleClips, ABehaviourFindsTheEmitterUnderItsOwnerAndForgetsItAtGraphStop) {
    const BubbleEliminateAsset asset;
    const timeline::Playhead head{0.1, 0.5, kStep};

    auto play = asset.CreateBehaviour({piece_, nullptr});
    auto* b = dynamic_cast<BubbleEliminateBehaviour*>(play.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Frag(), bubble_->effectFrag);
    EXPECT_FALSE(asset.behaviour.Node());  // the shared template is untouched

    // Playing only raises the call-start flag. The next ProcessFrame emits the burst and lowers
    // it, so later frames emit nothing until another play.
    b->OnBehaviourPlay(head);
    EXPECT_TRUE(b->IsCallStart());
    b->ProcessFrame(head, piece_);
    EXPECT_FALSE(b->IsCallStart());
    EXPECT_FALSE(bubble_->effectFrag->Frags().empty());
    b->ProcessFrame(head, piece_);  // no second burst without a new play
    const auto frags = bubble_->effectFrag->Frags();
    b->ProcessFrame(head, piece_);
    EXPECT_EQ(bubble_->effectFrag->Frags().size(), frags.size());
    // Compares identity as well as count, since a second burst could replace the fragments with
    // the same number of new ones.
    for (size_t i = 0; i < frags.size(); ++i) EXPECT_TRUE(frags[i] == bubble_->effectFrag->Frags()[i]);

    // Stopping the graph both clears the fragments and releases the node and emitter refs, so the
    // behaviour holds nothing of the piece afterwards.
    b->OnGraphStop(head);
    EXPECT_TRUE(bubble_->effectFrag->Frags().empty());
    EXPECT_FALSE(b->Node());
    EXPECT_FALSE(b->Frag());

    // Without an owner, or on a node without an "EffectFrag" child, there is nothing to burst.
    auto orphan = asset.CreateBehaviour({nullptr, nullptr});
    auto bare = Node::Create("Bare", scene_.Root());
    auto onBare = asset.CreateBehaviour({bare, nullptr});
    for (auto* p : {orphan.get(), onBare.get()}) {
        auto* ob = static_cast<BubbleEliminateBehaviour*>(p);
        EXPECT_FALSE(ob->Frag());
        ob->OnBehaviourPlay(head);
        EXPECT_NO_THROW(ob->ProcessFrame(head, bare));
        EXPECT_NO_THROW(ob->OnGraphStop(head));
    }
}

TEST_F(BubbleClips, ResetRestoresTheRestingLookButNotTheColour) {
    bubble_->LoadBubble(BubbleType::GREEN);
    ani_->Play("BubbleEliminateFrag", nullptr);
    scene_.RunFor(0.12);
    ani_->Stop(false);
    // These changes are made by hand on top of the interrupted clip, so Reset is tested on state
    // that it can't get back by ending the clip.
    bubble_->displaySpr->color = Color{0.5f, 0.5f, 0.5f, 0.3f};
    bubble_->displaySpr->material.SetInt("_Enabled", 1);
    bubble_->blocker->SetActive(true);
    piece_->SetLocalScale({0.2f, 0.2f, 1});

    bubble_->Reset();
    EXPECT_EQ(piece_->LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(bubble_->displaySpr->GetNode()->LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(bubble_->displaySpr->color, Color{});
    // The fallback of -1 keeps a missing property from passing as a restored 0.
    EXPECT_EQ(bubble_->displaySpr->material.GetInt("_Enabled", -1), 0);
    EXPECT_FALSE(bubble_->whiteSpr->ActiveSelf());
    // The white overlay's resting scale is not 1, unlike that of the piece and its display node.
    EXPECT_NEAR(bubble_->whiteSpr->LocalScale().x, 0.9345794f, 1e-6);
    for (const auto& n : {bubble_->effectExplode, bubble_->blocker, bubble_->flagEliminateSpr, bubble_->flagDropSpr})
        EXPECT_FALSE(n->ActiveSelf());
    EXPECT_EQ(bubble_->GetBubbleType(), BubbleType::GREEN);
    EXPECT_EQ(bubble_->displaySpr->sprite->name, "bubble_green");

    bubble_->LoadBubble(BubbleType::NONE);  // keeps the sprite
    EXPECT_EQ(bubble_->displaySpr->sprite->name, "bubble_green");
}

}  // namespace

TEST_F(BubbleClips, TheLevelEndBlinkTintsThePieceOnceWithoutAWhiteFlash) {
    const auto display = bubble_->GetNode()->Find("Display")->GetComponent<SpriteRenderer>();
    const auto white = bubble_->GetNode()->Find("White");
    ani_->Play("BubbleBlinkTimeline", {});
    std::vector<float> green;
    bool flashed = false;
    for (int i = 0; i < 20; ++i) {
        scene_.RunFrame();
        green.push_back(display->color.g);
        // Latched over all frames, because a flash that lasted a single frame would be gone by the
        // end of the loop.
        flashed = flashed || white->ActiveSelf();
    }
    EXPECT_FALSE(flashed) << "no white overlay over the whole board";
    EXPECT_LT(*std::min_element(green.begin(), green.end()), 0.95f) << "the piece is tinted";
    int pulses = 0;
    // Counts local minima of green. The strict drop on the left and the loose test on the right
    // make a flat bottom count once: 1, 0.8, 0.8, 1 gives one pulse.
    for (size_t i = 1; i + 1 < green.size(); ++i) pulses += green[i] < green[i - 1] && green[i] <= green[i + 1];
    EXPECT_EQ(pulses, 1) << "one calm pulse, not a strobe";
    EXPECT_EQ(display->color, (Color{1, 1, 1, 1})) << "back to its own colours";
}

TEST_F(BubbleClips, TheHintLiftsThePieceWithItsRimLitAndLandsWhereItWas) {
    bubble_->Hint({});
    const auto display = bubble_->GetNode()->Find("Display");
    const auto rim = bubble_->GetNode()->Find("Hint")->GetComponent<engine::SpriteRenderer>();
    float highest = 0;
    int frames = 0, lit = 0;
    // The hint's end is read from the piece's state, and the cap of 600 frames stops the loop if
    // that state never changes.
    while (bubble_->State() == BubbleState::HINT && frames < 600) {
        scene_.RunFrame();
        ++frames;
        highest = std::max(highest, display->LocalPosition().y);
        lit += rim->GetNode()->ActiveInHierarchy() && rim->color.a > 0.9f;
    }
    EXPECT_GT(highest, 0.1f) << "a hop the eye catches, not a faint outline";
    // Integer arithmetic: over 30 frames the rim must be lit in at least 21.
    EXPECT_GT(lit, frames * 2 / 3) << "the rim stays lit through the clip";
    EXPECT_EQ(display->LocalPosition(), (engine::Vec3{0, 0, 0}));
}

// The hint lifts the piece and the brush's wait swells it: stopped at the height of either, the piece is back at
// rest (a brush target left for another piece, Close or another item kept its swell for good).
TEST_F(BubbleClips, AHintOrABrushWaitStoppedPartWayLeavesThePieceAtRest) {
    struct Case {
        const char* name;
        std::function<void(Bubble&)> start;
        void (Bubble::*stop)();
        // How far from rest the clip has moved the piece.
        std::function<bool(const engine::Node& display)> underWay;
    };
    const std::vector<Case> cases = {
        {"hint", [](Bubble& b) { b.Hint({}); }, &Bubble::StopHint,
         [](const engine::Node& d) { return d.LocalPosition().y > 0.1f; }},
        {"brush wait", [](Bubble& b) { b.WaitBrush(); }, &Bubble::StopWaitBrush,
         [](const engine::Node& d) { return d.LocalScale().x > 1.05f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bubble_->LoadBubble(BubbleType::BLUE);
        c.start(*bubble_);
        const auto display = bubble_->GetNode()->Find("Display");
        const auto hint = bubble_->GetNode()->Find("Hint");
        const auto white = bubble_->GetNode()->Find("White");
        for (int i = 0; i < 200 && !c.underWay(*display); ++i) scene_.RunFrame();
        ASSERT_TRUE(c.underWay(*display)) << "mid-clip";
        (bubble_.Get()->*c.stop)();
        scene_.RunFrame();
        EXPECT_EQ(bubble_->State(), BubbleState::NORMAL);
        EXPECT_EQ(display->LocalScale(), (engine::Vec3{1, 1, 1}));
        EXPECT_EQ(display->LocalPosition(), (engine::Vec3{0, 0, 0}));
        EXPECT_EQ(hint->LocalScale(), (engine::Vec3{1, 1, 1}));
        EXPECT_EQ(hint->LocalPosition(), (engine::Vec3{0, 0, 0}));
        EXPECT_FALSE(hint->ActiveSelf());
        EXPECT_FALSE(white->ActiveSelf());
    }
}
