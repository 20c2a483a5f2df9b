// Leaving a game for the menu, frame by frame on the real main scene: the
// board's backing never stands empty on screen, and after a lost game the
// dim stays up for as long as the HUD does (lifted first, it flashed the HUD
// back at full brightness over the emptied board).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "EndToEndSupport.h"
#include "MainSceneFixture.h"
#include "app/HeadlessRunner.h"
#include "board/Game.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/UIPanelInGame.h"
#include "ui/UIRoot.h"

namespace gemfall::test {
namespace {

class Transitions : public gemfall::testing::MainSceneFixture {
protected:
    app::Options Options(const engine::Json& record) const {
        std::filesystem::create_directories(dir_ / "data");
        gemfall::testing::WriteSave(dir_, record);
        app::Options o;
        o.headless = true;
        o.dataDir = (dir_ / "data").string();
        return o;
    }
    static bool Open(PanelName name) {
        const auto root = UIRoot::Instance();
        if (!root) return false;
        const auto open = root->OpenPanels();
        return std::find(open.begin(), open.end(), name) != open.end();
    }
    static float BackingAlpha() {
        const auto game = Game::Instance();
        const auto back = game ? game->GetNode()->Find("BoardBack") : nullptr;
        return back ? back->GetComponent<engine::SpriteRenderer>()->GetAlpha() : 0.0f;
    }
    // Pieces on screen: active under the board root, not yet swept away.
    static int PiecesShown() {
        const auto game = Game::Instance();
        int n = 0;
        if (game && game->bubbleRoot)
            for (const auto& child : game->bubbleRoot->Children()) n += child->ActiveInHierarchy();
        return n;
    }
};

TEST_F(Transitions, PauseToTheMenuNeverShowsTheBoardsBackingEmpty) {
    app::HeadlessRunner runner(Options(gemfall::testing::LevelThreeUnderWay()));
    for (const auto& line : app::ParseScript(gemfall::testing::kContinueLevelThree, "transitions"))
        runner.Execute(line.command);
    runner.Execute(app::TapButton{"OnClickPause"});
    runner.Execute(app::WaitSeconds{1});
    runner.Execute(app::TapButton{"OnClickExit"});
    int frame = 0;
    for (; frame < 240 && !Open(PanelName::MAIN); ++frame) {
        if (PiecesShown() == 0) {
            EXPECT_LT(BackingAlpha(), 0.15f) << "the empty backing shows " << frame << " frames after Main Menu";
        }
        runner.Execute(app::WaitFrames{1});
    }
    EXPECT_TRUE(Open(PanelName::MAIN)) << "the menu never came";
    EXPECT_LE(frame, 90) << "a second and a half or more from Main Menu to the menu";
}

TEST_F(Transitions, AfterALostGameTheDimStaysUpUntilTheHudHasGone) {
    // Level 200 lost, the fail panel offered: give up, collect the stars, and the lose clip runs.
    app::HeadlessRunner runner(Options({{"guideStep", 2}, {"gameLevel", 200}, {"state", 3}, {"reviveCount", 0},
                                        {"lastSignInTime", gemfall::testing::kSignedInThatDay}}));
    for (const auto& line : app::ParseScript(std::string(gemfall::testing::kSameDayClock) +
                                                 "wait 30\ntap-button OnClickBtnContinue\nwait 2s\n"
                                                 "tap-button OnClickClose\nwait 2s\ntap-button OnClickGet\n",
                                             "transitions"))
        runner.Execute(line.command);
    bool dimmed = false;
    int frame = 0;
    for (; frame < 600 && !Open(PanelName::MAIN); ++frame) {
        const auto hud = UIPanelInGame::Instance();
        if (hud && hud->loseBlockerNode) {
            const bool up = hud->loseBlockerNode->ActiveSelf();
            if (dimmed) {
                EXPECT_TRUE(up) << "the dim lifted " << frame << " frames in, with the HUD still open";
            }
            dimmed = dimmed || up;
        }
        if (dimmed && PiecesShown() == 0 && !Open(PanelName::IN_GAME)) {
            EXPECT_LT(BackingAlpha(), 0.15f) << "the empty backing shows " << frame << " frames in";
        }
        runner.Execute(app::WaitFrames{1});
    }
    EXPECT_TRUE(dimmed) << "the lose clip never dimmed the HUD";
    EXPECT_TRUE(Open(PanelName::MAIN)) << "the menu never came";
}

}  // namespace
}  // namespace gemfall::test
