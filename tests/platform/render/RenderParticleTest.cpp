/*
 * Steps a scene by a fixed clock and compares an emitter's particle counts, motion and drawn
 * pixels with values worked out by hand. A test puts an emitter on a new node, sets its fields,
 * starts it with Play or through playOnAwake, then runs frames and reads the particles back. The
 * burst fields have to be set before the start, because Play emits the burst at once. Tables of
 * cases share one scene, so each case destroys its node before the next begins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/WorldRenderer.h"
#include "platform/time/Time.h"

using namespace engine;

namespace {

// Frames of 1/8 s: every time below is exact in binary.
class RenderParticleTest : public ::testing::Test {
protected:
    // The emitter comes back before the scene has run a frame with it, so a test can still set
    // fields that a playOnAwake start will use.
    Ref<ParticleEmitter> MakeEmitter(bool playOnAwake = false, Vec3 at = {}) {
        auto node = Node::Create("effect", scene_.Root());
        node->SetLocalPosition(at);
        auto e = node->AddComponent<ParticleEmitter>();
        e->playOnAwake = playOnAwake;
        return e;
    }

    Scene scene_{std::make_unique<ManualClock>(0.125)};
};

}  // namespace

TEST_F(RenderParticleTest, CountsFollowBurstsRatesAndLifetimes) {
    // Frames are 0.125 s, so a rate of 8 gives one particle a frame and a duration of 1 lasts
    // eight frames. A particle is gone once its age reaches its lifetime: the burst with lifetime
    // 0.5 is empty after frame 4. In the looping case the second burst comes at 0.25 s, making 4,
    // and the first pair passes 0.3 s in frame 3, leaving 2. IsPlaying stays true after emission
    // ends for as long as particles live.
    struct Case {
        const char* name;
        int burst;
        float rate, duration;
        bool looping;
        float lifetime;
        int maxParticles;
        std::vector<size_t> countAfterFrame;  // from the frame after Play
        std::vector<bool> playingAfterFrame;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"burst, then all expire together", 10, 0, 0, false, 0.5f, 200,
         {10, 10, 10, 0, 0}, {true, true, true, false, false}},
        {"steady rate for one second", 0, 8, 1, false, 10, 200,
         {1, 2, 3, 4, 5, 6, 7, 8, 8, 8}, {true, true, true, true, true, true, true, true, true, true}},
        {"rate with short lives", 0, 8, 1, false, 0.25f, 200,
         {1, 2, 2, 2, 2, 2, 2, 2, 1, 0}, {true, true, true, true, true, true, true, true, true, false}},
        {"looping bursts", 2, 0, 0.25f, true, 0.3f, 200,
         {2, 4, 2, 4, 2, 4}, {true, true, true, true, true, true}},
        {"capped", 50, 8, 1, false, 10, 20, {20, 20, 20}, {true, true, true}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = MakeEmitter();
        e->burstCount = c.burst;
        e->rate = c.rate;
        e->duration = c.duration;
        e->looping = c.looping;
        e->lifetime = c.lifetime;
        e->maxParticles = c.maxParticles;
        scene_.RunFrame();  // Start
        EXPECT_EQ(e->ParticleCount(), 0u);
        EXPECT_FALSE(e->IsPlaying());
        e->Play();
        // The burst is there before any frame runs, cut to the room available: 50 wanted with a
        // maximum of 20 gives 20.
        EXPECT_EQ(e->ParticleCount(), static_cast<size_t>(std::min(c.burst, c.maxParticles)));
        for (size_t f = 0; f < c.countAfterFrame.size(); ++f) {
            scene_.RunFrame();
            EXPECT_EQ(e->ParticleCount(), c.countAfterFrame[f]) << "frame " << f + 1;
            EXPECT_EQ(e->IsPlaying(), c.playingAfterFrame[f]) << "frame " << f + 1;
        }
        Node::DestroyImmediate(e->GetNode());
    }
}

TEST_F(RenderParticleTest, StopEndsEmissionAndLetsParticlesRunOut) {
    auto e = MakeEmitter();
    e->burstCount = 3;
    e->rate = 8;
    e->duration = 10;
    e->lifetime = 0.25f;
    e->Play();
    scene_.RunFrame();
    // Three from the burst plus one from the rate, 8 * 0.125.
    EXPECT_EQ(e->ParticleCount(), 4u);
    e->Stop();
    // Stop ends playing at once although four particles are still alive, unlike an emitter that
    // reaches its duration.
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_FALSE(e->IsEmitting());
    scene_.RunFrame();
    // The burst is now 0.25 s old and gone; the particle emitted during the first frame is younger
    // and has one more frame to live.
    EXPECT_EQ(e->ParticleCount(), 1u);
    scene_.RunFrame();
    EXPECT_EQ(e->ParticleCount(), 0u);
    // Play works again after Stop and bursts anew. Clear then removes those particles without
    // stopping the emitter.
    e->Play();
    e->Clear();
    EXPECT_EQ(e->ParticleCount(), 0u);
    EXPECT_TRUE(e->IsPlaying());
}

// Constant speed, gravity and spin give exact positions whatever the frame rate.
TEST_F(RenderParticleTest, ParticlesFlyFallAndSpinOnGameTime) {
    // Four frames make t = 0.5 s at normal speed. Thrown right from (1, 1): x = 1 + 2 * 0.5 = 2
    // and y = 1 - 4 * 0.5 * 0.5 / 2 = 0.5, with a turn of 90 * 0.5 = 45 degrees. Adding up
    // velocity frame by frame would miss y by more than the tolerance, so the motion has to be
    // exact for constant gravity.
    struct Case {
        const char* name;
        float direction;
        float timeScale;
        Vec2 expected;  // after four frames, from an emitter at (1, 1)
        float rotation;
    };
    const std::vector<Case> cases = {
        {"thrown right", 0, 1, {2, 0.5f}, 45},
        {"thrown up", 90, 1, {1, 1.5f}, 45},
        {"half speed time", 0, 0.5f, {1.5f, 0.875f}, 22.5f},
        {"paused", 0, 0, {1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = MakeEmitter(false, {1, 1});
        e->burstCount = 1;
        e->lifetime = 10;
        // Equal ends of the speed and spin ranges, with no spread, leave nothing to chance.
        e->startSpeed = {2, 2};
        e->direction = c.direction;
        e->spread = 0;
        e->gravity = 4;
        e->rotationSpeed = {90, 90};
        e->Play();
        Time::SetTimeScale(c.timeScale);
        scene_.RunFrames(4);
        // Restored before the ASSERT, which leaves the test when it fails and would otherwise
        // leave the time scale changed.
        Time::SetTimeScale(1);
        ASSERT_EQ(e->ParticleCount(), 1u);
        const auto& p = e->Particles()[0];
        EXPECT_NEAR(p.position.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(p.position.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(p.rotation, c.rotation, 1e-4f);
        Node::DestroyImmediate(e->GetNode());
    }
}

TEST_F(RenderParticleTest, DirectionsAndSpeedsStayWithinTheirRanges) {
    struct Case {
        const char* name;
        float direction, spread, rotation;  // emitter node rotation
        Vec2 speed;
    };
    const std::vector<Case> cases = {
        {"upward cone", 90, 60, 0, {1, 3}},
        {"narrow, left", 180, 10, 0, {2, 2.5f}},
        {"turned with its node", 0, 20, 90, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = MakeEmitter();
        e->GetNode()->SetLocalRotation(c.rotation);
        e->burstCount = 200;
        e->direction = c.direction;
        e->spread = c.spread;
        e->startSpeed = c.speed;
        e->Play();
        float lowest = 1e9f, highest = -1e9f;
        for (const auto& p : e->Particles()) {
            const float speed = p.velocity.Length();
            EXPECT_GE(speed, c.speed.x - 1e-4f);
            EXPECT_LE(speed, c.speed.y + 1e-4f);
            // The angle is measured from the middle of the cone, and the node's rotation adds to
            // the emitter's direction. atan2 jumps from 180 to -180, so for direction 180 a
            // particle at -178 gives -358; the remainder turns that into 2.
            float off = std::atan2(p.velocity.y, p.velocity.x) * 180 / 3.14159265f - (c.direction + c.rotation);
            off = std::remainder(off, 360.0f);
            lowest = std::min(lowest, off);
            highest = std::max(highest, off);
        }
        // The spread is the full width of the cone: 60 allows 30 degrees to either side.
        EXPECT_GE(lowest, -c.spread / 2 - 1e-3f);
        EXPECT_LE(highest, c.spread / 2 + 1e-3f);
        // 200 draws cover most of the cone.
        EXPECT_GT(highest - lowest, c.spread * 0.8f);
        Node::DestroyImmediate(e->GetNode());
    }
}

TEST_F(RenderParticleTest, PlayOnAwakePlaysAfreshEachTimeTheNodeComesBack) {
    auto e = MakeEmitter(true);
    e->burstCount = 3;
    e->duration = 0;
    e->lifetime = 10;
    scene_.RunFrame();
    ASSERT_EQ(e->ParticleCount(), 3u);
    scene_.RunFrames(2);
    // Three frames of 0.125 s: the frame that starts the emitter already ages its particles.
    EXPECT_FLOAT_EQ(e->Particles()[0].age, 0.375f);

    e->GetNode()->SetActive(false);
    scene_.RunFrame();
    e->GetNode()->SetActive(true);
    scene_.RunFrame();
    // Three rather than six: coming back drops the old particles before the new burst.
    ASSERT_EQ(e->ParticleCount(), 3u);
    EXPECT_FLOAT_EQ(e->Particles()[0].age, 0.125f);

    // Without the flag a hidden emitter just resumes.
    e->playOnAwake = false;
    e->GetNode()->SetActive(false);
    scene_.RunFrame();
    e->GetNode()->SetActive(true);
    scene_.RunFrame();
    // 0.125 from before plus one visible frame. The hidden frame adds nothing, or the age would be
    // 0.375.
    EXPECT_FLOAT_EQ(e->Particles()[0].age, 0.25f);
}

TEST_F(RenderParticleTest, PlayedBeforeItsFirstFrameItBurstsOnce) {
    auto e = MakeEmitter(true);
    e->burstCount = 4;
    e->duration = 0;
    e->lifetime = 10;
    // The explicit Play comes before the automatic one would, and the burst must not be doubled to
    // eight.
    e->Play();
    scene_.RunFrame();
    EXPECT_EQ(e->ParticleCount(), 4u);
}

TEST_F(RenderParticleTest, DestroyWhenDoneRemovesTheEffectAfterItsLastParticle) {
    auto e = MakeEmitter(true);
    e->burstCount = 2;
    e->duration = 0;
    e->lifetime = 0.25f;
    e->destroyWhenDone = true;
    // This reference does not keep the node alive; it tests false once the node is destroyed.
    const Ref<Node> node = e->GetNode();
    scene_.RunFrame();
    EXPECT_TRUE(node);
    scene_.RunFrame();
    EXPECT_FALSE(node);
}

// Particles draw through the camera with the emitter's colour and scale, in
// the world (left behind when the node moves) or following the node.
TEST_F(RenderParticleTest, ParticlesDrawInTheWorldOrOnTheirNode) {
    auto device = SdlRenderDevice::Offscreen({100, 200});
    auto& world = scene_.Service<WorldRenderer>();
    world.SetDevice(device.get());
    auto cam = Node::Create("cam", scene_.Root())->AddComponent<Camera>();
    cam->orthographicSize = 1;
    for (const bool worldSpace : {true, false}) {
        SCOPED_TRACE(worldSpace ? "world space" : "local space");
        auto e = MakeEmitter(false, {0.2f, 0.3f});
        e->worldSpace = worldSpace;
        e->burstCount = 1;
        e->lifetime = 10;
        e->startSpeed = {0, 0};
        e->startScale = e->endScale = 0.1f;  // 10 pixels
        e->startColor = e->endColor = {1, 0, 0, 1};
        e->Play();
        // Moved after Play, when the burst has already been placed, so the two modes now differ in
        // where the particle shows.
        e->GetNode()->SetLocalPosition({-0.2f, -0.3f});
        scene_.RunFrame();
        const PixelImage image = device->ReadPixels();
        const Rgba8 red{255, 0, 0, 255}, black{0, 0, 0, 255};
        EXPECT_EQ(image.At(70, 70), worldSpace ? red : black);   // world (0.2, 0.3)
        EXPECT_EQ(image.At(30, 130), worldSpace ? black : red);  // world (-0.2, -0.3)
        Node::DestroyImmediate(e->GetNode());
    }
    // The device belongs to this test and is destroyed before the scene, so the renderer has to
    // let go of it first.
    world.SetDevice(nullptr);
}
