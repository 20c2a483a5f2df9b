// The backdrop and the fireworks on the real main scene: the menu shows the
// menu's picture, play shows the play one and leaving brings the menu's back;
// the HUD's firework cues light the right effects and the reset cue puts
// them out; the level-passed fireworks burst over the banner wherever it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "MainSceneFixture.h"
#include "app/HeadlessRunner.h"
#include "platform/audio/Audio.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/async/Task.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "scenery/Background.h"
#include "scenery/ParticleManager.h"
#include "ui/UIPanelInGame.h"

namespace gemfall::test {
namespace {

class SceneryRun : public gemfall::testing::MainSceneFixture {
protected:
    app::Options Options() const {
        app::Options o;
        o.headless = true;
        o.dataDir = (dir_ / "data").string();
        std::filesystem::create_directories(dir_ / "data");
        // Past the tutorial and signed in on the day the run plays.
        std::ofstream(dir_ / "data" / "prefs.json")
            << R"({"userData": "{\"guideStep\":2,\"lastSignInTime\":134426664000000000}"})";
        return o;
    }
    // The descendant of `node` called `name`, shown or not; none without one.
    static engine::Ref<engine::Node> Descendant(const engine::Ref<engine::Node>& node, const std::string& name) {
        for (const auto& child : node->Children()) {
            if (child->Name() == name) return child;
            if (auto found = Descendant(child, name)) return found;
        }
        return nullptr;
    }
    static float MenuPictureAlpha() {
        const auto bg = Background::Instance();
        return bg->backMain->GetComponent<engine::SpriteRenderer>()->GetAlpha();
    }
};

TEST_F(SceneryRun, TheMenuShowsItsPicturePlayShowsThePlayOneAndLeavingBringsTheMenusBack) {
    app::HeadlessRunner runner(Options());
    runner.Execute(app::SetClock{134426592000000000});  // 2026-12-25 12:00 UTC
    runner.Execute(app::WaitFrames{60});
    EXPECT_NEAR(MenuPictureAlpha(), 1, 1e-3) << "after the backdrop's enter clip";
    runner.Execute(app::TapButton{"OnClickBtnStart"});
    runner.Execute(app::WaitSeconds{5});
    EXPECT_NEAR(MenuPictureAlpha(), 0, 1e-3) << "play shows the play picture";
    runner.Execute(app::TapHint{});
    runner.Execute(app::WaitIdle{10});
    runner.Execute(app::TapButton{"OnClickPause"});
    runner.Execute(app::WaitSeconds{1});
    runner.Execute(app::TapButton{"OnClickExit"});
    runner.Execute(app::WaitSeconds{4});
    EXPECT_NEAR(MenuPictureAlpha(), 1, 1e-3) << "back at the menu";
    runner.Execute(app::TapButton{"OnClickBtnContinue"});
    runner.Execute(app::WaitSeconds{3});
    EXPECT_NEAR(MenuPictureAlpha(), 0, 1e-3) << "a continued game too";
}

TEST_F(SceneryRun, TheHudsFireworkCuesLightTheirEffectsAndTheResetPutsThemOut) {
    app::HeadlessRunner runner(Options());
    runner.Execute(app::WaitFrames{30});
    runner.Execute(app::TapButton{"OnClickBtnStart"});
    runner.Execute(app::WaitSeconds{3});
    const auto hud = UIPanelInGame::Instance();
    const auto particles = ParticleManager::Instance();
    ASSERT_TRUE(hud && particles);
    ASSERT_GE(particles->flowerPar.size(), 3u);
    const auto lit = [&] {
        std::string out;
        for (const auto& node : particles->flowerPar) out += node->ActiveSelf() ? '1' : '0';
        return out;
    };
    // The headless run plays into the null backend, which keeps what it was asked.
    auto* audio = dynamic_cast<engine::NullAudioBackend*>(&engine::Audio::Backend());
    ASSERT_TRUE(audio);
    const auto bangs = [&] {
        std::string out;
        for (const auto& r : audio->RequestsOf(engine::NullAudioBackend::Op::PlayEffect))
            if (r.clip.rfind("fireworks_", 0) == 0) out += r.clip.substr(10) + " ";
        return out;
    };
    audio->ClearRequests();
    EXPECT_EQ(lit(), "000");
    hud->OnPlayFlower2();
    EXPECT_EQ(lit(), "010");
    hud->OnPlayFlower1();
    hud->OnPlayFlower3();
    EXPECT_EQ(lit(), "111");
    EXPECT_EQ(bangs(), "02 01 03 ") << "each effect with its own sound";
    hud->ResetFlower();
    EXPECT_EQ(lit(), "000");
    EXPECT_EQ(bangs(), "02 01 03 ") << "the reset is silent";
}

// The three bursts of the level-passed banner go off inside its rectangle and
// together reach across it, on each screen shape, with the banner where the
// panel puts it and in another lane: they follow the banner, not a fixed spot.
TEST_F(SceneryRun, TheLevelPassedFireworksBurstInsideTheBannerOnEveryScreenShape) {
    struct Case {
        int w, h;
        float move;  // canvas units the banner is moved towards the screen's middle
    };
    const std::vector<Case> cases = {
        {540, 960, 0}, {1080, 2340, 0}, {1536, 2048, 0}, {540, 960, 300}, {1080, 2340, 450}, {1536, 2048, 380},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.move > 0 ? " moved" : " as laid out"));
        engine::Screen::Reset();
        app::Options o = Options();
        o.windowWidth = c.w;
        o.windowHeight = c.h;
        app::HeadlessRunner runner(o);
        runner.Execute(app::WaitFrames{30});
        runner.Execute(app::TapButton{"OnClickBtnStart"});
        runner.Execute(app::WaitSeconds{3});
        const auto hud = UIPanelInGame::Instance();
        const auto particles = ParticleManager::Instance();
        const auto camera = engine::Camera::Main();
        ASSERT_TRUE(hud && particles && camera);
        const auto banner = Descendant(hud->winAniNode, "banner_level_passed");
        ASSERT_TRUE(banner);
        const auto layout = banner->GetComponent<engine::RectTransform>();
        ASSERT_TRUE(layout);
        if (c.move > 0) {
            const engine::Rect laidOut = layout->ScreenRect();
            const bool upperHalf = laidOut.y + laidOut.h / 2 < static_cast<float>(c.h) / 2;  // screen y runs down
            layout->SetAnchoredPosition(layout->AnchoredPosition() + engine::Vec2{0, upperHalf ? -c.move : c.move});
        }

