// The fireworks and the area they fill: each cue sets its burst off at its
// spot in the showing area's laid-out rectangle (not where the area happens
// to be scaled to while it pops in) and the area draws it over itself; with
// no area showing a firework bursts where it was authored, over the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/UiTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/WorldRenderer.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Image.h"
#include "scenery/FireworkArea.h"
#include "scenery/ParticleManager.h"

namespace {

using namespace engine;
using gemfall::EffectName;
using gemfall::FireworkArea;
using gemfall::ParticleManager;

constexpr Color kBannerColour{0, 1, 0, 1}, kBackdropColour{0, 0, 1, 1};
const std::vector<Color> kFireworkColours = {{1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};

// A 1080 x 1920 screen, a camera 19.2 units tall (100 pixels a unit, the
// origin at the screen's centre), a backdrop image, then an 800 x 200 banner
// 300 units above the centre: the world rectangle (-4, 2) to (4, 4).
class Fireworks : public ::testing::Test {
protected:
    void SetUp() override {
        Node::Create("Camera", ui_.scene.Root())->AddComponent<Camera>()->orthographicSize = 9.6f;
        ui_.Element("Backdrop", {1080, 1920})->AddComponent<Image>()->color = kBackdropColour;
        banner_ = ui_.Element("Banner", {800, 200}, {0, 300});
        banner_->AddComponent<Image>()->color = kBannerColour;
        area_ = banner_->AddComponent<FireworkArea>();

        // Awake takes the emitters over: the fields are in place before it runs, as from a scene file.
        auto host = Node::Create("ParticleManager", ui_.scene.Root());
        host->SetActive(false);
        manager_ = host->AddComponent<ParticleManager>();
        for (std::size_t i = 0; i < kFireworkColours.size(); ++i) {
            auto node = Node::Create("Firework" + std::to_string(i + 1), host);
            node->SetActive(false);
            node->SetLocalPosition({-3.0f + 3.0f * static_cast<float>(i), 8, 0});
            auto emitter = node->AddComponent<ParticleEmitter>();
            emitter->burstCount = 4;
            emitter->lifetime = 1;
            emitter->startSpeed = {1, 1};
            emitter->startColor = emitter->endColor = kFireworkColours[i];
            manager_->flowerPar.push_back(node);
        }
        manager_->flowerSpots = {{0.25f, 0.5f}, {0.75f, 0.5f}};  // the third goes off in the middle
        host->SetActive(true);
        ui_.scene.RunFrame();
    }

    Ref<ParticleEmitter> Emitter(std::size_t i) const {
        return manager_->flowerPar[i]->GetComponent<ParticleEmitter>();
    }

    // One frame drawn: the index of the first quad of `tint` among the frame's quads, -1 without one.
    int FirstQuadOf(Color tint) {
        device_.quads.clear();
        auto& world = ui_.scene.Service<WorldRenderer>();
        world.SetDevice(&device_);
        ui_.scene.Service<CanvasRenderer>().Layout();
        world.RenderFrame();
        world.SetDevice(nullptr);
        for (std::size_t i = 0; i < device_.quads.size(); ++i)
            if (device_.quads[i].tint == tint) return static_cast<int>(i);
        return -1;
    }

    ui_test::UiScene ui_;
    ui_test::RecordingDevice device_{{1080, 1920}};
    Ref<Node> banner_;
    Ref<FireworkArea> area_;
    Ref<ParticleManager> manager_;
};

TEST_F(Fireworks, EachCueBurstsAtItsSpotInTheShowingAreaAndIsDrawnOverIt) {
    struct Case {
        EffectName cue;
        std::size_t firework;
        Vec2 at;  // world units
    };
    const std::vector<Case> cases = {
        {EffectName::FIRE_WORKS_1, 0, {-2, 3}},
        {EffectName::FIRE_WORKS_2, 1, {2, 3}},
        {EffectName::FIRE_WORKS_3, 2, {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firework);
        manager_->OnPlayFlower(c.cue);
        const auto node = manager_->flowerPar[c.firework];
        EXPECT_TRUE(node->ActiveSelf());
        EXPECT_NEAR(node->Position().x, c.at.x, 1e-3);
        EXPECT_NEAR(node->Position().y, c.at.y, 1e-3);
        const auto emitter = Emitter(c.firework);
        ASSERT_EQ(emitter->ParticleCount(), 4u) << "the burst went off with the cue";
        EXPECT_NEAR(emitter->Particles()[0].position.x, c.at.x, 1e-3);

        // Drawn by the banner, after its picture; not by the world pass under the canvas.
        const int banner = FirstQuadOf(kBannerColour);
        EXPECT_GT(FirstQuadOf(kFireworkColours[c.firework]), banner);
        const auto worldPass = ui_.scene.Service<WorldRenderer>().DrawList();
        EXPECT_TRUE(std::none_of(worldPass.begin(), worldPass.end(),
                                 [&](const Ref<Renderer>& r) { return r.Get() == emitter.Get(); }));
    }
    EXPECT_NE(ui_.scene.Service<CanvasRenderer>().Raycast({540, 660}).Get(), area_.Get())
        << "the banner's fireworks take no taps";

    // The manager runs the emitters: the sparks move on with the frames.
    const Vec2 start = Emitter(0)->Particles()[0].position;
    ui_.scene.RunFrames(10);
    EXPECT_NE(Emitter(0)->Particles()[0].position, start);
}

TEST_F(Fireworks, WithNoAreaShowingAFireworkBurstsWhereItWasAuthoredOverTheWorld) {
    banner_->SetActive(false);
    manager_->OnPlayFlower(EffectName::FIRE_WORKS_2);
    const auto node = manager_->flowerPar[1];
    EXPECT_EQ(node->Position(), (Vec3{0, 8, 0}));
    const int firework = FirstQuadOf(kFireworkColours[1]);
    EXPECT_GE(firework, 0);
    EXPECT_LT(firework, FirstQuadOf(kBackdropColour)) << "drawn by the world pass, under the canvas";
    manager_->OnPlayFlower(EffectName::WIN);
    EXPECT_FALSE(manager_->flowerPar[0]->ActiveSelf());
    EXPECT_FALSE(manager_->flowerPar[2]->ActiveSelf());
}

TEST_F(Fireworks, TheAreaIsTheBannersLaidOutRectangleWhileItPopsIn) {
    const auto rest = area_->WorldRect();
    ASSERT_TRUE(rest);
    EXPECT_NEAR(rest->x, -4, 1e-3);
    EXPECT_NEAR(rest->y, 2, 1e-3);
    EXPECT_NEAR(rest->w, 8, 1e-3);
    EXPECT_NEAR(rest->h, 2, 1e-3);
    banner_->SetLocalScale({0.2f, 0.2f, 1});
    manager_->OnPlayFlower(EffectName::FIRE_WORKS_1);
    EXPECT_NEAR(manager_->flowerPar[0]->Position().x, -2, 1e-3) << "a quarter of the way across the full banner";
}

TEST_F(Fireworks, ALitFireworkIsNeitherMovedNorRestartedUntilTheResetPutsItOut) {
    manager_->OnPlayFlower(EffectName::FIRE_WORKS_1);
    ui_.scene.RunFrames(10);
    const Vec2 spark = Emitter(0)->Particles()[0].position;
    banner_->GetComponent<RectTransform>()->SetAnchoredPosition({0, -500});
    manager_->OnPlayFlower(EffectName::FIRE_WORKS_1);
    EXPECT_NEAR(manager_->flowerPar[0]->Position().y, 3, 1e-3);
    EXPECT_EQ(Emitter(0)->ParticleCount(), 4u);
    EXPECT_EQ(Emitter(0)->Particles()[0].position, spark);

    manager_->ResetFlower();
    EXPECT_FALSE(manager_->flowerPar[0]->ActiveSelf());
    EXPECT_EQ(Emitter(0)->ParticleCount(), 0u);
    manager_->OnPlayFlower(EffectName::FIRE_WORKS_1);
    EXPECT_NEAR(manager_->flowerPar[0]->Position().y, -5, 1e-3) << "the next burst follows the banner";
    EXPECT_EQ(Emitter(0)->ParticleCount(), 4u);
}

}  // namespace
