// The game end panel on its shipped prefab over the shipped HUD: the level's
// stars granted and saved on the first frame, the scores and record mark, and
// both ways out through the HUD's lose overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FailEndTestSupport.h"
#include "services/Events.h"
#include "services/NumberText.h"
#include "ui/UIPanelEnd.h"
#include "ui/UIPanelInGame.h"

namespace gemfall::test {
namespace {

using Lines = std::vector<std::string>;

// Runs the end panel above the real in-game HUD and counts the star refresh events raised while it
// does. A test calls EndAGame to get an open panel, presses its buttons, then steps the scene and
// reads what the base fixture recorded.
class UIPanelEndTest : public FailEndFixture {
protected:
    // The base set-up comes first because the loop edits the template list of ui. Only the IN_GAME
    // entry is swapped, for the shipped prefab, so that the lose overlay read by LoseOverlayShown
    // is the real one.
    void SetUp() override {
        FailEndFixture::SetUp();
        for (auto& entry : ui->templates)
            if (entry.name == PanelName::IN_GAME)
                entry.templateNode = engine::Instantiate(engine::Prefab::Load("Prefabs/Panels/PanelInGame"),
                                                         ui->GetNode()->Find("Templates"));
        // The fixture's address is the key. TearDown passes the same key with an empty lambda, so
        // the key and not the callable has to identify the handler.
        Events::On(Events::EVENT_REFRESH_STAR_NUM, EventFunc::Keyed(this, [this](EventArgs*) { ++starEvents; }));
    }
    void TearDown() override {
        // The handler captures this, so it has to go before the fixture does; a later star event
        // would otherwise write to a destroyed object.
        Events::Off(Events::EVENT_REFRESH_STAR_NUM, EventFunc::Keyed(this, [](EventArgs*) {}));
        FailEndFixture::TearDown();
    }

    // A game given up on `level` with `finalScore` against a record of `best` (already raised by the
    // lost level), `stars` in the balance; the end panel has run its first frame.
    engine::Ref<engine::Node> EndAGame(int level, int finalScore, int best, int stars) {
        // The order matters: the HUD is opened and given time to settle before the game's numbers
        // are set, and the end panel is opened last because its first frame already reads the
        // level and the scores and adds the stars.
        scene.RunFrame();
        ui->Close(PanelName::MAIN);
        ui->Open(PanelName::IN_GAME);
        scene.RunFor(kLong);
        score->SetGameLevel(level);
        score->SetScore(finalScore);
        auto& user = UserData::Instance();
        user.SetHighestScore(best);
        user.SetStarNum(stars);
        user.SetState(UserState::NONE);
        ui->Open(PanelName::END);
        // Zeroed before the panel's first frame, while the journal and the audio requests are
        // cleared after it. An event raised by the automatic grant is therefore still counted, but
        // sounds and entries from the opening are not.
        starEvents = 0;
        scene.RunFrame();
        journal.clear();
        audio->ClearRequests();
        return Panel(PanelName::END);
    }
    std::string Label(const char* path) const {
        return Panel(PanelName::END)->Find(path)->GetComponent<engine::Text>()->GetText();
    }
    // Adds one for each recorded effect whose clip matches, as the comparison yields 0 or 1.
    int Effects(const char* clip) const {
        int n = 0;
        for (const auto& r : audio->RequestsOf(engine::NullAudioBackend::Op::PlayEffect)) n += r.clip == clip;
        return n;
    }
    // Needs the HUD to be open, since it reads the node through the HUD's instance; the tests
    // close IN_GAME only after asking.
    bool LoseOverlayShown() const { return UIPanelInGame::Instance()->loseBlockerNode->ActiveSelf(); }

