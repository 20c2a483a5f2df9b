#pragma once
// The game in a window: the device, its redraw filter, sound, controllers,
// the native bridge and the main scene, for as long as the window is open.
// The desktop loop (GameApp) and the browser's frame callback both drive it
// one frame at a time; it owns everything either needs between frames.
#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/FpsOverlay.h"
#include "app/WindowKeeper.h"
#include "platform/core/Object.h"

namespace engine {
class Scene;
class SdlRenderDevice;
class RedrawFilter;
}  // namespace engine

namespace gemfall::app {

enum class WindowHost {
    Desktop,  // a window of its own, kept between runs (window.json)
    Browser,  // the page's canvas, sized by the page
};

class WindowSession {
public:
    // Opens the window and builds the scene; null, with the reason on
    // standard error and `status` set, when that fails.
    static std::unique_ptr<WindowSession> Open(const Options& options, WindowHost host, int& status);
    // Saves the window's state (desktop) and hands the services back.
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // Handles the events waiting and runs one frame; false once the player has quit.
    bool Step();
    // An event that arrived while the loop waited between frames.
    void Handle(const SDL_Event& event);
    bool Running() const noexcept { return running_; }
    // The picture has stood still for a while (GameApp::IDLE_AFTER_FRAMES).
    bool Idle() const;
    engine::Scene& Scene() noexcept { return *scene_; }

private:
    struct Key {};

public:
    WindowSession(Key, const Options& options, WindowHost host);

private:
    bool Build(int& status);

    Options options_;
    WindowHost host_;
    std::optional<WindowKeeper> keeper_;
    std::unique_ptr<engine::SdlRenderDevice> device_;
    std::unique_ptr<engine::RedrawFilter> screen_;
    std::unique_ptr<engine::Scene> scene_;
    engine::Ref<FpsOverlay> overlay_;
    std::chrono::steady_clock::time_point began_;
    bool running_ = true;
};

}  // namespace gemfall::app