        engine::Task<> win = hud->WinAni();
        std::vector<std::optional<engine::Vec2>> burstAt(particles->flowerPar.size());
        float sparksLeft = static_cast<float>(c.w), sparksRight = 0;
        for (int frame = 0; frame < 150; ++frame) {
            runner.Execute(app::WaitFrames{1});
            for (std::size_t i = 0; i < burstAt.size(); ++i) {
                const auto& node = particles->flowerPar[i];
                if (!node->ActiveSelf()) continue;
                if (!burstAt[i]) burstAt[i] = camera->WorldToScreen(node->Position());
                const auto emitter = node->GetComponent<engine::ParticleEmitter>();
                for (const auto& spark : emitter->Particles()) {
                    if (spark.age > spark.lifetime / 2) continue;  // faded too far to fill anything
                    const float x = camera->WorldToScreen(engine::Vec3(spark.position)).x;
                    sparksLeft = std::min(sparksLeft, x);
                    sparksRight = std::max(sparksRight, x);
                }
            }
        }
        // The banner has popped in and rests at its full size.
        const engine::Rect rect = layout->ScreenRect();
        ASSERT_GE(burstAt.size(), 3u);
        for (std::size_t i = 0; i < burstAt.size(); ++i) {
            ASSERT_TRUE(burstAt[i]) << "firework " << i << " went off";
            EXPECT_TRUE(rect.Contains(*burstAt[i]))
                << "firework " << i << " at (" << burstAt[i]->x << ", " << burstAt[i]->y << "), the banner from ("
                << rect.x << ", " << rect.y << ") to (" << rect.x + rect.w << ", " << rect.y + rect.h << ")";
        }
        EXPECT_LE(sparksLeft, rect.x + 0.15f * rect.w) << "the bursts reach the banner's left end";
        EXPECT_GE(sparksRight, rect.x + 0.85f * rect.w) << "and its right end";
    }
}

}  // namespace
}  // namespace gemfall::test
