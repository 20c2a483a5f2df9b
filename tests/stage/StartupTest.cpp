// Camera and canvas fitting across screen shapes, size fitters, the error receiver.
#include <gtest/gtest.h>

#include "stage/AppPref.h"
#include "stage/CanvasFit.h"
#include "ui/ErrorReceiver.h"
#include "stage/MainCam.h"
#include "stage/RaycastsBlocker.h"
#include "stage/RectSizeFitEmitter.h"
#include "stage/RectSizeFitListener.h"
#include "platform/app/Screen.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "services/Events.h"

using namespace engine;
using namespace gemfall;

namespace {
// Screen is reached through static calls, so a size or frame rate set by one test would still hold
// in the next; TearDown resets it after each. The scene belongs to the fixture object, and gtest
// builds a new one for each test.
class Startup : public ::testing::Test {
protected:
    void TearDown() override { Screen::Reset(); }
    Scene scene{std::make_unique<ManualClock>()};
};
}  // namespace

// One screen pixel size goes in and three results must agree: the camera's mode and extent, its
// orthographic size, and the canvas scaler's match. At 1080x2340 the width stays 10.8 and the
// height follows as 10.8 * 2340 / 1080 = 23.4. At 1536x2048 the shape is 0.75, wider than 9:16
// (0.5625), so the height stays 19.2 and the width becomes 19.2 * 0.75 = 14.4.
TEST_F(Startup, CameraAndCanvasFitEveryScreenShape) {
    struct Case {
        int w, h;
        int mode;
        float camWidth, camHeight;
        // Goes with the mode: 0 in the fixed-width cases, 1 in the fixed-height one.
        float match;
    };
    const std::vector<Case> cases = {
        {1080, 2340, MainCam::MODE_FIXED_WIDTH, 10.8f, 23.4f, 0},   // tall phone
        {1536, 2048, MainCam::MODE_FIXED_HEIGHT, 14.4f, 19.2f, 1},  // tablet
        {1080, 1920, MainCam::MODE_FIXED_WIDTH, 10.8f, 19.2f, 0},   // exactly 9:16 stays fixed width
        {540, 960, MainCam::MODE_FIXED_WIDTH, 10.8f, 19.2f, 0},
    };
    for (const auto& c : cases) {
        // The size is in place before the components exist, so the first frame already fits to it.
        Screen::SetSize(c.w, c.h);
        auto camNode = Node::Create("MainCamera", scene.Root());
        auto cam = camNode->AddComponent<Camera>();
        auto fit = camNode->AddComponent<MainCam>();
        auto canvasNode = Node::Create("Canvas", scene.Root());
        canvasNode->AddComponent<RectTransform>();
        canvasNode->AddComponent<Canvas>();
        auto scaler = canvasNode->AddComponent<CanvasScaler>();
        canvasNode->AddComponent<CanvasFit>();
        scene.RunFrame();

        EXPECT_EQ(fit->Mode(), c.mode) << c.w << "x" << c.h;
        EXPECT_NEAR(fit->CamWidth(), c.camWidth, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(fit->CamHeight(), c.camHeight, 0.01) << c.w << "x" << c.h;
        // The orthographic size is half the visible height, so 23.4 gives 11.7.
        EXPECT_NEAR(cam->orthographicSize, c.camHeight / 2, 0.01);
        EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), c.match) << c.w << "x" << c.h;
        // The scene outlives the loop pass, so without this the next case would run beside the
        // camera and canvas of this one.
        Node::DestroyImmediate(camNode);
        Node::DestroyImmediate(canvasNode);
    }
}

