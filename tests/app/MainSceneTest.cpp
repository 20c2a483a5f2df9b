// The shipped main scene: the prefabs it names exist, and its first frames
// run headless with every scene component in place.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "MainSceneFixture.h"
#include "scenery/Background.h"
#include "stage/MainCam.h"
#include "scenery/ParticleManager.h"
#include "app/HeadlessRunner.h"
#include "board/Game.h"
#include "native/desktop/DesktopNative.h"
#include "native/NativeCtrl.h"
#include "platform/app/Screen.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/util/Json.h"
#include "services/SoundManager.h"
#include "ui/TipsRoot.h"
#include "ui/UIRoot.h"

using namespace gemfall;
namespace fs = std::filesystem;

namespace {

// Every nested prefab a scene or prefab file names, wherever it stands.
void CollectPrefabs(const engine::Json& j, std::vector<std::string>& out) {
    // Walks depth first and keeps duplicates. Scalars match neither branch and end the recursion.
    if (j.is_object()) {
        // Only a string counts as a name. The object's members are still walked afterwards, so
        // prefabs nested beside or below a named one are found too.
        if (const auto it = j.find("prefab"); it != j.end() && it->is_string()) out.push_back(it->get<std::string>());
        for (const auto& [key, value] : j.items()) CollectPrefabs(value, out);
    } else if (j.is_array()) {
        for (const auto& value : j) CollectPrefabs(value, out);
    }
}

}  // namespace

TEST(MainScene, EveryPrefabItNamesExists) {
    std::ifstream in(fs::path(GEMFALL_TEST_ASSETS) / "Scenes/Main.json");
    std::vector<std::string> prefabs;
    CollectPrefabs(engine::Json::parse(in), prefabs);
    // Guards the loop below, which would pass without checking anything if the list came back
    // empty.
    EXPECT_GE(prefabs.size(), 5u) << "the panel and tip templates";
    // Names are relative to the asset root and carry no extension, so ".json" is added here.
    for (const auto& name : prefabs)
        EXPECT_TRUE(fs::exists(fs::path(GEMFALL_TEST_ASSETS) / (name + ".json")))
            << "Scenes/Main needs " << name << ".json, which is missing";
}

namespace {

// The real scene over the real assets, with stand-ins only for prefabs still missing.
class MainSceneRun : public gemfall::testing::MainSceneFixture {
protected:
    // The size sets the screen shape under test; the remaining options keep their defaults.
    static app::Options Screen(int w, int h) {
        app::Options o;
        o.headless = true;
        o.windowWidth = w;
        o.windowHeight = h;
        return o;
    }
};

}  // namespace

TEST_F(MainSceneRun, ItsFirstFramesRunWithEveryComponent) {
    app::HeadlessRunner runner(Screen(1080, 1920));
    // The frames must run before the checks below, which look up the objects the scene has set up
    // by then.
    runner.Execute(app::WaitFrames{3});

    const auto native = NativeCtrl::Instance();
    ASSERT_TRUE(native);
    // The pointer form of dynamic_cast gives null for another backend, so the ASSERT below stops
    // the test before desktop is used.
    const auto* desktop = dynamic_cast<const DesktopNative*>(&native->Backend());
    ASSERT_NE(desktop, nullptr) << "the desktop backend by default";
    // Exactly one call after three frames: the splash is neither left up nor hidden again on each
    // frame.
    EXPECT_EQ(desktop->RecordedCount("hideSplashView"), 1u) << "the splash goes on the first frame";

    EXPECT_TRUE(SoundManager::Instance());
    EXPECT_TRUE(Background::Instance());
    EXPECT_TRUE(ParticleManager::Instance());
    EXPECT_TRUE(Game::Instance()) << "the game root copied the game node";

    const auto ui = UIRoot::Instance();
    ASSERT_TRUE(ui);
    for (const PanelName p : {PanelName::MAIN, PanelName::IN_GAME, PanelName::PAUSE})
        EXPECT_TRUE(ui->GetTemplate(p)) << "no template for panel " << ToString(p);
    EXPECT_GT(ui->GetPanelCanvasSize().x, 0) << "panels fill the canvas";
    // Templates exist for several panels, but MAIN alone may be open at the start.
    EXPECT_EQ(ui->OpenPanels(), std::vector<PanelName>{PanelName::MAIN});
    const auto tips = TipsRoot::Instance();
    ASSERT_TRUE(tips);
    for (const TipsName t : {TipsName::ADV, TipsName::REWARD})
        EXPECT_TRUE(tips->GetTemplate(t)) << "no template for tip " << static_cast<int>(t);
}

