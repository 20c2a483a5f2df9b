// A button that cannot be pressed looks it, on the shipped panels over the
// real main scene, read back from the software device's pictures: its face,
// caption and price are grey, the light sweep of its panel's enter clip does
// not cross it, and once it can be pressed again it has its colours back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/MainSceneFixture.h"
#include "app/Script.h"
#include "platform/render/PixelImage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/UserData.h"
#include "support/ReadPng.h"
#include "ui/UIPanelAward.h"
#include "ui/UIPanelFail.h"
#include "ui/UIPanelSignIn.h"
#include "ui/UIRoot.h"

namespace gemfall::test {
namespace {

namespace fs = std::filesystem;

using testing_support::ReadPng;

// The pixels of a button's straight middle: between its round ends, the
// middle half of its height. Everything there is the button or drawn on it.
struct Face {
    std::vector<engine::Rgba8> pixels;

    static Face Of(const engine::PixelImage& shot, const engine::Rect& r) {
        Face f;
        for (int y = static_cast<int>(r.y + r.h * 0.25f); y < static_cast<int>(r.y + r.h * 0.75f); ++y)
            for (int x = static_cast<int>(r.x + r.h / 2); x < static_cast<int>(r.x + r.w - r.h / 2); ++x)
                f.pixels.push_back(shot.At(x, y));
        return f;
    }
    // The largest spread between a pixel's channels.
    int MostColour() const {
        int most = 0;
        for (const auto& p : pixels) most = std::max(most, std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}));
        return most;
    }
    // The share of pixels a clear green (the buttons' own colour).
    double GreenShare() const {
        std::size_t n = 0;
        for (const auto& p : pixels) n += p.g > p.r + 40 && p.g > p.b + 40;
        return pixels.empty() ? 0 : static_cast<double>(n) / static_cast<double>(pixels.size());
    }
    // The largest difference of one channel between the same pixels of two pictures.
    int MostChangeFrom(const Face& o) const {
        int most = 0;
        for (std::size_t i = 0; i < std::min(pixels.size(), o.pixels.size()); ++i) {
            const auto& a = pixels[i];
            const auto& b = o.pixels[i];
            most = std::max({most, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
        return most;
    }
};

class DisabledButtonLookTest : public gemfall::testing::MainSceneFixture {
protected:
    void TearDown() override {
        runner.reset();
        UserData::SetInstance(nullptr);
        MainSceneFixture::TearDown();
    }
    void Start() {
        runner.reset();
        fs::remove_all(dir_ / "data");
        UserData::SetInstance(nullptr);
        app::Options options;
        options.headless = true;
        options.windowWidth = 540;
        options.windowHeight = 960;
        options.dataDir = (dir_ / "data").string();
        options.adverts = AdvertMode::INSTANT;
        options.screenshot = (dir_ / "unused.png").string();  // asks for the picture device
        runner = std::make_unique<app::HeadlessRunner>(options);
        runner->Execute(app::WaitFrames{3});
    }
    engine::PixelImage Shot() {
        const auto png = dir_ / "shot.png";
        runner->Execute(app::Screenshot{png.string()});
        return ReadPng(png);
    }

    std::unique_ptr<app::HeadlessRunner> runner;
};

engine::Ref<engine::Button> ButtonOn(const engine::Ref<engine::Node>& node) {
    return node ? node->GetComponent<engine::Button>() : nullptr;
}

TEST_F(DisabledButtonLookTest, AButtonThatCannotBePressedIsGreyWithoutItsSweepUntilItCanAgain) {
    struct Case {
        const char* name;
        PanelName panel;
        std::function<void()> prepare;                        // before the panel opens
        std::function<engine::Ref<engine::Button>()> button;  // on the open panel
        // The test turns the button off after the panel's first frame (false: the panel's own rule decides).
        bool turnOff;
        bool expectOff;  // after the first frame
        bool sweeps;     // the panel's enter clip sweeps a light over it
        std::function<void(engine::Button&)> turnOn;
    };
    const auto signInCollect = [] { return ButtonOn(UIPanelSignIn::Instance()->GetBtn); };
    const auto awardCollect = [] {
        return ButtonOn(UIRoot::Instance()->GetPanel(PanelName::AWARD)->Find("Dialog/Collect"));
    };
    const auto on = [](engine::Button& b) { b.SetInteractable(true); };
    const std::vector<Case> cases = {
        {"revive without the stars for it", PanelName::FAIL,
         [] {
             UserData::Instance().SetReviveCount(1);  // the second failure: 10 stars
             UserData::Instance().SetStarNum(5);
         },
         [] { return UIPanelFail::Instance()->reviveBtn; }, false, true, false,
         // The stars video pays 10: 15 buys the revive.
         [](engine::Button&) { UIPanelFail::Instance()->OnClickAd(); }},
        {"the sign-in's collect turned off", PanelName::SIGN_IN, [] {}, signInCollect, true, true, true, on},
        {"the level award's collect turned off", PanelName::AWARD, [] {}, awardCollect, true, true, true, on},
        {"the sign-in's collect as it opens", PanelName::SIGN_IN, [] {}, signInCollect, false, false, true, on},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        c.prepare();
        UIRoot::Instance()->Open(c.panel);
        runner->Execute(app::WaitFrames{1});
        const auto button = c.button();
        ASSERT_TRUE(button);
        if (c.turnOff) button->SetInteractable(false);
        ASSERT_EQ(!button->IsInteractable(), c.expectOff);
        const auto rect = button->GetComponent<engine::RectTransform>();
        const auto image = button->GetComponent<engine::Image>();

        // The enter clips sweep their Collect from 0.7 s to 1.4 s; half way the light is on its middle.
        runner->Execute(app::WaitSeconds{1.05});
        const Face during = Face::Of(Shot(), rect->ScreenRect());
        if (c.sweeps) {
            EXPECT_EQ(image->material.GetInt("_Enabled"), 1) << "the clip sweeps the button now";
        }
        runner->Execute(app::WaitSeconds{1.0});
        const Face after = Face::Of(Shot(), rect->ScreenRect());
        ASSERT_GT(after.pixels.size(), 1000u);

        if (c.expectOff) {
            EXPECT_LE(during.MostColour(), 3) << "grey all over, caption and price included";
            EXPECT_LE(after.MostColour(), 3);
            EXPECT_LE(during.MostChangeFrom(after), 2) << "no light crosses it";
        } else {
            EXPECT_GT(after.GreenShare(), 0.4);
            if (c.sweeps) {
                EXPECT_GT(during.MostChangeFrom(after), 40) << "the sweep shows on a button that works";
            }
        }

        c.turnOn(*button);
        runner->Execute(app::WaitSeconds{3.0});
        ASSERT_TRUE(button->IsInteractable());
        const Face back = Face::Of(Shot(), rect->ScreenRect());
        EXPECT_GT(back.GreenShare(), 0.4) << "its colours are back";
        if (!c.expectOff) {
            EXPECT_LE(back.MostChangeFrom(after), 2) << "as it looked before";
        }
    }
}

}  // namespace
}  // namespace gemfall::test
