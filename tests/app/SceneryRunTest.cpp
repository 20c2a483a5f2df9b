// The backdrop and the fireworks on the real main scene: the menu shows the
// menu's picture, play shows the play one and leaving brings the menu's back;
// the HUD's firework cues light the right effects and the reset cue puts
// them out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "MainSceneFixture.h"
#include "app/HeadlessRunner.h"
#include "platform/audio/Audio.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/render/SpriteRenderer.h"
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

}  // namespace
}  // namespace gemfall::test
