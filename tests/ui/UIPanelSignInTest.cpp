// The daily sign-in and the rating prompt on their shipped prefabs: the
// ladder's looks, what Collect and Double pay and when, the close of a day
// with nothing to collect, the video's notices, the automatic rating request
// after a collection, and the prompt's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "native/Advert.h"
#include "platform/time/WallClock.h"
#include "platform/ui/Button.h"
#include "services/RatingPromptSignal.h"
#include "ui/TipsAdv.h"
#include "ui/UIPanelPraise.h"
#include "ui/UIPanelSignIn.h"

namespace gemfall::test {
namespace {

// 2026-12-25 12:00 UTC (20:00 in UTC+8) as a file time.
constexpr std::int64_t kNoon = 134426736000000000;
// File times count steps of 100 ns, so an hour is 3600 x 10,000,000 = 36,000,000,000.
constexpr std::int64_t kHour = 36'000'000'000;

// Adds the two shipped prefabs to the host's templates and fixes the clock at kNoon, so that
// "today" is the same in each run. A test sets the sign-in count and the last time in UserData,
// opens the panel, presses a handler and compares stars, stored data, notices and native steps.
// The helpers that read the sign-in panel need it to be open.
class UIPanelSignInTest : public MenuFixture {
protected:
    void SetUp() override {
        // Stops here if the base set-up failed, because the next line takes the first of the
        // templates which that set-up provides.
        ASSERT_NO_FATAL_FAILURE(MenuFixture::SetUp());
        // The new templates go under the same parent as the existing ones, so they are kept in the
        // scene the same way.
        const auto templates = ui->templates.front().templateNode->Parent();
        ui->templates.push_back(
            {PanelName::SIGN_IN, engine::Instantiate(engine::Prefab::Load("Prefabs/Panels/PanelSignIn"), templates)});
        ui->templates.push_back(
            {PanelName::PRAISE, engine::Instantiate(engine::Prefab::Load("Prefabs/Panels/PanelPraise"), templates)});
        engine::WallClock::SetFakeUtcFileTime(kNoon);
        scene.RunFrame();
        // The first frame opened the menu. It is closed so that the tests start with no panel
        // open, which the check of OpenPanels for a single prompt relies on.
        ui->Close(PanelName::MAIN);
        journal.clear();
    }
    void TearDown() override {
        // The fake time is static and would outlast the fixture, so it is taken back before the
        // rest is torn down.
        engine::WallClock::SetFakeUtcFileTime(std::nullopt);
        MenuFixture::TearDown();
    }

