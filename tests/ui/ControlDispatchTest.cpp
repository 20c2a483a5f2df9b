// Pointer forwarding: which events a node's handlers hear, in what order,
// and with which node as the selected one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Screen.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"
#include "ui/ControlDispatch.h"

using namespace gemfall;
using engine::Node;
using engine::Ref;
using engine::TouchPhase;

namespace {

// Feeds touches into the UI event system over a small scene and compares what ControlDispatch
// passes on. The picture that takes the touch sits on the child node Face, while the dispatch and
// this recorder sit on its parent Pad. The dispatch reaches OnMouse through its handler list, and
// the recorder appends each event to `got`, so the tests check the order of events as well as
// their types. OnMouse has to be reflected before the fixture can look it up by name.
class ControlRecorder : public engine::Component {
    GEMFALL_COMPONENT(ControlRecorder, engine::Component)
public:
    std::vector<ControlEventData> got;
    void OnMouse(const ControlEventData& e) { got.push_back(e); }
};

// The string is the key the fixture hands to FindMethod, so the two must change together.
void ControlRecorder::Reflect(engine::TypeBuilder<ControlRecorder>& t) {
    t.Method("OnMouse", &ControlRecorder::OnMouse);
}
GEMFALL_REGISTER_COMPONENT(ControlRecorder)

class ControlDispatchTest : public ::testing::Test {
protected:
    ControlDispatchTest() {
        engine::Screen::SetSize(1080, 1920);
        auto canvas = Node::Create("Canvas", scene.Root());
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        // A 200 x 200 pad in the middle of the screen with a picture on a child.
        pad = Node::Create("Pad", canvas);
        auto rect = pad->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta({200, 200});
        auto face = Node::Create("Face", pad);
        auto faceRect = face->AddComponent<engine::RectTransform>();
        faceRect->SetSizeDelta({200, 200});
        face->AddComponent<engine::Image>();
        dispatch = pad->AddComponent<ControlDispatch>();
        recorder = pad->AddComponent<ControlRecorder>();
        // One handler, made of a target component and its reflected method; a later test empties
        // this list to get a dispatch with nobody to tell.
        dispatch->mouseEvent = {{recorder, engine::TypeOf<ControlRecorder>()->FindMethod("OnMouse")}};
        scene.RunFrame();
        // The rectangles must be laid out before the first touch is fed: 200 x 200 around (540,
        // 960) covers x 440 to 640 and y 860 to 1060.
        scene.Service<engine::CanvasRenderer>().Layout();
    }
    ~ControlDispatchTest() override { engine::Screen::Reset(); }

    void Feed(TouchPhase phase, engine::Vec2 at) { scene.Service<engine::UiEventSystem>().Feed(phase, at); }
    std::vector<ControlEventType> Types() const {
        std::vector<ControlEventType> out;
        for (const auto& e : recorder->got) out.push_back(e.controlEventType);
        return out;
    }

    // Declared before the Refs, so it is destroyed after them.
    engine::Scene scene{std::make_unique<engine::ManualClock>()};
    Ref<Node> pad;
    Ref<ControlDispatch> dispatch;
    Ref<ControlRecorder> recorder;
};

constexpr engine::Vec2 kOn{540, 960};
// 20 units from kOn on both axes, well inside the pad's half size of 100, so a move here is a drag
// that stays on the pad.
constexpr engine::Vec2 kOnToo{560, 980};
constexpr engine::Vec2 kOff{100, 100};

}  // namespace

TEST_F(ControlDispatchTest, EachPointerStepBecomesItsEventType) {
    using T = ControlEventType;
    struct Step {
        TouchPhase phase;
        engine::Vec2 at;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<T> expected;
    };
    const std::vector<Case> cases = {
        {"a tap", {{TouchPhase::Began, kOn}, {TouchPhase::Ended, kOn}}, {T::MOUSE_DWON, T::MOUSE_UP}},
        {"a drag", {{TouchPhase::Began, kOn}, {TouchPhase::Moved, kOnToo}, {TouchPhase::Ended, kOnToo}},
         {T::MOUSE_DWON, T::MOUSE_DRAG, T::MOUSE_UP}},
        {"a still finger is no drag",
         {{TouchPhase::Began, kOn}, {TouchPhase::Stationary, kOn}, {TouchPhase::Moved, kOn}, {TouchPhase::Ended, kOn}},
         {T::MOUSE_DWON, T::MOUSE_UP}},
        {"dragged off and released elsewhere: the press keeps its handler",
         {{TouchPhase::Began, kOn}, {TouchPhase::Moved, kOff}, {TouchPhase::Ended, kOff}},
         {T::MOUSE_DWON, T::MOUSE_DRAG, T::MOUSE_UP}},
        {"a cancelled touch is never released", {{TouchPhase::Began, kOn}, {TouchPhase::Cancelled, kOn}},
         {T::MOUSE_DWON}},
        {"a touch that begins elsewhere", {{TouchPhase::Began, kOff}, {TouchPhase::Moved, kOn}, {TouchPhase::Ended, kOn}},
         {}},
    };
    for (const auto& c : cases) {
        // The cases share one scene, so the record is emptied for each. Every script also finishes
        // its touch with Ended or Cancelled, which leaves no open press to leak into the next
        // case.
        recorder->got.clear();
        for (const auto& s : c.steps) Feed(s.phase, s.at);
        EXPECT_EQ(Types(), c.expected) << c.what;
        // The touch hits Face, yet the event must name the node that carries the dispatch.
        for (const auto& e : recorder->got) EXPECT_EQ(e.selectedObject, pad) << c.what << ": the dispatch's own node";
    }
}

TEST_F(ControlDispatchTest, TheEventCarriesWhereThePointerIs) {
    Feed(TouchPhase::Began, kOn);
    Feed(TouchPhase::Moved, kOnToo);
    // Fatal on purpose: with fewer than two events the index below would be out of range.
    ASSERT_EQ(recorder->got.size(), 2u);
    const auto& drag = recorder->got[1];
    EXPECT_FLOAT_EQ(drag.position.x, kOnToo.x);
    EXPECT_FLOAT_EQ(drag.pressPosition.y, kOn.y);
    // 560 - 540 = 20, the step since the press, as this is the first move.
    EXPECT_FLOAT_EQ(drag.delta.x, kOnToo.x - kOn.x);
}

TEST_F(ControlDispatchTest, WithoutHandlersOrWhenDisabledNothingIsHeard) {
    dispatch->SetEnabled(false);
    Feed(TouchPhase::Began, kOn);
    Feed(TouchPhase::Ended, kOn);
    EXPECT_TRUE(recorder->got.empty()) << "a disabled dispatch";
    dispatch->SetEnabled(true);
    dispatch->mouseEvent.clear();
    Feed(TouchPhase::Began, kOn);
    Feed(TouchPhase::Ended, kOn);
    EXPECT_TRUE(recorder->got.empty()) << "no handler list";
}

TEST_F(ControlDispatchTest, AHandlerThatDestroysTheNodeEndsThePressQuietly) {
    recorder->got.clear();
    Feed(TouchPhase::Began, kOn);
    // The node goes away between two touches, from the test body and not from inside OnMouse. The
    // frame that follows lets the removal take effect while the press is still open, so the later
    // move and release have no node to reach.
    Node::Destroy(pad);
    scene.RunFrame();
    Feed(TouchPhase::Moved, kOnToo);
    Feed(TouchPhase::Ended, kOnToo);
    EXPECT_EQ(Types(), std::vector<ControlEventType>{ControlEventType::MOUSE_DWON});
}
