// A screen that changes shape under a running game (a phone turned either
// way, a window resized or made fullscreen): after the turn, the menu's and
// the HUD's top-bar pieces are on the screen, the board's rows are within it,
// and the backdrop still covers it. Only the camera used to refit; the
// canvases and the backdrop kept their first frame's fit.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "EndToEndSupport.h"
#include "MainSceneFixture.h"
#include "app/HeadlessRunner.h"
#include "board/Game.h"
#include "platform/app/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "scenery/Background.h"
#include "ui/UIPanelInGame.h"
#include "ui/UIPanelMain.h"

namespace gemfall::test {
namespace {

struct Turn {
    const char* name;
    int fromW, fromH;  // the screen the game starts on
    int toW, toH;      // and the one it is turned to
};

void PrintTo(const Turn& t, std::ostream* os) { *os << t.name; }

const Turn kTurns[] = {
    {"360x800 turned sideways", 360, 800, 800, 360},
    {"390x844 turned sideways", 390, 844, 844, 390},
    {"412x915 turned sideways", 412, 915, 915, 412},
    {"360x800 begun sideways, turned upright", 800, 360, 360, 800},
    {"390x844 begun sideways, turned upright", 844, 390, 390, 844},
    {"412x915 begun sideways, turned upright", 915, 412, 412, 915},
    {"a window made fullscreen", 540, 960, 1920, 1080},
};

class TurnedScreen : public gemfall::testing::MainSceneFixture, public ::testing::WithParamInterface<Turn> {
protected:
    app::Options Options() const {
        std::filesystem::create_directories(dir_ / "data");
        gemfall::testing::WriteSave(dir_, gemfall::testing::LevelThreeUnderWay());
        app::Options o;
        o.headless = true;
        o.windowWidth = GetParam().fromW;
        o.windowHeight = GetParam().fromH;
        o.dataDir = (dir_ / "data").string();
        return o;
    }
    static void TurnTo(app::HeadlessRunner& runner, int w, int h) {
        engine::Screen::SetSize(w, h);
        runner.Execute(app::WaitFrames{10});
    }
    // Every piece of `paths` under `root` lies on the w x h screen (a pixel of slack for rounding).
    static void ExpectOnScreen(const engine::Ref<engine::Node>& root, const std::vector<const char*>& paths, int w,
                               int h) {
        for (const char* path : paths) {
            const auto node = root->Find(path);
            ASSERT_TRUE(node) << path;
            const engine::Rect r = node->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_GE(r.x, -1.0f) << path << " off the left edge";
            EXPECT_GE(r.y, -1.0f) << path << " off the top edge";
            EXPECT_LE(r.x + r.w, static_cast<float>(w) + 1) << path << " off the right edge";
            EXPECT_LE(r.y + r.h, static_cast<float>(h) + 1) << path << " off the bottom edge";
        }
    }
    // The menu's or play's backdrop covers the whole screen.
    static void ExpectCovered(int w, int h) {
        const auto background = Background::Instance();
        ASSERT_TRUE(background && background->backMain);
        const auto camera = engine::Camera::Main();
        const engine::Rect world = background->backMain->GetComponent<engine::SpriteRenderer>()->WorldBounds();
        const engine::Vec2 topLeft = camera->WorldToScreen({world.x, world.y + world.h, 0});
        const engine::Vec2 bottomRight = camera->WorldToScreen({world.x + world.w, world.y, 0});
        EXPECT_LE(topLeft.x, 1.0f);
        EXPECT_LE(topLeft.y, 1.0f);
        EXPECT_GE(bottomRight.x, static_cast<float>(w) - 1);
        EXPECT_GE(bottomRight.y, static_cast<float>(h) - 1);
    }
};

TEST_P(TurnedScreen, TheMenuAndThePlayKeepAWholeScreen) {
    const Turn& t = GetParam();
    app::HeadlessRunner runner(Options());
    runner.Execute(app::WaitFrames{30});
    TurnTo(runner, t.toW, t.toH);
    {
        SCOPED_TRACE("the menu, turned");
        const auto menu = UIPanelMain::Instance();
        ASSERT_TRUE(menu);
        ExpectOnScreen(menu->GetNode(), {"Top/Music", "Top/Sound"}, t.toW, t.toH);
        ExpectCovered(t.toW, t.toH);
    }
    TurnTo(runner, t.fromW, t.fromH);
    runner.Execute(app::TapButton{"OnClickBtnContinue"});
    runner.Execute(app::WaitSeconds{3});
    TurnTo(runner, t.toW, t.toH);
    SCOPED_TRACE("in play, turned");
    const auto hud = UIPanelInGame::Instance();
    ASSERT_TRUE(hud);
    ExpectOnScreen(hud->GetNode(),
                   {"PauseBtn", "CurPassInfo/LevelPill", "CurPassInfo/TargetPill", "StarPill", "Score", "ItemBox"},
                   t.toW, t.toH);
    for (const int row : {0, 9}) {
        const engine::Vec2 at = runner.SlotScreenPoint(0, row);
        EXPECT_GT(at.y, 0.0f) << "row " << row;
        EXPECT_LT(at.y, static_cast<float>(t.toH)) << "row " << row;
    }
    ExpectCovered(t.toW, t.toH);
}

INSTANTIATE_TEST_SUITE_P(Turns, TurnedScreen, ::testing::ValuesIn(kTurns),
                         [](const ::testing::TestParamInfo<Turn>& paramInfo) {
                             std::string name;
                             for (const char* c = paramInfo.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
}  // namespace gemfall::test
