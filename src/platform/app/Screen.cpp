/*
 * Keeps the display settings in one process-wide struct that Screen's static methods read and
 * write. The setters only record values; applying them to a window or frame loop is left to
 * whoever reads them.
 */
#include "platform/app/Screen.h"

#include <array>
#include <cstddef>

namespace engine {

namespace {
// These initialisers are the defaults, and Reset relies on them.
struct State {
    int width = 540;
    int height = 960;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    std::array<bool, 4> autorotate{true, true, true, true};  // by orientation, AutoRotation excluded
    bool multiTouch = true;
    int targetFps = 60;
    bool targetFpsExplicit = false;
};

State g_state;

// Array index of an orientation, or -1 for AutoRotation, whose enum value 4 lies one past the
// array. The fixed orientations must stay first in the enum.
int Slot(ScreenOrientation o) noexcept {
    return o == ScreenOrientation::AutoRotation ? -1 : static_cast<int>(o);
}
}  // namespace

int Screen::Width() noexcept {
    return g_state.width;
}
int Screen::Height() noexcept {
    return g_state.height;
}

void Screen::SetSize(int width, int height) noexcept {
    // Both sides change or neither does, and the height stays above zero, so Aspect can divide by
    // it.
    if (width <= 0 || height <= 0) return;
    g_state.width = width;
    g_state.height = height;
}

float Screen::Aspect() noexcept {
    return static_cast<float>(g_state.width) / static_cast<float>(g_state.height);
}

ScreenOrientation Screen::Orientation() noexcept {
    return g_state.orientation;
}
void Screen::SetOrientation(ScreenOrientation o) noexcept {
    g_state.orientation = o;
}

bool Screen::AutorotateTo(ScreenOrientation o) noexcept {
    const int i = Slot(o);
    return i >= 0 && g_state.autorotate[static_cast<std::size_t>(i)];
}

void Screen::SetAutorotateTo(ScreenOrientation o, bool allowed) noexcept {
    if (const int i = Slot(o); i >= 0) g_state.autorotate[static_cast<std::size_t>(i)] = allowed;
}

bool Screen::MultiTouchEnabled() noexcept {
    return g_state.multiTouch;
}
void Screen::SetMultiTouchEnabled(bool on) noexcept {
    g_state.multiTouch = on;
}

int Screen::TargetFrameRate() noexcept {
    return g_state.targetFps;
}
void Screen::SetTargetFrameRate(int fps) noexcept {
    g_state.targetFps = fps;
    // Set even when the rate is unchanged: after an explicit 60, a scene's default of 30 leaves 60
    // in place.
    g_state.targetFpsExplicit = true;
}
void Screen::SetDefaultTargetFrameRate(int fps) noexcept {
    if (!g_state.targetFpsExplicit) g_state.targetFps = fps;
}

void Screen::Reset() noexcept {
    // This clears targetFpsExplicit too, so scene defaults count again.
    g_state = State{};
}

}  // namespace engine
