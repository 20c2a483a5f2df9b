#include "ui/UIPanel.h"

#include <utility>

#include "platform/content/Registry.h"
#include "platform/core/Object.h"
#include "services/GameUtils.h"

namespace gemfall {

void UIPanel::Reflect(engine::TypeBuilder<UIPanel>&) {}
GEMFALL_REGISTER_COMPONENT(UIPanel)

void UIPanel::OnStartFinish() {
    // A copy: the resumed opener may set a new callback on this panel.
    GameUtils::InvokeStdCallback<int>(waitInitCallback, engine::Error{}, 0);
}

// Marks a handler as running for as long as it lives. It lives in the run's
// coroutine frame, which an abandoned run destroys without resuming, so every
// way a run can end clears the mark. Weak: a panel that is gone has no marks
// left to clear.
class UIPanel::HandlerRun {
public:
    HandlerRun(UIPanel& panel, std::string name) : panel_(engine::SelfRef(&panel)), name_(std::move(name)) {
        panel.runningHandlers_.insert(name_);
    }
    HandlerRun(HandlerRun&& other) noexcept
        : panel_(std::exchange(other.panel_, nullptr)), name_(std::move(other.name_)) {}
    HandlerRun(const HandlerRun&) = delete;
    HandlerRun& operator=(const HandlerRun&) = delete;
    HandlerRun& operator=(HandlerRun&&) = delete;
    ~HandlerRun() {
        if (const auto panel = panel_.Lock(); panel.Get()) panel->runningHandlers_.erase(name_);
    }

private:
    engine::WeakRef<UIPanel> panel_;
    std::string name_;
};

engine::Task<> UIPanel::RunHandler(std::string name, std::function<engine::Task<>()> body) {
    if (IsHandlerRunning(name)) {
        GameUtils::Log("[UIPanel RunHandler] " + name + " is still running; the press is ignored");
        return engine::CompletedTask();
    }
    return RunGuarded(HandlerRun(*this, std::move(name)), std::move(body));
}

// `run` is held by the frame: it marks the handler as running until the frame ends.
// Unowned: a handler may close its own panel and go on; after its wait the run touches the panel only weakly.
engine::Task<> UIPanel::RunGuarded([[maybe_unused]] HandlerRun run, std::function<engine::Task<>()> body) {
    try {
        // Named, not a temporary of the co_await: g++ 12 mishandles temporaries of a wait whose frame is destroyed.
        engine::Task<> handler = body();
        co_await std::move(handler);
    } catch (...) {
        GameUtils::ErrorHandle(engine::Error::Current());
    }
}

}  // namespace gemfall
