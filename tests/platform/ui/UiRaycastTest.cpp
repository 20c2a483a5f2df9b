/*
 * Checks which graphic a screen point hits and how fed touches turn into button clicks. The
 * fixture puts two buttons on a canvas and gives each a listener that counts its clicks. Hit tests
 * go through UiRaycast and IsPointerOverUi; touch tests feed phases to UiEventSystem, which keeps
 * the pressed button from one call to the next, so a press has to be ended or cancelled before
 * another check can start from rest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiRaycast.h"

using namespace engine;

namespace {

// On the reference screen one canvas unit is one pixel and the canvas centre
// is pixel (540, 960). Two buttons, each 200 x 100, one above the other.
class UiHitTest : public ::testing::Test {
protected:
    void SetUp() override {
        play_ = MakeButton("Play", {0, 0}, playClicks_);
        // Canvas y runs up and screen y down, so 300 units below the centre is pixel 960 + 300 =
        // 1260, the point kOnQuit.
        quit_ = MakeButton("Quit", {0, -300}, quitClicks_);
        ui_.scene.RunFrame();
    }

    Ref<Button> MakeButton(const std::string& name, Vec2 at, int& clicks) {
        auto node = ui_.Element(name, {200, 100}, at);
        node->AddComponent<Image>();
        auto b = node->AddComponent<Button>();
        // The listener holds a reference to the caller's counter, so pass one that outlives the
        // clicks, such as a fixture member.
        b->AddListener([&clicks] { ++clicks; });
        return b;
    }

    UiEventSystem& Events() { return ui_.scene.Service<UiEventSystem>(); }

    static constexpr Vec2 kOnPlay{540, 960};
    static constexpr Vec2 kOnQuit{540, 1260};
    // Outside both buttons, which span 440..640 across and 910..1010 and 1210..1310 down.
    static constexpr Vec2 kNowhere{100, 100};

    ui_test::UiScene ui_;
    Ref<Button> play_, quit_;
    int playClicks_ = 0, quitClicks_ = 0;
};

}  // namespace

TEST_F(UiHitTest, HitsTheGraphicUnderThePointOnly) {
    const auto hit = UiRaycast(kOnPlay);
    ASSERT_TRUE(hit);
    EXPECT_EQ(UiEventSystem::ButtonOf(hit), play_);
    EXPECT_EQ(UiEventSystem::ButtonOf(UiRaycast(kOnQuit)), quit_);
    EXPECT_FALSE(UiRaycast(kNowhere));
    EXPECT_TRUE(IsPointerOverUi(kOnPlay));
    EXPECT_FALSE(IsPointerOverUi(kNowhere));
    // Just outside the button's edge: 640 is its right side.
    EXPECT_FALSE(IsPointerOverUi({642, 960}));
}

TEST_F(UiHitTest, TheLastDrawnGraphicWinsAndLabelsInsideFindTheirButton) {
    auto label = Node::Create("Label", play_->GetNode());
    label->AddComponent<RectTransform>()->SetSizeDelta({100, 40});
    auto text = label->AddComponent<Text>();
    // Makes the label itself the hit, so ButtonOf has to find the button from a child node.
    text->raycastTarget = true;
    EXPECT_EQ(UiRaycast(kOnPlay), Ref<Graphic>(text));
    EXPECT_EQ(UiEventSystem::ButtonOf(UiRaycast(kOnPlay)), play_);

    auto cover = ui_.Element("Cover", {1080, 1920});
    auto coverImage = cover->AddComponent<Image>();
    EXPECT_EQ(UiRaycast(kOnPlay), Ref<Graphic>(coverImage)) << "a later sibling is drawn on top";
    coverImage->raycastTarget = false;
    EXPECT_EQ(UiRaycast(kOnPlay), Ref<Graphic>(text)) << "graphics that ignore hits let them through";
    cover->SetActive(false);
    // Hits are switched on again so that only the inactive node can explain the miss.
    coverImage->raycastTarget = true;
    EXPECT_EQ(UiRaycast(kOnPlay), Ref<Graphic>(text)) << "inactive nodes are not hit";
}

TEST_F(UiHitTest, NonInteractableButtonBlocksTheTouchButNeverClicks) {
    play_->interactable = false;
    EXPECT_TRUE(IsPointerOverUi(kOnPlay));
    // Feed answers true when the UI takes the touch, even though no button becomes pressed.
    EXPECT_TRUE(Events().Feed(TouchPhase::Began, kOnPlay)) << "the board must not see this touch";
    EXPECT_FALSE(Events().PressedButton());
    EXPECT_TRUE(Events().Feed(TouchPhase::Ended, kOnPlay));
    EXPECT_EQ(playClicks_, 0);

    // A canvas group above switches interaction off the same way.
    play_->interactable = true;
    // The button's own flag is back on, so the group alone is what stops the click.
    play_->GetNode()->AddComponent<CanvasGroup>()->interactable = false;
    Events().Feed(TouchPhase::Began, kOnPlay);
    Events().Feed(TouchPhase::Ended, kOnPlay);
    EXPECT_EQ(playClicks_, 0);
    EXPECT_TRUE(IsPointerOverUi(kOnPlay));
}

TEST_F(UiHitTest, GroupThatDoesNotBlockRaycastsLetsHitsThrough) {
    auto overlay = ui_.Element("Overlay", {1080, 1920});
    overlay->AddComponent<Image>();
    auto group = overlay->AddComponent<CanvasGroup>();
    // The overlay covers the screen and was made last, so it takes the hit, and it has no button.
    EXPECT_NE(UiEventSystem::ButtonOf(UiRaycast(kOnPlay)), play_);
    EXPECT_TRUE(IsPointerOverUi(kNowhere));

    group->blocksRaycasts = false;
    EXPECT_EQ(UiEventSystem::ButtonOf(UiRaycast(kOnPlay)), play_);
    EXPECT_FALSE(IsPointerOverUi(kNowhere));

    // The group's switch covers its whole subtree.
    play_->GetNode()->SetParent(overlay);
    ui_.scene.RunFrame();
    // Play now lies under the group that lets hits through, so its own image no longer stops the
    // point.
    EXPECT_FALSE(IsPointerOverUi(kOnPlay));
}

TEST_F(UiHitTest, ButtonScaledToNothingIsNotHit) {
    play_->GetNode()->SetLocalScale({0, 0, 1});
    // A zero scale has no inverse to carry a screen point back into the button, so the screen
    // corner (0, 0) is tried as well as the centre.
    EXPECT_FALSE(IsPointerOverUi(kOnPlay));
    EXPECT_FALSE(IsPointerOverUi({0, 0}));
}

namespace {
struct Step {
    TouchPhase phase;
    Vec2 at;
};
struct RouteCase {
    std::string name;
    std::vector<Step> steps;
    int playClicks, quitClicks;
};
}  // namespace

TEST_F(UiHitTest, ClicksNeedPressAndReleaseOnTheSameButton) {
    const Vec2 play = kOnPlay, quit = kOnQuit, away = kNowhere;
    const std::vector<RouteCase> cases = {
        {"press and release", {{TouchPhase::Began, play}, {TouchPhase::Ended, play}}, 1, 0},
        {"wobble within the button",
         {{TouchPhase::Began, play},
          {TouchPhase::Moved, play + Vec2{30, 20}},
          {TouchPhase::Stationary, play},
          {TouchPhase::Ended, play + Vec2{-50, 0}}},
         1,
         0},
        {"released elsewhere", {{TouchPhase::Began, play}, {TouchPhase::Moved, away}, {TouchPhase::Ended, away}}, 0, 0},
        {"released on another button", {{TouchPhase::Began, play}, {TouchPhase::Ended, quit}}, 0, 0},
        {"dragged off and back",
         {{TouchPhase::Began, play}, {TouchPhase::Moved, away}, {TouchPhase::Ended, play}},
         1,
         0},
        {"cancelled", {{TouchPhase::Began, play}, {TouchPhase::Cancelled, play}}, 0, 0},
        {"began outside, released on a button", {{TouchPhase::Began, away}, {TouchPhase::Ended, quit}}, 0, 0},
        {"a lost end does not carry over",
         {{TouchPhase::Began, play}, {TouchPhase::Began, quit}, {TouchPhase::Ended, play}},
         0,
         0},
        {"two taps",
         {{TouchPhase::Began, quit}, {TouchPhase::Ended, quit}, {TouchPhase::Began, quit}, {TouchPhase::Ended, quit}},
         0,
         2},
    };
    for (const auto& c : cases) {
        // The cases share one event system and one pair of buttons, so the counters are zeroed
        // here, and the PressedButton check below proves that no press leaks into the next case.
        // In the lost-end case the second Began makes Quit the pressed button, so a release on
        // Play clicks neither.
        playClicks_ = quitClicks_ = 0;
        for (const auto& s : c.steps) Events().Feed(s.phase, s.at);
        EXPECT_EQ(playClicks_, c.playClicks) << c.name;
        EXPECT_EQ(quitClicks_, c.quitClicks) << c.name;
        EXPECT_FALSE(Events().PressedButton()) << c.name;
    }
}

TEST_F(UiHitTest, PressedLookShowsOnlyWhileThePointerIsOverThePressedButton) {
    const auto image = play_->GetComponent<Image>();
    Events().Feed(TouchPhase::Began, kOnPlay);
    EXPECT_EQ(Events().PressedButton(), play_);
    EXPECT_FLOAT_EQ(play_->VisualScale(), play_->pressedScale);
    EXPECT_EQ(image->StateTint(), play_->pressedTint);

    // Leaving the button drops the pressed look but not the press: moving back brings the look
    // again without a new Began.
    Events().Feed(TouchPhase::Moved, kNowhere);
    EXPECT_FLOAT_EQ(play_->VisualScale(), 1);
    EXPECT_EQ(image->StateTint(), (Color{1, 1, 1, 1}));

    Events().Feed(TouchPhase::Moved, kOnPlay);
    EXPECT_FLOAT_EQ(play_->VisualScale(), play_->pressedScale);
    Events().Feed(TouchPhase::Ended, kOnPlay);
    EXPECT_FLOAT_EQ(play_->VisualScale(), 1);
    EXPECT_EQ(image->StateTint(), (Color{1, 1, 1, 1}));
    // The node's own scale was never touched, so tweens on it are safe.
    EXPECT_EQ(play_->GetNode()->LocalScale(), (Vec3{1, 1, 1}));
}

// A handler that tears the button's panel down does not upset the routing.
TEST_F(UiHitTest, HandlerMayDestroyItsOwnButton) {
    // Added after the counting listener from MakeButton, this one destroys the node while Feed is
    // still routing the release. play_ reads as empty afterwards, which the checks below rely on.
    play_->AddListener([this] { Node::DestroyImmediate(play_->GetNode()); });
    Events().Feed(TouchPhase::Began, kOnPlay);
    Events().Feed(TouchPhase::Ended, kOnPlay);
    EXPECT_EQ(playClicks_, 1);
    EXPECT_FALSE(play_);
    EXPECT_FALSE(IsPointerOverUi(kOnPlay));
    ui_.scene.RunFrame();
}
