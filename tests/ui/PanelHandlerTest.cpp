// The panel's handler guard: one run of a button handler at a time, released
// however the run ends.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ErrorAlertCapture.h"
#include "platform/async/Task.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "support/LogCapture.h"
#include "ui/UIPanel.h"

using namespace gemfall;
using engine::Node;
using engine::Ref;

namespace {

// A step the test completes, fails or drops by hand.
struct Gate {
    // Empty until Wait is called, and replaced by each further Wait, so a gate can control only
    // its latest waiter.
    std::optional<engine::Completer<void>> completer;
    engine::Task<> Wait() {
        auto p = engine::MakePending<void>();
        completer = std::move(p.completer);
        return std::move(p.task);
    }
};

// The coroutine keeps raw pointers across its wait, so the gate and the list must outlive the run.
// The steps recorded show how far it got: "first" alone means it is waiting or was dropped.
engine::Task<> TwoSteps(Gate* gate, std::vector<std::string>* steps) {
    steps->push_back("first");
    co_await gate->Wait();
    steps->push_back("second");
}

// A panel whose button handler runs its steps through the guard, as every panel's handlers do.
class HandlerProbePanel : public UIPanel {
    GEMFALL_COMPONENT(HandlerProbePanel, UIPanel)
public:
    Gate gate;
    std::vector<std::string> steps;

    void OnClickGo() {
        // Nobody keeps the task, as with a real button click. The name given here is the key that
        // IsHandlerRunning is asked about.
        engine::Detach(RunHandler("OnClickGo", [this] { return TwoSteps(&gate, &steps); }));
    }
};

void HandlerProbePanel::Reflect(engine::TypeBuilder<HandlerProbePanel>& t) {
    // Makes the method findable by name, which the button test relies on when it binds its click
    // through FindMethod.
    t.Method("OnClickGo", &HandlerProbePanel::OnClickGo);
}
GEMFALL_REGISTER_COMPONENT(HandlerProbePanel)

class PanelHandler : public ::testing::Test {
protected:
    PanelHandler() {
        node = Node::Create("Panel", scene.Root());
        panel = node->AddComponent<UIPanel>();
    }
    // The steps go to the fixture's list, not to the panel, so they can still be written after the
    // panel is destroyed. The caller's gate is held by reference and must last as long as the run.
    engine::Task<> Press(const std::string& name, Gate& gate) {
        return panel->RunHandler(name, [&gate, this] { return TwoSteps(&gate, &steps); });
    }

    engine::Scene scene{std::make_unique<engine::ManualClock>()};
    Ref<Node> node;
    Ref<UIPanel> panel;
    std::vector<std::string> steps;
};

using Steps = std::vector<std::string>;

}  // namespace

TEST(PanelHandlerButton, ASecondPressWhileTheFirstWaitsIsIgnoredAndOneAfterItRuns) {
    engine::Scene scene{std::make_unique<engine::ManualClock>()};
    const auto node = Node::Create("Panel", scene.Root());
    const auto panel = node->AddComponent<HandlerProbePanel>();
    const auto button = node->AddComponent<engine::Button>();
    button->onClick.push_back({panel, engine::TypeOf<HandlerProbePanel>()->FindMethod("OnClickGo"), {}});

    testing_support::LogCapture log;
    button->Click();
    EXPECT_EQ(panel->steps, Steps{"first"});
    EXPECT_TRUE(panel->IsHandlerRunning("OnClickGo"));

    // Exchange leaves the panel's gate empty, which a plain move of the optional would not. If a
    // second run got through, its Wait would fill the gate again and the check below would see it.
    auto firstStep = std::exchange(panel->gate.completer, std::nullopt);
    // One press comes in the same frame and one after a frame has passed; both must be refused,
    // hence the count of 2 in the log.
    button->Click();
    scene.RunFrame();
    button->Click();
    EXPECT_EQ(panel->steps, Steps{"first"});
    EXPECT_FALSE(panel->gate.completer.has_value());  // no second run waits
    EXPECT_EQ(log.Count("OnClickGo is still running"), 2);

    // The waiting handler resumes inside SetResult, so the second step is there without running a
    // frame.
    firstStep->SetResult();
    EXPECT_EQ(panel->steps, (Steps{"first", "second"}));
    EXPECT_FALSE(panel->IsHandlerRunning("OnClickGo"));

    button->Click();
    EXPECT_EQ(panel->steps, (Steps{"first", "second", "first"}));
}