    engine::Ref<engine::Node> OpenSignIn() {
        ui->Open(PanelName::SIGN_IN);
        // The panel fills itself on its first frame, so it must not be read before this has run.
        scene.RunFrame();
        return Panel(PanelName::SIGN_IN);
    }
    // The look each day shows: C collected, T today's, L later, ? anything else.
    std::string Looks() const {
        const auto panel = PanelComponent<UIPanelSignIn>(PanelName::SIGN_IN);
        std::string out;
        for (const auto& day : panel->DayNode) {
            std::string shown;
            const auto& looks = day->Children();
            // A day's children stand in the order collected, today's, later, and the child's index
            // picks the letter from "CTL". Exactly one may be active: none or two give a string of
            // another length, which becomes "?".
            for (size_t i = 0; i < looks.size(); ++i)
                if (looks[i]->ActiveSelf()) shown += "CTL"[i];
            out += shown.size() == 1 ? shown : "?";
        }
        return out;
    }
    // True only if both buttons can be pressed. False means that at least one of them cannot.
    bool Collectable() const {
        const auto panel = PanelComponent<UIPanelSignIn>(PanelName::SIGN_IN);
        return panel->GetBtn->GetComponent<engine::Button>()->Interactable() &&
               panel->DoubleBtn->GetComponent<engine::Button>()->Interactable();
    }
    // Counts only the requests made with true. The menu's own rating button sends false and is
    // left out.
    int RatingRequests() const {
        int n = 0;
        for (const auto& step : journal) n += step == "native openRating true";
        return n;
    }
    // A notice shows its kind by which of its sprites is active, and the sprite's index is the
    // Tips value. Children of the canvas without a TipsAdv are passed over.
    std::vector<Tips> Notices() const {
        std::vector<Tips> out;
        for (const auto& child : tipsCanvas->Children())
            if (const auto notice = child->GetComponent<TipsAdv>())
                for (size_t i = 0; i < notice->tipsSprArr.size(); ++i)
                    if (notice->tipsSprArr[i]->ActiveSelf()) out.push_back(static_cast<Tips>(i));
        return out;
    }
};

TEST_F(UIPanelSignInTest, TheLadderShowsCollectedTodaysAndLaterDaysWithTheirRewards) {
    struct Case {
        int count;
        std::int64_t last;  // file time of the last collection
        std::string looks;
        bool collectable;
    };
    const std::vector<Case> cases = {
        {0, 0, "TLLLLLL", true},                   // first ever
        {3, kNoon - 24 * kHour, "CCCTLLL", true},  // yesterday
        {3, kNoon - kHour, "CCCCLLL", false},      // an hour ago, the same UTC+8 day
        {6, kNoon - 72 * kHour, "CCCCCCT", true},  // three days away: the ladder waits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.looks);
        UserData::Instance().SetSignInCount(c.count);
        UserData::Instance().SetLastSignInTime(c.last);
        const auto panel = OpenSignIn();
        EXPECT_EQ(Looks(), c.looks);
        EXPECT_EQ(Collectable(), c.collectable);
        const auto signIn = panel->GetComponent<UIPanelSignIn>();
        // Nothing to collect: the word and the close in place of the two buttons.
        EXPECT_EQ(signIn->GetBtn->ActiveSelf(), c.collectable);
        EXPECT_EQ(signIn->DoubleBtn->ActiveSelf(), c.collectable);
        EXPECT_EQ(signIn->DoneText->ActiveSelf(), !c.collectable);
        EXPECT_EQ(signIn->CloseBtn->ActiveSelf(), !c.collectable);
        std::vector<std::string> rewards;
        for (const auto& label : signIn->RewardText) rewards.push_back(label->GetText());
        EXPECT_EQ(rewards, (std::vector<std::string>{"x5", "x10", "x30", "x40", "x50", "x60", "x100"}));
        ui->Close(PanelName::SIGN_IN);
    }
}

TEST_F(UIPanelSignInTest, CollectPaysTheDaysStarsOnceThenClosesAndAsksForARating) {
    struct Case {
        int count, stars, countAfter;
    };
    for (const Case c : {Case{0, 5, 1}, Case{2, 30, 3}, Case{6, 100, 0}}) {
        SCOPED_TRACE(c.count);
        UserData::Instance().SetStarNum(0);
        UserData::Instance().SetSignInCount(c.count);
        UserData::Instance().SetLastSignInTime(0);
        journal.clear();
        const auto panel = OpenSignIn();
        Press(panel, "OnClickGet");
        EXPECT_EQ(UserData::Instance().StarNum(), c.stars);
        EXPECT_EQ(UserData::Instance().SignInCount(), c.countAfter);
        ASSERT_TRUE(Stored());
        EXPECT_EQ(Stored()->at("starNum"), c.stars) << "saved";
        EXPECT_EQ(Stored()->at("lastSignInTime"), kNoon);
        EXPECT_TRUE(Panel(PanelName::SIGN_IN)) << "its exit clip first";
        scene.RunFor(kLong);
        EXPECT_FALSE(Panel(PanelName::SIGN_IN));
        EXPECT_EQ(RatingRequests(), 1);
        // The same day: the panel offers nothing, and a collection forced through (the handler called with its
        // button hidden) pays nothing.
        OpenSignIn();
        EXPECT_FALSE(Collectable());
        PanelComponent<UIPanelSignIn>(PanelName::SIGN_IN)->OnClickGet();
        scene.RunFor(kLong);
        EXPECT_EQ(UserData::Instance().StarNum(), c.stars);
        EXPECT_FALSE(Panel(PanelName::SIGN_IN)) << "it still closes";
        EXPECT_EQ(RatingRequests(), 2) << "and still asks";
    }
}

TEST_F(UIPanelSignInTest, CloseLeavesAfterItsExitClipWithTheStarsAndTheLadderAsTheyWere) {
    UserData::Instance().SetStarNum(7);
    UserData::Instance().SetSignInCount(3);
    UserData::Instance().SetLastSignInTime(kNoon - kHour);
    const auto stored = Stored();
    Press(OpenSignIn(), "OnClickClose");
    EXPECT_EQ(ButtonSounds(), 1);
    EXPECT_TRUE(Panel(PanelName::SIGN_IN)) << "its exit clip first";
    scene.RunFor(kLong);
    EXPECT_FALSE(Panel(PanelName::SIGN_IN));
    EXPECT_EQ(UserData::Instance().StarNum(), 7);
    EXPECT_EQ(UserData::Instance().SignInCount(), 3);
    EXPECT_EQ(UserData::Instance().LastSignInTime(), kNoon - kHour);
    EXPECT_EQ(Stored(), stored) << "nothing saved";
    EXPECT_EQ(RatingRequests(), 0) << "only a collection asks for a rating";
    EXPECT_TRUE(Notices().empty());
    EXPECT_TRUE(tipsCanvas->Children().empty()) << "no reward list either";
}

TEST_F(UIPanelSignInTest, DoublePaysTwiceForAWatchedVideoAndNothingOtherwise) {
    // Count 6 makes the seventh day due, worth 100 stars, so a doubled payment is easy to tell
    // from a single one.
    UserData::Instance().SetSignInCount(6);
    UserData::Instance().SetLastSignInTime(0);
    // The automatic answers are off, so the test decides when each result arrives and what it
    // says.
    answerAdverts = false;
    auto panel = OpenSignIn();
    Press(panel, "OnClickDouble");
    NativeCtrl::PostNativeMessage(std::string(NativeCtrl::MSG_ADVERT_SHOW_RESULT),
                                  std::to_string(Advert::ADVERT_STATUS_SKIP));
    // Long enough for the posted result to be handled, and short enough to find the notice still
    // on the canvas.
    scene.RunFor(0.2);
    EXPECT_EQ(Notices(), std::vector<Tips>{Tips::MEI_KAN_WAN});
    EXPECT_TRUE(Panel(PanelName::SIGN_IN)) << "the panel stays";
    EXPECT_EQ(UserData::Instance().StarNum(), 0);
    // A skipped video uses nothing up: the day can still be collected, and the same panel takes
    // the second press below.
    EXPECT_TRUE(Collectable());

    Press(panel, "OnClickDouble");
    NativeCtrl::PostNativeMessage(std::string(NativeCtrl::MSG_ADVERT_SHOW_RESULT),
                                  std::to_string(Advert::ADVERT_STATUS_OK));
    scene.RunFor(kLong);
    EXPECT_EQ(UserData::Instance().StarNum(), 200) << "day 7 doubled";
    // Doubling changes only the stars. The count moves on by one day as usual, here from the
    // seventh back to 0.
    EXPECT_EQ(UserData::Instance().SignInCount(), 0);
    EXPECT_FALSE(Panel(PanelName::SIGN_IN));
    EXPECT_EQ(RatingRequests(), 1);
}

TEST_F(UIPanelSignInTest, ThePromptReportsItOpenedAndOnlyRateSendsFiveStars) {
    int opened = 0;
    // The listener must be in place before the prompt opens, because the signal comes during Open,
    // before a frame has run.
    RatingPromptSignal::ListenOnce([&] { ++opened; });
    ui->Open(PanelName::PRAISE);
    EXPECT_EQ(opened, 1) << "at its creation";
    ui->Open(PanelName::PRAISE);
    EXPECT_EQ(ui->OpenPanels(), std::vector<PanelName>{PanelName::PRAISE}) << "one prompt";
    scene.RunFrame();
    // Counts over the whole list of native calls, which is not emptied in between: still 0 after
    // the refusal, then 1 after the rating.
    const auto ratings = [&] {
        int n = 0;
        for (const auto& call : backend->calls) n += call.name == "ratingResult";
        return n;
    };
    Press(Panel(PanelName::PRAISE), "OnClickRefuse");
    scene.RunFor(kLong);
    EXPECT_FALSE(Panel(PanelName::PRAISE));
    EXPECT_EQ(ratings(), 0) << "refusing sends nothing";

    ui->Open(PanelName::PRAISE);
    scene.RunFrame();
    Press(Panel(PanelName::PRAISE), "OnClickPraise");
    scene.RunFor(kLong);
    EXPECT_FALSE(Panel(PanelName::PRAISE));
    ASSERT_EQ(ratings(), 1);
    for (const auto& call : backend->calls) {
        if (call.name == "ratingResult") {
            // The value must be held as a 32-bit integer, since std::get throws on any other
            // alternative.
            EXPECT_EQ(std::get<std::int32_t>(call.args.at(0)), 5);
        }
    }
    // One sound for each of the two presses, so refusing is heard as well.
    EXPECT_EQ(ButtonSounds(), 2);
}

}  // namespace
}  // namespace gemfall::test
