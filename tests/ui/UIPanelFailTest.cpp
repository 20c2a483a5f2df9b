// The fail panel on its shipped prefab, opened by a lost level: the free video
// revive and the growing star price, the stars-for-a-video offer, giving up,
// and one decision at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FailEndTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "services/Events.h"
#include "ui/UIPanelFail.h"

namespace gemfall::test {
namespace {

using Lines = std::vector<std::string>;

// The revive button's row in the prefab, above the stars video's.
constexpr float kReviveRowY = -20;

// One row per advert status: whether it earns the reward, and the notice shown if it does not. The
// rewarded row has a null notice, so the tests must look at rewarded before they read it.
const std::vector<StatusCase> kStatusCases = {
    {Advert::ADVERT_STATUS_OK, true, nullptr},
    {Advert::ADVERT_STATUS_SKIP, false, "tips_mei_kan_wan"},
    {Advert::ADVERT_STATUS_NO_AD, false, "tips_zan_shi_wu"},
    {Advert::ADVERT_STATUS_PLAYING, false, "tips_zan_shi_wu"},
    {Advert::ADVERT_STATUS_ERROR, false, "tips_zan_shi_wu"},
};

// Loses a real level through the game logic, so that the fail panel opens the way it does in play.
// LoseALevel sets the scene and the helpers look the panel up again on each call, because several
// tests close it along the way.
class UIPanelFailTest : public FailEndFixture {
protected:
    // Level 4 played and lost after `revives` revives of this game, with `stars` in the balance; the
    // panel has run its first frame.
    engine::Ref<engine::Node> LoseALevel(int revives, int stars) {
        scene.RunFrame();
        ui->Close(PanelName::MAIN);
        logic->NewGame(false);
        scene.RunFor(kLong);
        // Three level-ups take the new game from level 1 to 4, the level Revived expects to find
        // again.
        for (int i = 1; i < 4; ++i) score->LevelUp();
        // The revive count and the balance are set after the new game has started and before the
        // panel opens, so they are the values its first frame works from.
        UserData::Instance().SetReviveCount(revives);
        UserData::Instance().SetStarNum(stars);
        // A target far above the score makes GameOver count as a loss instead of a passed level.
        score->SetTargetScore(1'000'000);
        logic->GameOver();
        scene.RunFrame();
        // Cleared after the first frame so that tests count only the sounds, adverts and HUD calls
        // that their own presses cause.
        journal.clear();
        audio->ClearRequests();
        hud->calls.clear();
        return Panel(PanelName::FAIL);
    }
    engine::Ref<UIPanelFail> Fail() const { return PanelComponent<UIPanelFail>(PanelName::FAIL); }
    bool Shown(const char* path) const { return Panel(PanelName::FAIL)->Find(path)->ActiveSelf(); }
    bool ReviveEnabled() const { return Fail()->reviveBtn->Interactable(); }
    // The lost level was started again (the game flow's revive ran).
    bool Revived(int revivesBefore) const {
        // The level is 4 before a revive as well, so the raised counter is what proves the revive;
        // the level check shows that it restarted this level and not the game.
        return UserData::Instance().ReviveCount() == revivesBefore + 1 && score->GameLevel() == 4;
    }
};

TEST_F(UIPanelFailTest, TheFirstRevivePlaysAVideoAndLaterOnesCostTwoMoreStarsEachTime) {
    struct Case {
        int revives;
        int stars;
        int price;  // 0: the free video revive
        bool enabled;
    };
    // The price is 0 with no revives, then 10 + 2 * (revives - 1): 10, 12 and 14 for one, two and
    // three. The pairs around 10 stars test the limit, where 9 is one short and exactly 10 is
    // enough.
    const std::vector<Case> cases = {
        {0, 0, 0, true}, {1, 9, 10, false}, {1, 10, 10, true}, {2, 12, 12, true}, {3, 13, 14, false},
        {3, 99, 14, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "revives " << c.revives << ", stars " << c.stars);
        LoseALevel(c.revives, c.stars);
        ASSERT_TRUE(Fail());
        EXPECT_EQ(Fail()->NeedGold(), c.price);
        const bool paid = c.price > 0;
        EXPECT_EQ(Shown("Dialog/Revive/Gold"), paid);
        EXPECT_EQ(Shown("Dialog/Revive/VideoMark"), !paid);
        EXPECT_EQ(Shown("Dialog/Video"), paid) << "the stars video only beside a paid revive";
        if (paid) {
            EXPECT_EQ(Fail()->goldNum->GetText(), std::to_string(c.price));
        }
        EXPECT_EQ(ReviveEnabled(), c.enabled);
        // The panel is closed and the game left before the next case, since LoseALevel starts a
        // new game each time.
        ui->Close(PanelName::FAIL);
        logic->ExitGame();
        hud->instant = true;
        scene.RunFor(kLong);
    }
}

TEST_F(UIPanelFailTest, TheFreeReviveFollowsTheVideosStatus) {
    // The free revive's notice for a skipped video is its own.
    for (auto c : kStatusCases) {
        // The loop takes each row by value, because this case replaces the notice while the shared
        // table must stay as it is for the other test.
        if (c.status == Advert::ADVERT_STATUS_SKIP) c.notice = "tips_fuhuo_mei_kan_wan";
        SCOPED_TRACE(c.status);
        advertStatus = c.status;
        const auto fail = LoseALevel(0, 50);
        Press(fail, "OnClickRevive");
        EXPECT_EQ(ButtonSounds(), 1);
        EXPECT_EQ(Adverts(), Lines{"advert_event_fail_revive"});
        scene.RunFrame();  // the answer arrives
        if (c.rewarded) {
            // The answer has arrived but the exit clip is still playing, so the level must not
            // have restarted yet.
            EXPECT_TRUE(Panel(PanelName::FAIL)) << "closes only after its exit clip";
            EXPECT_FALSE(Revived(0));
            scene.RunFor(kLong);
            EXPECT_FALSE(Panel(PanelName::FAIL));
            EXPECT_TRUE(Revived(0));
            EXPECT_EQ(Pieces(), 100) << "a new board for the level";
            EXPECT_EQ(UserData::Instance().StarNum(), 50) << "the free revive costs nothing";
            EXPECT_EQ(Notices(), Lines{});
        } else {
            EXPECT_EQ(Notices(), Lines{c.notice});
            scene.RunFor(kLong);
            EXPECT_TRUE(Panel(PanelName::FAIL));
            EXPECT_FALSE(Revived(0));
            // The key joins the names of the three buttons' handlers, which share one guard. It
            // has to be released after a refused video, or the panel would ignore every later
            // press.
            EXPECT_FALSE(Fail()->IsHandlerRunning("OnClickRevive/OnClickAd/OnClickClose"));
        }
        ui->Close(PanelName::FAIL);
        logic->ExitGame();
        scene.RunFor(kLong);
    }
}

TEST_F(UIPanelFailTest, APaidReviveClosesAtOnceThenPaysThenRestartsTheLevel) {
    // Two earlier revives make the price 12, so 30 stars must drop to 18.
    const auto fail = LoseALevel(2, 30);
    // What the world looks like when the price is paid.
    bool openWhenPaid = true;
    // Both flags start as true, the wrong answer, so the test also fails if the star event is not
    // raised at all.
    bool revivedWhenPaid = true;
    // The payment raises this event, which makes it a probe into the middle of the press: by then
    // the panel must be gone and the level not yet restarted.
    Events::On(Events::EVENT_REFRESH_STAR_NUM, EventFunc::Keyed(this, [&](EventArgs*) {
        openWhenPaid = static_cast<bool>(Panel(PanelName::FAIL));
        revivedWhenPaid = Revived(2);
    }));
    // No frame runs between this press and the checks, so closing, paying, saving and restarting
    // all have to happen within the call.
    Press(fail, "OnClickRevive");
    // The handler refers to this test's local variables, so it must be removed before they go out
    // of scope.
    Events::Off(Events::EVENT_REFRESH_STAR_NUM, EventFunc::Keyed(this, [](EventArgs*) {}));

    EXPECT_EQ(ButtonSounds(), 1);
    EXPECT_FALSE(Panel(PanelName::FAIL)) << "no exit clip";
    EXPECT_FALSE(openWhenPaid);
    EXPECT_FALSE(revivedWhenPaid);
    EXPECT_EQ(UserData::Instance().StarNum(), 18);
    EXPECT_TRUE(Revived(2));
    EXPECT_EQ(Adverts(), Lines{}) << "no video for a paid revive";
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->at("starNum").get<int>(), 18);
}

TEST_F(UIPanelFailTest, APaidRevivePressWithoutEnoughStarsDoesNothing) {
    // One earlier revive makes the price 10, and 9 stars are one short.
    const auto fail = LoseALevel(1, 9);
    Press(fail, "OnClickRevive");
    scene.RunFor(kLong);
    // The button still clicks audibly although nothing follows; only the revive itself is refused.
    EXPECT_EQ(ButtonSounds(), 1);
    EXPECT_TRUE(Panel(PanelName::FAIL));
    EXPECT_EQ(UserData::Instance().StarNum(), 9);
    EXPECT_FALSE(Revived(1));
    EXPECT_EQ(Adverts(), Lines{});
}

TEST_F(UIPanelFailTest, TheStarsVideoFollowsItsStatusAndThePanelStaysUsable) {
    for (const auto& c : kStatusCases) {
        SCOPED_TRACE(c.status);
        advertStatus = c.status;
        // Starting one star short of the price of 10 lets the video decide whether the revive is
        // affordable: 9 + 10 gives 19, and without the reward the balance stays at 9.
        const auto fail = LoseALevel(1, 9);
        Press(fail, "OnClickAd");
        EXPECT_EQ(ButtonSounds(), 1);
        EXPECT_EQ(Adverts(), Lines{"advert_event_fail_get_star"});
        scene.RunFrame();
        if (c.rewarded) {
            EXPECT_EQ(UserData::Instance().StarNum(), 19);
            // The stars are already in the balance here, but the button and the offer keep their
            // old look until the clip has run.
            EXPECT_FALSE(ReviveEnabled()) << "re-enabled only after the exit clip";
            EXPECT_TRUE(Shown("Dialog/Video"));
        } else {
            EXPECT_EQ(Notices(), Lines{c.notice});
        }
        scene.RunFor(kLong);
        ASSERT_TRUE(Panel(PanelName::FAIL)) << "the panel stays either way";
        // The exit clip fades the panel although it stays open, so its opacity has to be put back
        // to 1.
        EXPECT_EQ(Fail()->GetComponent<engine::CanvasGroup>()->GetAlpha(), 1.0f) << "and is seen again";
        EXPECT_EQ(Fail()->goldNum->GetText(), "10") << "the price was set on the first frame";
        EXPECT_EQ(UserData::Instance().StarNum(), c.rewarded ? 19 : 9);
        EXPECT_EQ(ReviveEnabled(), c.rewarded);
        EXPECT_EQ(Shown("Dialog/Video"), !c.rewarded) << "the offer is taken once per panel";
        // Without the offer the revive button belongs halfway between the two rows. Were the
        // video's row at -120, for instance, that would be (-20 - 120) / 2 = -70.
        const auto revivePos = Fail()->reviveBtn->GetComponent<engine::RectTransform>()->AnchoredPosition();
        const auto videoPos = Fail()->videoBtn->GetComponent<engine::RectTransform>()->AnchoredPosition();
        if (c.rewarded)
            EXPECT_FLOAT_EQ(revivePos.y, (kReviveRowY + videoPos.y) / 2) << "the lone button takes the middle";
        else
            EXPECT_FLOAT_EQ(revivePos.y, kReviveRowY) << "beside the offer, its own row";

        // The revive works after the video.
        Press(Panel(PanelName::FAIL), "OnClickRevive");
        // The balance ends at 9 on both paths: 19 - 10 after the video, or an untouched 9 because
        // the press was refused. Only the revive check tells them apart.
        EXPECT_EQ(Revived(1), c.rewarded);
        EXPECT_EQ(UserData::Instance().StarNum(), 9) << "the video's stars paid the price, or nothing was spent";
        // After a paid revive the panel has already closed itself, so this close matters for the
        // refused cases.
        ui->Close(PanelName::FAIL);
        logic->ExitGame();
        scene.RunFor(kLong);
    }
}

TEST_F(UIPanelFailTest, GivingUpPlaysTheExitClipThenOpensTheEndPanelWithNoGameToContinue) {
    const auto fail = LoseALevel(1, 9);
    // The lost level was stored as one that can be revived, so finding NONE in the store later
    // proves a new save.
    ASSERT_EQ(Stored()->at("state").get<int>(), static_cast<int>(UserState::REVIVE));
    Press(fail, "OnClickClose");
    EXPECT_EQ(ButtonSounds(), 1);
    // One frame is too short for the exit clip, so both the old panel's presence and the new one's
    // absence are checked while it plays.
    scene.RunFrame();
    EXPECT_TRUE(Panel(PanelName::FAIL)) << "waits for its exit clip";
    EXPECT_FALSE(Panel(PanelName::END));
    scene.RunFor(1.0);
    EXPECT_FALSE(Panel(PanelName::FAIL));
    EXPECT_TRUE(Panel(PanelName::END));
    EXPECT_EQ(UserData::Instance().State(), UserState::NONE);
    EXPECT_EQ(Stored()->at("state").get<int>(), static_cast<int>(UserState::NONE));
    EXPECT_FALSE(Revived(1));
    EXPECT_EQ(Adverts(), Lines{});
}

TEST_F(UIPanelFailTest, APressWhileADecisionWaitsIsIgnored) {
    // Leaves the video unanswered, so the first press holds the panel's shared guard until the end
    // of the test.
    advertStatus.reset();
    const auto fail = LoseALevel(0, 0);
    Press(fail, "OnClickRevive");
    Press(fail, "OnClickRevive");
    // Giving up is blocked by the waiting revive too, not just a second press of the same button.
    Press(fail, "OnClickClose");
    scene.RunFor(kLong);
    EXPECT_EQ(ButtonSounds(), 1);
    EXPECT_EQ(Adverts(), Lines{"advert_event_fail_revive"});
    EXPECT_TRUE(Panel(PanelName::FAIL));
    EXPECT_FALSE(Panel(PanelName::END)) << "the give-up never started";
}

}  // namespace
}  // namespace gemfall::test
