#pragma once
// The desktop window between runs and while it runs: it opens where and as it
// was left (size, position, fullscreen, from "window.json" in the data
// directory) unless --window names a size, F11 or Alt+Enter switches
// fullscreen, and its state is saved when it changes and when the game ends.
#include <SDL.h>

#include <filesystem>

#include "app/CommandLine.h"
#include "platform/render/SdlRenderDevice.h"

namespace gemfall::app {

class WindowKeeper {
public:
    explicit WindowKeeper(std::filesystem::path file) : file_(std::move(file)) {}

    // The window to open: the saved one, or the options' size when --window
    // was given or nothing usable was saved (a damaged file is reported).
    engine::WindowOptions WindowToOpen(const Options& options) const;
    // Handles the fullscreen keys; true when the event was one.
    bool HandleKey(const SDL_Event& event, engine::SdlRenderDevice& device) const;
    // Writes the window's state; a failure is reported, not thrown.
    void Save(engine::SdlRenderDevice& device) const;

    const std::filesystem::path& File() const noexcept { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace gemfall::app