// Ends a run in each of four ways, then presses the same handler again to prove that the guard was
// released.
TEST_F(PanelHandler, EveryWayARunEndsReleasesTheHandler) {
    enum class End { Finish, Fail, FailAtOnce, Abandon };
    struct Case {
        const char* what;
        End end;
        Steps steps;
        bool alerted;
    };
    const std::vector<Case> cases = {
        {"finishing", End::Finish, {"first", "second"}, false},
        {"a failing step stops the handler and reports the error", End::Fail, {"first"}, true},
        {"a step that fails before any wait", End::FailAtOnce, {}, true},
        {"an abandoned wait", End::Abandon, {"first"}, false},
    };
    const engine::Error err = engine::Error::From(std::runtime_error("advert failed"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        steps.clear();
        // Created anew for each case, so an alert from one case is not counted in the next.
        testing_support::ErrorAlertCapture alerts;
        Gate gate;
        // This lambda is no coroutine: it throws before any task exists, so RunHandler has to deal
        // with an exception from the call itself as well as with a failed task.
        auto run = c.end == End::FailAtOnce
                       ? panel->RunHandler("OnClickGo", []() -> engine::Task<> { throw std::runtime_error("no step"); })
                       : Press("OnClickGo", gate);
        if (c.end == End::Finish) gate.completer->SetResult();
        if (c.end == End::Fail) gate.completer->SetError(err);
        // Destroying the completer without a result is what abandons the wait.
        if (c.end == End::Abandon) gate.completer.reset();

        EXPECT_EQ(steps, c.steps);
        EXPECT_FALSE(panel->IsHandlerRunning("OnClickGo"));
        ASSERT_EQ(alerts.errors.size(), c.alerted ? 1u : 0u);
        if (c.end == End::Fail) {
            EXPECT_EQ(alerts.errors[0], err);
        }
        EXPECT_EQ(run.IsAbandoned(), c.end == End::Abandon);
        EXPECT_FALSE(run.IsFailed());  // the error went to the alert, not to whoever holds the run

        steps.clear();
        Gate next;
        auto again = Press("OnClickGo", next);
        EXPECT_EQ(steps, Steps{"first"});
        // Finishes the second run, so the name is free again when the next case uses it.
        next.completer->SetResult();
    }
}

// The guard works per handler name. The later run is finished first, to show that its end releases
// its own name and leaves the other one held.
TEST_F(PanelHandler, DifferentHandlersDoNotBlockEachOther) {
    Gate pause;
    Gate video;
    auto a = Press("OnClickPause", pause);
    auto b = Press("OnClickVideo", video);
    EXPECT_EQ(steps, (Steps{"first", "first"}));
    EXPECT_TRUE(panel->IsHandlerRunning("OnClickPause"));
    EXPECT_TRUE(panel->IsHandlerRunning("OnClickVideo"));
    video.completer->SetResult();
    EXPECT_TRUE(panel->IsHandlerRunning("OnClickPause"));
    EXPECT_FALSE(panel->IsHandlerRunning("OnClickVideo"));
    pause.completer->SetResult();
    EXPECT_EQ(steps, (Steps{"first", "first", "second", "second"}));
}

TEST_F(PanelHandler, AHandlerGoesOnAfterItsPanelIsGoneWithoutKeepingItAlive) {
    Gate gate;
    auto run = Press("OnClickExit", gate);
    // Taken while the panel still exists; the fixture's own two references must then be dropped,
    // or they would keep the panel alive and hide a reference held by the handler.
    const engine::WeakRef<UIPanel> weak(panel);
    Node::DestroyImmediate(node);
    panel.Reset();
    node.Reset();
    scene.RunFrame();                       // the scene lets go of components that never started
    EXPECT_EQ(weak.Lock().Get(), nullptr);  // the panel's memory is gone while its handler waits

    gate.completer->SetResult();
    EXPECT_EQ(steps, (Steps{"first", "second"}));
    EXPECT_TRUE(run.IsDone());
}
