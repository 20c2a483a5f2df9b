// Tween sequences as tasks, and world points in canvas coordinates.
#include <gtest/gtest.h>

#include "platform/app/Screen.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "services/GameUtils.h"

using namespace engine;
using gemfall::GameUtils;

namespace {

// Wraps a task in a flow of its own. The flag is set only if the await returns, which tells a
// resumed flow from one that was abandoned.
Task<int> AwaitAndMark(Task<int> t, bool* resumed) {
    const int v = co_await t;
    *resumed = true;
    co_return v;
}

class GameUtilsAdapters : public ::testing::Test {
protected:
    // Each frame advances the clock by a fixed 0.1 seconds, so the tests count time in frames.
    Scene scene{std::make_unique<ManualClock>(0.1)};
};

}  // namespace

TEST_F(GameUtilsAdapters, ASequenceTaskCompletesWithZeroAtTheSequencesEnd) {
    auto seq = tween::Sequence();
    seq->AppendInterval(0.3f);
    bool resumed = false;
    auto t = AwaitAndMark(GameUtils::TaskifySequence(seq), &resumed);
    // Two frames make 0.2 seconds, short of the 0.3 second interval. Four frames pass its end with
    // room for rounding.
    scene.RunFrames(2);
    EXPECT_FALSE(resumed);
    scene.RunFrames(2);
    ASSERT_TRUE(t.IsDone());
    EXPECT_EQ(t.Result(), 0);
}

TEST_F(GameUtilsAdapters, AKilledSequenceAbandonsTheFlow) {
    auto seq = tween::Sequence();
    seq->AppendInterval(1.0f);
    bool resumed = false;
    auto t = AwaitAndMark(GameUtils::TaskifySequence(seq), &resumed);
    scene.RunFrame();
    seq->Kill();
    // Twenty frames are 2 seconds, twice the interval, so a sequence that was still running would
    // have finished.
    scene.RunFrames(20);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(t.IsAbandoned());
    EXPECT_THROW((void)GameUtils::TaskifySequence(nullptr), MissingArgumentError);
}

TEST_F(GameUtilsAdapters, WorldToCanvasMeasuresFromTheCanvasPivot) {
    Screen::SetSize(1080, 1920);
    auto camNode = Node::Create("cam", scene.Root());
    auto cam = camNode->AddComponent<Camera>();
    cam->orthographicSize = 9.6f;
    auto canvasNode = Node::Create("canvas", scene.Root());
    auto rect = canvasNode->AddComponent<RectTransform>();
    rect->SetSizeDelta({1080, 1920});

    struct Case {
        Vec2 pivot;
        Vec3 world;
        Vec2 expected;
    };
    // The camera shows 9.6 units above and below its centre, so 19.2 units cover 1920 pixels, or
    // 100 pixels per unit. The point 5.4, 9.6 therefore lands at 540, 960 from a centred pivot.
    // With the pivot in the bottom-left corner, the world origin is half a canvas away.
    const std::vector<Case> cases = {
        {{0.5f, 0.5f}, {0, 0, 0}, {0, 0}},
        {{0, 0}, {0, 0, 0}, {540, 960}},
        {{0.5f, 0.5f}, {5.4f, 9.6f, 3}, {540, 960}},  // top-right corner; depth dropped
        {{0.5f, 0.5f}, {-2.7f, -4.8f, 0}, {-270, -480}},
    };
    for (const auto& c : cases) {
        rect->SetPivot(c.pivot);
        const Vec2 p = GameUtils::ConvertWorldToCanvasPosition(rect, c.world);
        EXPECT_NEAR(p.x, c.expected.x, 0.01) << c.world.x;
        EXPECT_NEAR(p.y, c.expected.y, 0.01) << c.world.y;
    }
}
