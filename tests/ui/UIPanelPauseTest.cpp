// The pause panel on the shipped prefab: resume, leaving for the menu with the
// game saved, a failing step that keeps the panel, and the shared toggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorAlertCapture.h"
#include "MenuTestSupport.h"
#include "platform/ui/Image.h"
#include "ui/UIPanelPause.h"

namespace gemfall::test {
namespace {

using Lines = std::vector<std::string>;

// Sets up a game under the pause panel and checks what a press does to three things: the open
// panels, the recorded steps and the stored data. PauseDuringAGame must run first in a test that
// needs a board, and it empties the records last. The toggle test needs no game and opens the
// panel itself.
class UIPanelPauseTest : public MenuFixture {
protected:
    // A running game at level 3 with the pause panel open over it.
    engine::Ref<engine::Node> PauseDuringAGame() {
        scene.RunFrame();
        // The host has just opened the menu. It is closed so that a menu seen later must have been
        // reopened by the exit.
        ui->Close(PanelName::MAIN);
        logic->NewGame(false);
        // Lets the new board fill before the pause, since the tests count 100 pieces and 100
        // stored slots.
        scene.RunFor(kLong);
        ui->Open(PanelName::IN_GAME);
        // A new game starts at level 1, so two steps give the level 3 that the stored data is
        // checked for.
        score->LevelUp();
        score->LevelUp();
        // This state is what makes a reopened menu show its Continue button.
        UserData::Instance().SetState(UserState::IN_GAME);
        ui->Open(PanelName::PAUSE);
        scene.RunFrame();
        journal.clear();
        audio->ClearRequests();
        return Panel(PanelName::PAUSE);
    }
};

TEST_F(UIPanelPauseTest, ResumePlaysTheExitClipBeforeClosingAndTheGameGoesOn) {
    const auto pause = PauseDuringAGame();
    Press(pause, "OnClickContinue");
    EXPECT_EQ(ButtonSounds(), 1);
    // One frame is less than the clip takes, so the panel must still be there; the full second
    // afterwards covers the clip.
    scene.RunFrame();
    EXPECT_TRUE(Panel(PanelName::PAUSE)) << "closed only after its clip";
    scene.RunFor(1.0);
    EXPECT_FALSE(Panel(PanelName::PAUSE));
    EXPECT_TRUE(Panel(PanelName::IN_GAME));
    EXPECT_EQ(Pieces(), 100);
}

TEST_F(UIPanelPauseTest, ExitSavesTheGameThenLeavesForAMenuThatOffersToContinueIt) {
    const auto pause = PauseDuringAGame();
    Press(pause, "OnClickExit");
    // Saved before anything else, with the live board and level.
    ASSERT_TRUE(Stored());
    // Read without running a frame after the press, so the save must happen inside the press
    // itself and not after the advert.
    EXPECT_EQ(Stored()->at("gameLevel").get<int>(), 3);
    EXPECT_EQ(Stored()->at("slotsInfo").size(), 100u);
    EXPECT_EQ(Stored()->at("state").get<int>(), static_cast<int>(UserState::IN_GAME));
    EXPECT_EQ(ButtonSounds(), 1);
    EXPECT_EQ(Steps(), Lines{"native adsShowAdvert advert_event_back_home"});
    EXPECT_TRUE(Panel(PanelName::PAUSE)) << "waits for the advert";

    hud->instant = true;
    scene.RunFor(kLong);
    EXPECT_FALSE(Panel(PanelName::PAUSE));
    EXPECT_FALSE(Panel(PanelName::IN_GAME));
    ASSERT_TRUE(Panel(PanelName::MAIN)) << "the game flow's exit reopened the menu";
    // Closes the circle: the state saved by the exit is the one from which the reopened menu
    // decides to offer the game.
    EXPECT_TRUE(Panel(PanelName::MAIN)->Find("Buttons/Continue")->ActiveSelf());
}

TEST_F(UIPanelPauseTest, AFailingAdvertRequestEndsTheExitAndThePanelStays) {
    const auto pause = PauseDuringAGame();
    engine::Node::DestroyImmediate(native->GetNode());  // no native side: the request fails at once
    // Has to exist before the press, so that it catches the error when the handler's run fails.
    testing_support::ErrorAlertCapture alerts;
    Press(pause, "OnClickExit");
    scene.RunFor(kLong);
    // The failure is reported once and ends the run there, so the steps that would close the
    // panels are not reached.
    EXPECT_EQ(alerts.errors.size(), 1u);
    EXPECT_TRUE(Panel(PanelName::PAUSE));
    EXPECT_TRUE(Panel(PanelName::IN_GAME)) << "the game flow's exit never ran";
    EXPECT_TRUE(Stored()) << "the save came before the failing step";

    // The run has ended, so the button works again.
    EXPECT_FALSE(pause->GetComponent<UIPanelPause>()->IsHandlerRunning("OnClickExit"));
}

TEST_F(UIPanelPauseTest, ASecondExitPressWhileTheFirstWaitsIsIgnored) {
    const auto pause = PauseDuringAGame();
    // Without an answer the first exit stays suspended at the advert, which keeps its handler
    // running for the second press.
    answerAdverts = false;
    Press(pause, "OnClickExit");
    Press(pause, "OnClickExit");
    // A single sound and a single advert request show that the second press did not start a run of
    // its own.
    EXPECT_EQ(ButtonSounds(), 1);
    EXPECT_EQ(Steps(), Lines{"native adsShowAdvert advert_event_back_home"});
}

TEST_F(UIPanelPauseTest, TogglesSwitchTheRecordThatTheNextMenuReads) {
    struct Case {
        const char* handler;
        const char* path;
        const char* off;
    };
    const std::vector<Case> cases = {
        {"OnClickMusic", "Top/Music", "toggle_music_off"},
        {"OnClickSoundEffect", "Top/Sound", "toggle_sound_off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        // Both switches are set again for each row, because the row before has turned one off.
        // Effects must be on for the press to be heard.
        UserData::Instance().SetMusic(true);
        UserData::Instance().SetSoundEffects(true);
        ui->Open(PanelName::PAUSE);
        scene.RunFrame();
        audio->ClearRequests();
        Press(Panel(PanelName::PAUSE), c.handler);
        EXPECT_EQ(ButtonSounds(), 1) << "heard: effects were on when it played";
        ui->Close(PanelName::PAUSE);

        // The menu shows the record as it was when it was filled, so a new copy is needed to see
        // the change made in the pause panel.
        ui->Close(PanelName::MAIN);
        ui->Open(PanelName::MAIN);
        scene.RunFrame();
        const auto image = Panel(PanelName::MAIN)->Find(c.path)->GetComponent<engine::Image>();
        EXPECT_EQ(image->Sprite()->name, c.off);
    }
}

}  // namespace
}  // namespace gemfall::test
