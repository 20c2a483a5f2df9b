#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/UiTestSupport.h"

using namespace engine;
using ui_test::UiScene;

namespace {
struct ScalerCase {
    std::string name;
    SizeI screen;
    float match;
    float factor;     // pixels per canvas unit, worked out by hand
    Vec2 canvasSize;  // canvas units
};
}  // namespace

// The factor blends the width and height ratios in log space; the canvas
// rectangle always covers the screen, so its size is the screen over the factor.
TEST(UiCanvasScaler, FactorAndCanvasSizeFollowTheScreen) {
    const std::vector<ScalerCase> cases = {
        {"reference screen", {1080, 1920}, 0, 1, {1080, 1920}},
        {"tall phone matched by width", {1080, 2340}, 0, 1, {1080, 2340}},
        {"tablet matched by height", {1536, 2048}, 1, 2048.0f / 1920.0f, {1440, 1920}},
        {"tablet matched by width", {1536, 2048}, 0, 1536.0f / 1080.0f, {1080, 1440}},
        {"half-size window", {540, 960}, 0, 0.5f, {1080, 1920}},
        // Twice as wide, half as tall: the two ratios cancel at an even blend.
        {"even blend of opposite ratios", {2160, 960}, 0.5f, 1, {2160, 960}},
        // The geometric mean of 2 and 1.
        {"even blend of 2 and 1",
         {2160, 1920},
         0.5f,
         std::sqrt(2.0f),
         {2160 / std::sqrt(2.0f), 1920 / std::sqrt(2.0f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene ui(c.screen, true, c.match);
        EXPECT_NEAR(ui.canvas->ScaleFactor(), c.factor, 1e-4f);
        const Vec2 size = ui.canvas->Size();
        EXPECT_NEAR(size.x, c.canvasSize.x, 0.05f);
        EXPECT_NEAR(size.y, c.canvasSize.y, 0.05f);
        const Vec2 rtSize = ui.canvasNode->GetComponent<RectTransform>()->GetSize();
        EXPECT_NEAR(rtSize.x, c.canvasSize.x, 0.05f);
        EXPECT_NEAR(rtSize.y, c.canvasSize.y, 0.05f);
    }
}

TEST(UiCanvasScaler, DegenerateSizesGiveFactorOne) {
    EXPECT_FLOAT_EQ(CanvasScaler::ScaleFactorFor({0, 1920}, {1080, 1920}, 0), 1);
    EXPECT_FLOAT_EQ(CanvasScaler::ScaleFactorFor({1080, 1920}, {0, 0}, 1), 1);
}

// Screen pixels run down from the top left; canvas points are measured from
// the canvas pivot (its centre) with y up.
TEST(UiCanvas, ScreenPointsMapToCanvasPointsFromThePivot) {
    UiScene ui({1536, 2048}, true, 1);  // 1440 x 1920 canvas units
    struct Case {
        Vec2 screen, canvas;
    };
    const std::vector<Case> cases = {
        {{768, 1024}, {0, 0}},
        {{0, 0}, {-720, 960}},
        {{1536, 2048}, {720, -960}},
        {{1536, 0}, {720, 960}},
    };
    for (const auto& c : cases) {
        const Vec2 p = ui.canvas->ScreenToCanvas(c.screen);
        EXPECT_NEAR(p.x, c.canvas.x, 1e-2f) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(p.y, c.canvas.y, 1e-2f) << c.screen.x << "," << c.screen.y;
        const Vec2 back = ui.canvas->CanvasToScreen(p);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    }
    const Rect r = ui.canvas->GetRect();
    EXPECT_NEAR(r.x, -720, 1e-2f);
    EXPECT_NEAR(r.y, -960, 1e-2f);
}

// A change of screen size reaches the canvas and what is stretched over it
// within the next frame, with a size signal for the stretched element.
TEST(UiCanvas, ScreenResizeResizesStretchedElementsAndSignalsIt) {
    UiScene ui({1080, 1920});
    auto panel = ui.Element("Panel", {}, {}, nullptr, {0, 0});
    auto rt = panel->GetComponent<RectTransform>();
    rt->anchorMax = {1, 1};
    ui.scene.RunFrame();
    std::vector<Vec2> seen;
    const auto id = rt->AddSizeListener([&](RectTransform& r) { seen.push_back(r.GetSize()); });

    Screen::SetSize(1080, 2340);
    ui.scene.RunFrame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].x, 1080, 1e-2f);
    EXPECT_NEAR(seen[0].y, 2340, 1e-2f);

    ui.scene.RunFrame();
    EXPECT_EQ(seen.size(), 1u) << "no change, no signal";
    rt->RemoveSizeListener(id);
    Screen::SetSize(1080, 1920);
    ui.scene.RunFrame();
    EXPECT_EQ(seen.size(), 1u) << "removed listeners stay quiet";
}

// A root canvas's node stands for the screen in pixels with y up, so world
// positions of interface nodes read as pixels.
TEST(UiCanvas, InterfaceNodePositionsReadAsScreenPixelsWithYUp) {
    UiScene ui({540, 960});  // factor 0.5
    auto node = ui.Element("Badge", {100, 100}, {200, -300});
    ui.scene.RunFrame();
    const Vec3 p = node->Position();
    EXPECT_NEAR(p.x, 270 + 100, 1e-3f);
    EXPECT_NEAR(p.y, 480 - 150, 1e-3f);
}
