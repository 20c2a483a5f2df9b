// The window's frame-time overlay: what it reports every half second, and F3.
#include <gtest/gtest.h>

#include <memory>

#include "app/FpsOverlay.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Keys.h"
#include "platform/time/Clock.h"

namespace gemfall::app {
namespace {

TEST(FpsOverlay, ReportsTheMeanAndWorstWorkAndTheRateEachHalfSecondAndF3TogglesIt) {
    engine::Scene scene(std::make_unique<engine::ManualClock>());
    engine::Keys::AttachTo(scene);
    const auto overlay = FpsOverlay::Create(*scene.Root(), false);
    EXPECT_FALSE(overlay->Shown());
    const std::string before = overlay->Line();
    // 30 frames of 1/60 s: 2 ms of work each, one of 5 ms.
    for (int i = 0; i < 30; ++i) {
        overlay->Record(i == 10 ? 0.005 : 0.002);
        scene.RunFrame();
    }
    EXPECT_NE(overlay->Line(), before);
    EXPECT_NE(overlay->Line().find("worst 5.00"), std::string::npos) << overlay->Line();
    EXPECT_NE(overlay->Line().find("60 fps"), std::string::npos) << overlay->Line();

    engine::Keys::Inject(engine::Key::FrameTimes);
    scene.RunFrame();
    EXPECT_TRUE(overlay->Shown());
    engine::Keys::Inject(engine::Key::FrameTimes);
    scene.RunFrame();
    EXPECT_FALSE(overlay->Shown());
    engine::Keys::Reset();
}

}  // namespace
}  // namespace gemfall::app