// The scene's 45 applies only where nothing was set: in the second case 30 is set before the node
// exists and must still stand after the frame that runs AppPref.
TEST_F(Startup, TheScenesFrameRateIsADefaultThatAnExplicitRateOutlives) {
    struct Case {
        const char* name;
        int explicitFps;  // 0: none set, as when the command line names no --fps
        int expected;
    };
    const std::vector<Case> cases = {
        {"no explicit rate: the scene's", 0, 45},
        {"set before the first frame (--fps 30)", 30, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the rate the case before left behind, which would otherwise pass for an explicit
        // one.
        Screen::Reset();
        if (c.explicitFps) Screen::SetTargetFrameRate(c.explicitFps);
        auto node = Node::Create("AppPref", scene.Root());
        auto pref = node->AddComponent<AppPref>();
        pref->fps = 45;
        pref->timeScale = 1;
        scene.RunFrame();
        EXPECT_EQ(Screen::TargetFrameRate(), c.expected);
        Node::DestroyImmediate(node);
    }
}

// The emitter's size of 100 x 50 reaches both targets in one frame. The first adds 20 to the width
// and gets 120 x 50; the second has its height switched off and gets 100 x 7.
TEST_F(Startup, ListenersFollowTheEmitterPerAxis) {
    auto root = Node::Create("root", scene.Root());
    auto emitterNode = Node::Create("emitter", root);
    auto emitterRect = emitterNode->AddComponent<RectTransform>();
    auto emitter = emitterNode->AddComponent<RectSizeFitEmitter>();
    auto a = Node::Create("a", root);
    auto aRect = a->AddComponent<RectTransform>();
    auto aFit = a->AddComponent<RectSizeFitListener>();
    aFit->widthAdd = 20;
    auto b = Node::Create("b", root);
    auto bRect = b->AddComponent<RectTransform>();
    // Differs from the emitter on both axes, so a kept value can be told from a copied one.
    bRect->SetSizeDelta({5, 7});
    auto bFit = b->AddComponent<RectSizeFitListener>();
    bFit->affectHeight = false;
    emitter->targets = {aFit, bFit};

    emitterRect->SetSizeDelta({100, 50});
    scene.RunFrame();
    EXPECT_EQ(aRect->SizeDelta(), (Vec2{120, 50}));
    EXPECT_EQ(bRect->SizeDelta(), (Vec2{100, 7})) << "keeps its height when the emitter grows";
}

TEST_F(Startup, BlockerTakesTheNearestCanvasSize) {
    auto canvasNode = Node::Create("Canvas", scene.Root());
    auto canvasRect = canvasNode->AddComponent<RectTransform>();
    canvasNode->AddComponent<Canvas>();
    // The panel has a rect but no Canvas, so the blocker has to look past its parent to find the
    // size.
    auto panel = Node::Create("Panel", canvasNode);
    panel->AddComponent<RectTransform>();
    auto blockerNode = Node::Create("Blocker", panel);
    auto blockerRect = blockerNode->AddComponent<RectTransform>();
    blockerNode->AddComponent<RaycastsBlocker>();
    scene.RunFrame();
    EXPECT_EQ(blockerRect->SizeDelta(), canvasRect->GetSize());
    // Two sizes of zero would also be equal; this makes sure a real size was copied.
    EXPECT_GT(blockerRect->SizeDelta().x, 0);
}

TEST_F(Startup, ErrorReceiverHidesItselfAndFormsTheAlertText) {
    auto n = Node::Create("Error", scene.Root());
    // Qualified because both engine and gemfall have an Error and both namespaces are imported.
    auto err = n->AddComponent<gemfall::Error>();
    scene.RunFrame();
    // The node is inactive from here on, yet the events below must still reach the component.
    EXPECT_FALSE(n->ActiveSelf());
    EventArgs args{{"error", engine::Error::From(std::runtime_error("fragment sprite missing"))}};
    Events::Emit(Events::EVENT_ERROR_ALERT, &args);
    EXPECT_NE(err->LastText().find("fragment sprite missing"), std::string::npos);
    Events::Emit(Events::EVENT_ERROR_ALERT, nullptr);  // absent map: only a debug line
}
