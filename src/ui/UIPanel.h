#pragma once
// Base of every panel: the one hook an opener can wait on, fired when the
// panel has finished setting itself up on its first frame, and the guard that
// keeps a button's handler from running twice at once. A panel is not drawn
// before its first frame has set it up.
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/async/Task.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/ui/DrawGate.h"
#include "services/StdCallback.h"

namespace gemfall {

class UIPanel : public engine::Component, public engine::DrawGate {
    GEMFALL_COMPONENT(UIPanel, engine::Component)
public:
    // Until Start has run. A panel opened after this frame's starts (by a flow
    // resumed in an update, a delay, a tween or a timeline) would otherwise be
    // drawn once as its template has it, before Start fills in its data and
    // its enter clip takes over. Touches reach it all the same.
    bool HoldsBackDrawing() const override { return !HasStarted(); }

    void SetWaitInitCallback(StdCallback callback) { waitInitCallback = std::move(callback); }
    // Fires the wait callback with (no error, 0) when one is set; it stays set.
    void OnStartFinish();

    // Runs a button handler's steps as the handler `name`. While a run of
    // `name` is under way a new one is ignored (a debug line says so), so a
    // second press cannot start the steps again while the first run waits.
    // The run ends, and `name` can run again, when `body` finishes, fails or
    // is abandoned (what it waits on can no longer complete). A failing step
    // ends the run there: the error goes to GameUtils::ErrorHandle and the
    // returned task still succeeds. `body` is kept until the run ends, so a
    // coroutine lambda's captures outlive its steps. The run does not keep the
    // panel alive (a frame holding its panel could form a cycle through what
    // it waits on): steps after the panel's own Close reach its members only
    // through an engine::SelfRef taken before it. Bound handlers:
    //   void OnClickGet() { engine::Detach(RunHandler("OnClickGet", [this] { return ClickGet(); })); }
    engine::Task<> RunHandler(std::string name, std::function<engine::Task<>()> body);
    // A run of `name` is under way.
    bool IsHandlerRunning(std::string_view name) const { return runningHandlers_.contains(name); }

protected:
    StdCallback waitInitCallback;

private:
    class HandlerRun;
    engine::Task<> RunGuarded(HandlerRun run, std::function<engine::Task<>()> body);

    std::set<std::string, std::less<>> runningHandlers_;
};

}  // namespace gemfall