    // Star refresh events since EndAGame last reset it.
    int starEvents = 0;
};

TEST_F(UIPanelEndTest, TheFirstFrameGrantsAndSavesOneStarPerLevelAndShowsTheScores) {
    struct Case {
        int level;
        int finalScore;
        int best;
        bool record;
    };
    const std::vector<Case> cases = {
        {1, 420, 420, true},      // a new record: the lost level raised the best to the score
        {7, 9'800, 9'800, true},
        {3, 1'500, 12'000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EndAGame(c.level, c.finalScore, c.best, 5);
        EXPECT_EQ(UserData::Instance().StarNum(), 5 + c.level);
        ASSERT_TRUE(Stored());
        EXPECT_EQ(Stored()->at("starNum").get<int>(), 5 + c.level) << "saved before any button";
        EXPECT_EQ(starEvents, 0) << "the star label catches up when the reward is taken";
        EXPECT_EQ(Label("Dialog/Stats/Reward/Value"), "x" + NumberText(c.level));
        EXPECT_EQ(Label("Dialog/Stats/Score/Value"), NumberText(c.finalScore));
        EXPECT_EQ(Label("Dialog/Stats/Best/Value"), NumberText(c.best));
        EXPECT_EQ(Panel(PanelName::END)->Find("Dialog/Stats/Best/NewRecord")->ActiveSelf(), c.record);
        EXPECT_EQ((PanelComponent<UIPanelEnd>(PanelName::END)->awardInfo), (AwardInfo{ITEM_TYPE::STAR, c.level}));
        ui->Close(PanelName::END);
        ui->Close(PanelName::IN_GAME);
    }
}

TEST_F(UIPanelEndTest, TakingTheRewardShowsItThenLeavesThroughTheLoseOverlayWhateverTheAdvertSays) {
    // A skipped or failed advert must give the same result as a watched one, because the reward
    // was already granted on the first frame.
    for (const int status : {Advert::ADVERT_STATUS_OK, Advert::ADVERT_STATUS_SKIP, Advert::ADVERT_STATUS_ERROR}) {
        SCOPED_TRACE(status);
        advertStatus = status;
        // Level 4 on top of 10 stars gives 14 on the first frame; the check for 14 at the end
        // shows that taking the reward adds nothing more.
        const auto end = EndAGame(4, 800, 800, 10);
        UserData::Instance().SetState(UserState::REVIVE);  // proves the overlay's save below
        Press(end, "OnClickGet");
        EXPECT_EQ(ButtonSounds(), 1);
        EXPECT_EQ(Adverts(), Lines{"advert_event_game_over"});
        EXPECT_EQ(starEvents, 0) << "waits for the advert";
        // The advert's answer arrives in this frame, so the checks before it see the waiting state
        // and those after it the shown reward.
        scene.RunFrame();
        EXPECT_EQ(starEvents, 1);
        EXPECT_EQ(RewardRows(), Lines{"x4"}) << "shown before the exit clip";
        EXPECT_EQ(Notices(), Lines{});
        EXPECT_TRUE(Panel(PanelName::END));
        EXPECT_EQ(Effects("lose"), 0);

        // Half a second is enough for the exit clip to end, the panel to close and the lose
        // overlay to start.
        scene.RunFor(0.5);
        EXPECT_FALSE(Panel(PanelName::END));
        EXPECT_TRUE(LoseOverlayShown());
        EXPECT_EQ(Effects("lose"), 1);
        EXPECT_EQ(Stored()->at("state").get<int>(), static_cast<int>(UserState::NONE));
        EXPECT_EQ(UserData::Instance().StarNum(), 14) << "the single reward only";

        ui->Close(PanelName::IN_GAME);
        scene.RunFor(kLong);  // the tips leave
    }
}

TEST_F(UIPanelEndTest, TheDoubleVideoFollowsItsStatus) {
    const std::vector<StatusCase> cases = {
        {Advert::ADVERT_STATUS_OK, true, nullptr},
        {Advert::ADVERT_STATUS_SKIP, false, "tips_mei_kan_wan"},
        {Advert::ADVERT_STATUS_NO_AD, false, "tips_zan_shi_wu"},
        {Advert::ADVERT_STATUS_PLAYING, false, "tips_zan_shi_wu"},
        {Advert::ADVERT_STATUS_ERROR, false, "tips_zan_shi_wu"},
    };
    // The first frame turns 10 stars into 13 at level 3. A completed video adds another 3 for 16,
    // and the other statuses leave 13.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        advertStatus = c.status;
        const auto end = EndAGame(3, 800, 800, 10);
        Press(end, "OnClickDouble");
        EXPECT_EQ(ButtonSounds(), 1);
        EXPECT_EQ(Adverts(), Lines{"advert_event_game_over_double"});
        scene.RunFrame();
        if (c.rewarded) {
            EXPECT_EQ(UserData::Instance().StarNum(), 16) << "a second helping";
            EXPECT_EQ(starEvents, 1);
            EXPECT_EQ(RewardRows(), Lines{}) << "the list comes after the panel has gone";
            scene.RunFor(0.5);
            EXPECT_FALSE(Panel(PanelName::END));
            EXPECT_TRUE(LoseOverlayShown());
            EXPECT_EQ(RewardRows(), Lines{"x6"}) << "the doubled count";
            EXPECT_EQ(Effects("lose"), 1);
        } else {
            EXPECT_EQ(Notices(), Lines{c.notice});
            // A long wait shows that the panel has not merely delayed its closing; the assertion
            // then guards the press below, which needs the panel.
            scene.RunFor(kLong);
            ASSERT_TRUE(Panel(PanelName::END)) << "the panel stays";
            EXPECT_EQ(UserData::Instance().StarNum(), 13) << "the single reward is kept";
            EXPECT_EQ(RewardRows(), Lines{});
            EXPECT_FALSE(LoseOverlayShown());

            // Taking the reward still works afterwards.
            Press(Panel(PanelName::END), "OnClickGet");
            scene.RunFor(kLong);
            EXPECT_FALSE(Panel(PanelName::END));
            EXPECT_EQ(UserData::Instance().StarNum(), 13);
            // The first long wait covers the end panel's exit, this one the lose overlay and the
            // return to the menu.
            scene.RunFor(kLong);
            // The lose overlay plays out and the game leaves for the menu, with nothing to continue.
            EXPECT_FALSE(Panel(PanelName::IN_GAME));
            EXPECT_TRUE(Panel(PanelName::MAIN));
            EXPECT_EQ(UserData::Instance().State(), UserState::NONE);
        }
        // Only the rewarded case still has the HUD open here; the other branch has already checked
        // that it left by itself.
        ui->Close(PanelName::IN_GAME);
        scene.RunFor(kLong);
    }
}

TEST_F(UIPanelEndTest, APressWhileAButtonWaitsIsIgnored) {
    // Without a status the advert gets no answer, so the first press stays pending for the whole
    // test.
    advertStatus.reset();
    const auto end = EndAGame(2, 100, 100, 0);
    Press(end, "OnClickGet");
    Press(end, "OnClickDouble");
    Press(end, "OnClickGet");
    scene.RunFor(kLong);
    EXPECT_EQ(ButtonSounds(), 1);
    // One sound and one advert for three presses: the second and third were dropped before they
    // did anything. The 2 stars below are the first frame's grant alone.
    EXPECT_EQ(Adverts(), Lines{"advert_event_game_over"});
    EXPECT_TRUE(Panel(PanelName::END));
    EXPECT_EQ(UserData::Instance().StarNum(), 2);
}

}  // namespace
}  // namespace gemfall::test
