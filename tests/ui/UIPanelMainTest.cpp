// The main menu on the shipped prefab: what its first frame shows, the toggles'
// order, and the steps of each button in order, observed through the panels,
// the native calls and the board they lead to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/Events.h"
#include "ui/UIPanelMain.h"

namespace gemfall::test {
namespace {

using Lines = std::vector<std::string>;

// Runs the shipped menu inside MenuFixture and judges it from outside: journal lists the panel and
// native steps, audio holds the sound requests, and UserData is the record the menu reads and
// writes. The tests set the record first, open the menu, press a handler by its name and compare
// what followed. The helpers read the menu that is open at the time of the call, so they also work
// after a reopening.
class UIPanelMainTest : public MenuFixture {
protected:
    // The host opens the menu on its first frame; the menu fills itself on the next.
    engine::Ref<engine::Node> OpenMenu() {
        scene.RunFrame();
        scene.RunFrame();
        // Steps and sounds of the opening are dropped, so what a test reads later comes from its
        // own presses.
        journal.clear();
        audio->ClearRequests();
        return Panel(PanelName::MAIN);
    }
    // The path must lead to a child of the open menu that has an Image, because neither lookup is
    // checked.
    std::string SpriteName(const char* path) const {
        const auto image = Panel(PanelName::MAIN)->Find(path)->GetComponent<engine::Image>();
        // An image without a sprite reads as an empty name, which fails a comparison instead of
        // following an empty reference.
        return image->Sprite() ? image->Sprite()->name : "";
    }
    std::string TextOf(const char* path) const {
        return Panel(PanelName::MAIN)->Find(path)->GetComponent<engine::Text>()->GetText();
    }
};

TEST_F(UIPanelMainTest, TheContinueButtonShowsExactlyWhenAGameIsSaved) {
    const std::vector<std::pair<UserState, bool>> cases = {
        {UserState::NONE, false},  {UserState::IN_GAME, true}, {UserState::AWARD, true},
        {UserState::REVIVE, true}, {UserState::GUIDE, true},
    };
    for (const auto& [state, shown] : cases) {
        SCOPED_TRACE(ToString(state));
        UserData::Instance().SetState(state);
        // The button is judged on a freshly filled menu. Without the close, Open would keep the
        // panel already there and the new state would not be shown.
        ui->Close(PanelName::MAIN);
        ui->Open(PanelName::MAIN);
        scene.RunFrame();
        EXPECT_EQ(Panel(PanelName::MAIN)->Find("Buttons/Continue")->ActiveSelf(), shown);
    }
}

TEST_F(UIPanelMainTest, TheFirstFrameShowsTheRecordAndFollowsTheStarBalance) {
    auto& record = UserData::Instance();
    record.SetHighestScore(12345);
    record.SetStarNum(7);
    record.SetMusic(false);
    const auto menu = OpenMenu();
    EXPECT_EQ(TextOf("Best/Value"), "12,345");
    EXPECT_EQ(TextOf("Top/Stars/Value"), "7");
    EXPECT_EQ(SpriteName("Top/Music"), "toggle_music_off");
    EXPECT_EQ(SpriteName("Top/Sound"), "toggle_sound_on");

    record.AddStarNum(5);
    EXPECT_EQ(TextOf("Top/Stars/Value"), "12");
    ui->Close(PanelName::MAIN);
    record.AddStarNum(1);  // a closed menu has let go of the event
}

TEST_F(UIPanelMainTest, TogglesPlayTheButtonSoundBeforeSwitchingAndSaveTheSwitch) {
    struct Case {
        const char* handler;
        const char* toggle;
        bool music;  // else sound effects
        bool before;
        int soundsHeard;  // the press's own sound is heard only while effects are on
        const char* shownAfter;
    };
    // The sound is requested before the switch changes. Turning effects off is therefore still
    // heard (1), while turning them on is silent (0), because they were off at that moment. The
    // music rows keep effects on and expect 1 both ways.
    const std::vector<Case> cases = {
        {"OnClickMusic", "Top/Music", true, true, 1, "toggle_music_off"},
        {"OnClickMusic", "Top/Music", true, false, 1, "toggle_music_on"},
        {"OnClickSoundEffect", "Top/Sound", false, true, 1, "toggle_sound_off"},
        {"OnClickSoundEffect", "Top/Sound", false, false, 0, "toggle_sound_on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + (c.before ? " turning off" : " turning on"));
        auto& record = UserData::Instance();
        // The switch that is not under test stays on. For the music rows this is what makes the
        // button sound audible.
        record.SetMusic(c.music ? c.before : true);
        record.SetSoundEffects(c.music ? true : c.before);
        ui->Close(PanelName::MAIN);
        ui->Open(PanelName::MAIN);
        scene.RunFrame();
        audio->ClearRequests();
        // Counted after the record is set up, so the + 1 below covers the press alone.
        const auto saves = JsonUtil::Instance().UserSaveCount();

        Press(Panel(PanelName::MAIN), c.handler);
        EXPECT_EQ(c.music ? record.Music() : record.SoundEffects(), !c.before);
        EXPECT_EQ(JsonUtil::Instance().UserSaveCount(), saves + 1);
        // The saved data is read back as well, since a save made before the switch would raise the
        // count but store the old value.
        EXPECT_EQ(Stored()->at(c.music ? "music" : "soundEffects").get<bool>(), !c.before);
        EXPECT_EQ(ButtonSounds(), c.soundsHeard);
        EXPECT_EQ(SpriteName(c.toggle), c.shownAfter);
        // Only the music switch acts on a player that is already running: turning off must pause
        // it and turning on must resume it, once each.
        if (c.music) {
            const auto op =
                c.before ? engine::NullAudioBackend::Op::PauseMusic : engine::NullAudioBackend::Op::ResumeMusic;
            EXPECT_EQ(audio->RequestsOf(op).size(), 1u) << "the music player is switched";
        }
    }
}

TEST_F(UIPanelMainTest, StartWaitsForTheExitClipAndTheHudThenStartsANewGameAndShowsTheBanner) {
    // Any level but 1 will do. The 1 expected at the end then shows that the level was reset.
    UserData::Instance().SetGameLevel(9);
    const auto menu = OpenMenu();
    // With the HUD silent the start is held between opening the HUD and creating the game, so both
    // halves can be checked apart.
    MenuTestHudPanel::reportsReady = false;
    Press(menu, "OnClickBtnStart");
    EXPECT_EQ(ButtonSounds(), 1);
    scene.RunFrame();
    EXPECT_TRUE(Panel(PanelName::MAIN)) << "the exit clip is still playing";

    scene.RunFor(1.0);
    EXPECT_FALSE(Panel(PanelName::MAIN));
    // The ready step is listed although the HUD has not called OnStartFinish yet, so it does not
    // stand for the HUD's own report.
    EXPECT_EQ(Steps(), (Lines{"open IN_GAME", "ready IN_GAME"}));
    EXPECT_EQ(Pieces(), 0) << "no game before the HUD is ready";

    // The HUD reports ready: then the level is reset and the board comes in, then the banner.
    PanelComponent<MenuTestHudPanel>(PanelName::IN_GAME)->OnStartFinish();
    // Checked without running a frame: the waiting handler goes on inside the OnStartFinish call,
    // resets the level and asks for the banner.
    EXPECT_EQ(score->GameLevel(), 1);
    EXPECT_EQ(Steps(), (Lines{"open IN_GAME", "ready IN_GAME", "native adsShowAdvert advert_event_show_banner"}));
    // The pieces need time to come in, so the full board of 100 is counted only after a long run.
    scene.RunFor(kLong);
    EXPECT_EQ(Pieces(), 100);
}

TEST_F(UIPanelMainTest, ContinueOpensTheHudWithoutWaitingAndResumesTheSavedGame) {
    auto& record = UserData::Instance();
    record.SetState(UserState::IN_GAME);
    // Level 4 and score 900 differ from a new game's values, so finding them afterwards shows that
    // the saved game was resumed.
    record.SetGameLevel(4);
    record.SetScore(900);
    const auto menu = OpenMenu();
    MenuTestHudPanel::reportsReady = false;
    Press(menu, "OnClickBtnContinue");
    scene.RunFor(1.0);
    EXPECT_FALSE(Panel(PanelName::MAIN));
    // Guards the two indexed reads. Only the first two steps are fixed here, so the journal may
    // hold more.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "open IN_GAME");
    EXPECT_EQ(journal[1], "native adsShowAdvert advert_event_show_banner") << "the HUD's readiness is not awaited";
    EXPECT_EQ(score->GameLevel(), 4);
    EXPECT_EQ(score->Score(), 900);
}

TEST_F(UIPanelMainTest, ASecondPressWhileTheExitClipPlaysIsIgnored) {
    const auto menu = OpenMenu();
    Press(menu, "OnClickBtnStart");
    // Gets the first press under way, so the second one arrives during the exit clip and not after
    // the menu has gone.
    scene.RunFrame();
    Press(menu, "OnClickBtnStart");
    scene.RunFor(kLong);
    // One sound and one set of steps: the second press is dropped as a whole, before its sound.
    EXPECT_EQ(ButtonSounds(), 1);
    EXPECT_EQ(Steps(), (Lines{"open IN_GAME", "ready IN_GAME", "native adsShowAdvert advert_event_show_banner"}));
}

TEST_F(UIPanelMainTest, RoundButtonsReachTheNativeSideAfterTheirSound) {
    struct Case {
        const char* handler;
        Lines native;
    };
    // The shop row has an empty list on purpose: its press is heard but leads to no recorded step.
    const std::vector<Case> cases = {
        {"OnClickBtnLeaderboard", {"native leaderboardsShow"}},
        {"OnClickPraise", {"native openRating false"}},
        {"OnClickBtnShop", {}},
    };
    const auto menu = OpenMenu();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        // The same menu serves all rows, so both records are emptied to count each press alone.
        journal.clear();
        audio->ClearRequests();
        Press(menu, c.handler);
        EXPECT_EQ(ButtonSounds(), 1);
        EXPECT_EQ(Steps(), c.native);
    }
}

TEST_F(UIPanelMainTest, TheDailyButtonOpensTheSignInAndGrantsNothingByItself) {
    UserData::Instance().SetStarNum(3);
    const auto menu = OpenMenu();
    // A bare UIPanel is enough, as only the opening is checked. The template must be listed before
    // the press, because a name without a template opens nothing.
    const auto signIn = engine::Node::Create("SIGN_IN", ui->GetNode()->Find("Templates"));
    signIn->AddComponent<UIPanel>();
    ui->templates.push_back({PanelName::SIGN_IN, signIn});
    Press(menu, "OnClickSignIn");
    EXPECT_TRUE(Panel(PanelName::SIGN_IN));
    EXPECT_EQ(ButtonSounds(), 1);
    EXPECT_EQ(tipsCanvas->ChildCount(), 0u) << "no notice of a reward that was not given";
    EXPECT_EQ(UserData::Instance().StarNum(), 3);
}

TEST_F(UIPanelMainTest, TheRatingPromptOpensOnlyWhileTheMenuExists) {
    const auto menu = OpenMenu();
    const auto praise = engine::Node::Create("PRAISE", ui->GetNode()->Find("Templates"));
    praise->AddComponent<UIPanel>();
    ui->templates.push_back({PanelName::PRAISE, praise});
    // The prompt is opened by the event alone; no button is pressed.
    Events::Emit(Events::EVENT_UI_OPEN_RATING);
    EXPECT_TRUE(Panel(PanelName::PRAISE));
    // The prompt is closed first, so the last check can only fail if the second event opens a new
    // one.
    ui->Close(PanelName::PRAISE);
    ui->Close(PanelName::MAIN);
    Events::Emit(Events::EVENT_UI_OPEN_RATING);
    EXPECT_FALSE(Panel(PanelName::PRAISE));
}

}  // namespace
}  // namespace gemfall::test
