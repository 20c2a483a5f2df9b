// Where play's parts stand on the real main scene at three screen shapes: the
// board above a bottom inset on its backing, the HUD's score, bar and items in
// the band between the top bar and the board, in that order and clear of the
// board, and the top bar within the board's width on a wide screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "MainSceneFixture.h"
#include "app/HeadlessRunner.h"
#include "board/Game.h"
#include "platform/app/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIPanelInGame.h"
#include "ui/UIRoot.h"

namespace gemfall::test {
namespace {

struct Shape {
    int w, h;
};

class PlayLayout : public gemfall::testing::MainSceneFixture, public ::testing::WithParamInterface<Shape> {
protected:
    app::Options Options() const {
        app::Options o;
        o.headless = true;
        o.windowWidth = GetParam().w;
        o.windowHeight = GetParam().h;
        o.dataDir = (dir_ / "data").string();
        std::filesystem::create_directories(dir_ / "data");
        std::ofstream(dir_ / "data" / "prefs.json")
            << R"({"userData": "{\"guideStep\":2,\"lastSignInTime\":134426664000000000}"})";
        return o;
    }
    // A node's screen rectangle (pixels, y down).
    static engine::Rect ScreenOf(const engine::Ref<engine::Node>& hud, const char* path) {
        const auto node = hud->Find(path);
        EXPECT_TRUE(node) << path;
        return node ? node->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
    }
};

TEST_P(PlayLayout, TheBoardStandsOnItsBackingAboveAnInsetAndTheHudFillsTheBandAboveIt) {
    const Shape shape = GetParam();
    app::HeadlessRunner runner(Options());
    runner.Execute(app::WaitFrames{30});
    const auto game = Game::Instance();
    ASSERT_TRUE(game);
    const auto back = game->GetNode()->Find("BoardBack")->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(back->GetAlpha(), 0) << "no backing at the menu";

    runner.Execute(app::TapButton{"OnClickBtnStart"});
    runner.Execute(app::WaitSeconds{6});
    EXPECT_GT(back->GetAlpha(), 0.5f) << "the backing shows in play";

    const auto camera = engine::Camera::Main();
    const auto root = game->bubbleRoot;
    const float gridW = game->bubbleSize.x * static_cast<float>(game->xCount);
    const float gridH = game->bubbleSize.y * static_cast<float>(game->yCount);
    const engine::Vec2 gridTopLeft = camera->WorldToScreen(root->TransformPoint({-gridW / 2, gridH, 0}));
    const engine::Vec2 gridBottomRight = camera->WorldToScreen(root->TransformPoint({gridW / 2, 0, 0}));
    const engine::Rect backing = back->WorldBounds();
    const engine::Vec2 backTopLeft = camera->WorldToScreen({backing.x, backing.y + backing.h, 0});
    const engine::Vec2 backBottomRight = camera->WorldToScreen({backing.x + backing.w, backing.y, 0});

    // The grid inside its backing, the backing inside the screen and off its bottom edge.
    EXPECT_LT(backTopLeft.x, gridTopLeft.x);
    EXPECT_LT(backTopLeft.y, gridTopLeft.y);
    EXPECT_GT(backBottomRight.x, gridBottomRight.x);
    EXPECT_GT(backBottomRight.y, gridBottomRight.y);
    EXPECT_GE(backTopLeft.x, 0);
    EXPECT_LE(backBottomRight.x, static_cast<float>(shape.w));
    EXPECT_LT(gridBottomRight.y, static_cast<float>(shape.h) * 0.96f) << "a bottom inset as a banner would leave";
    EXPECT_LT(backBottomRight.y, static_cast<float>(shape.h));

    const auto hud = UIPanelInGame::Instance()->GetNode();
    const engine::Rect score = ScreenOf(hud, "Score");
    const engine::Rect bar = ScreenOf(hud, "ScoreBar");
    const engine::Rect items = ScreenOf(hud, "ItemBox");
    const engine::Rect pause = ScreenOf(hud, "PauseBtn");
    const engine::Rect stars = ScreenOf(hud, "StarPill");
    EXPECT_LT(pause.y + pause.h, score.y + score.h / 2) << "the score below the top bar";
    EXPECT_LT(score.y, bar.y);
    EXPECT_LT(bar.y + bar.h, items.y) << "the bar above the items";
    EXPECT_LE(items.y + items.h, backTopLeft.y) << "the items clear of the board";
    // The top bar lines up with the board on any width.
    EXPECT_GE(pause.x, backTopLeft.x - 1);
    EXPECT_LE(stars.x + stars.w, backBottomRight.x + 1);
    // On a tall screen the band is not left as empty sky: the items stand near the board.
    EXPECT_LT(backTopLeft.y - (items.y + items.h), 0.2f * static_cast<float>(shape.h));
}

TEST_P(PlayLayout, TheVideoOfferNeverCoversTheItemButtons) {
    app::Options options = Options();
    std::ofstream(dir_ / "data" / "prefs.json")
        << R"({"userData": "{\"guideStep\":2,\"gameLevel\":5,\"state\":1,\"lastSignInTime\":134426664000000000}"})";
    app::HeadlessRunner runner(options);
    runner.Execute(app::WaitFrames{30});
    runner.Execute(app::TapButton{"OnClickBtnContinue"});
    runner.Execute(app::WaitSeconds{6});
    const auto hud = UIPanelInGame::Instance()->GetNode();
    const auto offer = hud->Find("VideoShowNode/UFOVideo");
    ASSERT_TRUE(offer) << "level 5 has the video offer";
    const char* buttons[] = {"ItemBox/ItemBrush", "ItemBox/ItemHammer", "ItemBox/ItemRefresh"};
    // One whole bob of its path: a degree a frame.
    for (int frame = 0; frame < 360; frame += 6) {
        const engine::Rect ufo = offer->GetComponent<engine::RectTransform>()->ScreenRect();
        for (const char* path : buttons) {
            const engine::Rect b = ScreenOf(hud, path);
            const bool overlap = ufo.x < b.x + b.w && b.x < ufo.x + ufo.w && ufo.y < b.y + b.h && b.y < ufo.y + ufo.h;
            EXPECT_FALSE(overlap) << path << " at frame " << frame;
        }
        runner.Execute(app::WaitFrames{6});
    }
}

TEST_P(PlayLayout, TheMenusTopBarSitsAtTheTopAndItsRoundButtonsBelowContinue) {
    const Shape shape = GetParam();
    app::HeadlessRunner runner(Options());
    runner.Execute(app::WaitSeconds{2});
    const auto menu = UIRoot::Instance()->GetPanel(PanelName::MAIN);
    ASSERT_TRUE(menu);
    const engine::Rect stars = ScreenOf(menu, "Top/Stars");
    const engine::Rect cont = ScreenOf(menu, "Buttons/Continue");
    const engine::Rect shop = ScreenOf(menu, "Round/Shop");
    EXPECT_LT(stars.y, 0.06f * static_cast<float>(shape.h)) << "at the top, not inside a centred 9:16 frame";
    EXPECT_GT(shop.y, cont.y + cont.h) << "the round buttons below Continue";
    EXPECT_LT(shop.y + shop.h, static_cast<float>(shape.h));
}

INSTANTIATE_TEST_SUITE_P(Shapes, PlayLayout, ::testing::Values(Shape{540, 960}, Shape{1080, 2340}, Shape{1536, 2048}),
                         [](const ::testing::TestParamInfo<Shape>& paramInfo) {
                             return std::to_string(paramInfo.param.w) + "x" + std::to_string(paramInfo.param.h);
                         });

}  // namespace
}  // namespace gemfall::test
