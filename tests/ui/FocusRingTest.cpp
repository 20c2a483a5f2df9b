// The keyboard's focus ring as drawn: round around a round button, a rounded
// rectangle around a pill or any other, and readable on a dark and a light
// background alike. Read back from the software device: the ring's pixels are
// those that change when the ring appears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UiTestSupport.h"
#include "platform/content/Resources.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/WorldRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/FocusRing.h"

namespace gemfall::test {
namespace {

using engine::Rgba8;

int Luma(Rgba8 p) {
    return (299 * p.r + 587 * p.g + 114 * p.b) / 1000;
}

struct Look {
    const char* name;
    const char* sprite;
    bool sliced;
    engine::Vec2 size;  // canvas units; the screen shows half of the 1080 x 1920 canvas
    bool round;
};

struct Background {
    const char* name;
    engine::Color colour;
};

class FocusRingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
        engine::SpriteLibrary::ClearCache();
        engine::Input::Reset();
    }
    void TearDown() override {
        if (ui) ui->scene.Service<engine::WorldRenderer>().SetDevice(nullptr);
        ui.reset();
        engine::SpriteLibrary::SetDevice(nullptr);
        engine::SpriteLibrary::ClearCache();
        device.reset();
    }
    // One button of `look` alone on a panel over `background`.
    engine::Ref<engine::Button> Open(const Look& look, const Background& background) {
        if (ui) ui->scene.Service<engine::WorldRenderer>().SetDevice(nullptr);
        ui = std::make_unique<ui_test::UiScene>(engine::SizeI{540, 960});
        if (!device) device = engine::SdlRenderDevice::Offscreen({540, 960});
        engine::SpriteLibrary::SetDevice(device.get());
        auto camera = engine::Node::Create("Camera", ui->scene.Root())->AddComponent<engine::Camera>();
        camera->backgroundColor = background.colour;
        ui->scene.Service<engine::WorldRenderer>().SetDevice(device.get());
        panel = ui->Element("Panel", {1080, 1920});
        const auto node = ui->Element("Button", look.size, {}, panel);
        const auto image = node->AddComponent<engine::Image>();
        image->SetSprite(engine::SpriteLibrary::Load(look.sprite));
        if (look.sliced) image->type = engine::Image::Type::Sliced;
        return node->AddComponent<engine::Button>();
    }
    engine::PixelImage Frame() {
        ui->scene.RunFrame();
        return device->ReadPixels();
    }

    std::unique_ptr<engine::SdlRenderDevice> device;
    std::unique_ptr<ui_test::UiScene> ui;
    engine::Ref<engine::Node> panel;
};

TEST_F(FocusRingTest, TheRingFollowsTheButtonsOutlineAndStandsOutOnDarkAndLight) {
    const std::vector<Look> looks = {
        {"a round base", "Sprites/UI/btn_round_blue", false, {150, 150}, true},
        {"the close button", "Sprites/UI/btn_close", false, {110, 110}, true},
        {"a pill", "Sprites/UI/btn_green", true, {520, 150}, false},
        {"the saucer", "Sprites/UI/ufo", false, {280, 200}, false},
    };
    const std::vector<Background> backgrounds = {
        {"dark", {0.05f, 0.05f, 0.25f, 1}},
        {"light", {0.92f, 0.92f, 0.95f, 1}},
    };
    for (const auto& background : backgrounds) {
        for (const auto& look : looks) {
            SCOPED_TRACE(std::string(look.name) + " on " + background.name);
            const auto button = Open(look, background);
            EXPECT_EQ(FocusRing::ShapeOf(*button) == FocusRing::Shape::Round, look.round);
            const auto without = Frame();
            FocusRing ring;
            ring.Update(panel, +1, false);
            ASSERT_EQ(ring.Focused(), button);
            const auto with = Frame();

            const auto changed = [&](int x, int y) {
                const Rgba8 a = with.At(x, y), b = without.At(x, y);
                return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
            };
            // Ring pixels within `reach` pixels of (x, y).
            const auto ringNear = [&](float fx, float fy, int reach) {
                const int x0 = static_cast<int>(std::lround(fx)), y0 = static_cast<int>(std::lround(fy));
                for (int y = y0 - reach; y <= y0 + reach; ++y)
                    for (int x = x0 - reach; x <= x0 + reach; ++x)
                        if (changed(x, y)) return true;
                return false;
            };
            const engine::Rect r = button->GetComponent<engine::RectTransform>()->ScreenRect();
            const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
            const float out = FocusRing::OUTSET * 0.5f;  // the ring's outer edge off the button, in pixels
            const float mid = out / 2;                   // about the middle of its band

            // Just outside every side's middle.
            EXPECT_TRUE(ringNear(cx, r.y - mid, 2)) << "above";
            EXPECT_TRUE(ringNear(cx, r.y + r.h + mid, 2)) << "below";
            EXPECT_TRUE(ringNear(r.x - mid, cy, 2)) << "left";
            EXPECT_TRUE(ringNear(r.x + r.w + mid, cy, 2)) << "right";
            // Nothing out at the corners of the ring's box: a circle, or rounded corners, keeps clear of them
            // (a square box drew its corners there).
            for (const float sx : {-1.0f, 1.0f})
                for (const float sy : {-1.0f, 1.0f})
                    EXPECT_FALSE(ringNear(cx + sx * (r.w / 2 + out - 2), cy + sy * (r.h / 2 + out - 2), 2))
                        << "corner " << sx << ", " << sy;

            // Round: every ring pixel lies in one band around the centre. Otherwise the sides run straight:
            // the ring follows the long sides a quarter of the way along.
            float nearest = 1e9f, farthest = 0;
            int lightest = 0, darkest = 255;
            for (int y = 0; y < with.size.h; ++y)
                for (int x = 0; x < with.size.w; ++x) {
                    if (!changed(x, y)) continue;
                    const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
                    nearest = std::min(nearest, d);
                    farthest = std::max(farthest, d);
                    lightest = std::max(lightest, Luma(with.At(x, y)));
                    darkest = std::min(darkest, Luma(with.At(x, y)));
                }
            if (look.round) {
                EXPECT_LT(farthest - nearest, out) << "from " << nearest << " to " << farthest << " px off the centre";
            } else {
                EXPECT_TRUE(ringNear(r.x + r.w / 4, r.y - mid, 2)) << "along the top";
                EXPECT_TRUE(ringNear(r.x + r.w * 3 / 4, r.y + r.h + mid, 2)) << "along the bottom";
            }
            // Both a light and a dark band: one of them stands out from any background.
            const int ground = Luma(without.At(2, 2));
            EXPECT_GE(std::max(lightest - ground, ground - darkest), 100)
                << "lightest " << lightest << ", darkest " << darkest << " on " << ground;
            EXPECT_GE(lightest - darkest, 150);

            ring.Clear();
            const auto cleared = Frame();
            const int x = static_cast<int>(cx), y = static_cast<int>(r.y - mid);
            EXPECT_EQ(cleared.At(x, y), without.At(x, y)) << "the ring is gone";
        }
    }
}

}  // namespace
}  // namespace gemfall::test
