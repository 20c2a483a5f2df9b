/*
 * Chooses the window to open from the options and the saved state, and writes that state back
 * after a fullscreen switch or when the caller asks.
 */
#include "app/WindowKeeper.h"

#include <string>

#include "platform/app/WindowState.h"
#include "platform/util/Log.h"

namespace gemfall::app {

engine::WindowOptions WindowKeeper::WindowToOpen(const Options& options) const {
    engine::WindowOptions w;
    w.size = {options.windowWidth, options.windowHeight};
    // A given size skips the file altogether, so the saved position and fullscreen flag are not
    // used either.
    if (options.windowSizeGiven) return w;
    std::string warning;
    const auto saved = engine::WindowState::Load(file_, &warning);
    if (!warning.empty()) engine::log::Warning(warning);
    if (!saved) return w;
    w.size = {saved->width, saved->height};
    w.x = saved->x;
    w.y = saved->y;
    w.fullscreen = saved->fullscreen;
    return w;
}

bool WindowKeeper::HandleKey(const SDL_Event& event, engine::SdlRenderDevice& device) const {
    // A held key sends repeats, which would flip fullscreen back and forth.
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return false;
    const SDL_Keycode key = event.key.keysym.sym;
    const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
    if (key != SDLK_F11 && !(alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) return false;
    device.ToggleFullscreen();
    Save(device);
    return true;
}

void WindowKeeper::Save(engine::SdlRenderDevice& device) const {
    if (!device.HasWindow()) return;
    // Covers both reading the window's state and writing the file.
    try {
        device.CurrentWindowState().Save(file_);
    } catch (const std::exception& e) {
        engine::log::Warning(std::string("the window's place is not kept: ") + e.what());
    }
}

}  // namespace gemfall::app