TEST_F(MainSceneRun, TheBackdropCoversTheViewOnEveryScreenShape) {
    struct Case {
        int w, h;
        float scale;  // the pictures are 1080 x 1920 pixels
    };
    // At 100 pixels a unit the pictures are 10.8 x 19.2. A 1080 x 2340 screen keeps the width of
    // 10.8 and sees 10.8 * 2340 / 1080 = 23.4 units of height, so the scale is 23.4 / 19.2, about
    // 1.22. A 1536 x 2048 screen keeps the height of 19.2 and sees 14.4 units of width, so it is
    // 14.4 / 10.8, about 1.33.
    const std::vector<Case> cases = {
        {1080, 2340, 23.4f / 19.2f},  // narrow: the design width, a taller view
        {1536, 2048, 14.4f / 10.8f},  // wide: the design height, a wider view
        {1080, 1920, 1},
    };
    for (const auto& c : cases) {
        app::HeadlessRunner runner(Screen(c.w, c.h));
        runner.Execute(app::WaitFrames{2});
        // Fetched anew for each shape, since every case builds its own runner and scene.
        const auto bg = Background::Instance();
        ASSERT_TRUE(bg);
        for (const auto& n : {bg->backMain, bg->backGame}) {
            ASSERT_TRUE(n);
            // x and y must share one scale, so the picture covers the view without being
            // stretched.
            EXPECT_NEAR(n->LocalScale().x, c.scale, 1e-3) << c.w << "x" << c.h << " " << n->Name();
            EXPECT_NEAR(n->LocalScale().y, c.scale, 1e-3) << c.w << "x" << c.h << " " << n->Name();
        }
    }
}

TEST(BackgroundCover, ScalesUpAlongTheFittedAxisOnly) {
    struct Case {
        engine::Vec2 picture;
        float camWidth, camHeight;
        int mode;
        float expected;
    };
    // The expected value is the view's size over the picture's along the axis that is not fixed,
    // and at least 1. A 14-wide picture in a 12-wide view would give 0.86 and stays at 1, as does
    // a 30-high one in a 23.4-high view. The 5 x 5 picture gets 10.8 / 5 = 2.16, although its
    // height alone would ask for 4.68.
    const std::vector<Case> cases = {
        {{10.8f, 19.2f}, 12, 19.2f, MainCam::MODE_FIXED_HEIGHT, 12 / 10.8f},
        {{14, 19.2f}, 12, 19.2f, MainCam::MODE_FIXED_HEIGHT, 1},  // already wider than the view
        {{10.8f, 19.2f}, 10.8f, 23.4f, MainCam::MODE_FIXED_WIDTH, 23.4f / 19.2f},
        {{10.8f, 30}, 10.8f, 23.4f, MainCam::MODE_FIXED_WIDTH, 1},
        {{5, 5}, 10.8f, 23.4f, MainCam::MODE_FIXED_HEIGHT, 10.8f / 5},  // only the width counts in this mode
    };
    // CoverScale works from its arguments alone, so this test needs no scene or runner.
    for (const auto& c : cases)
        EXPECT_NEAR(Background::CoverScale(c.picture, c.camWidth, c.camHeight, c.mode), c.expected, 1e-4)
            << c.picture.x << "x" << c.picture.y;
}
