#pragma once
// The touch of the current frame, from SDL mouse and finger events or from
// scripted injections. Multi-touch is off: while one pointer is down, every
// other pointer is ignored until it lifts. Each phase change (began, ended,
// cancelled) is seen for one whole frame, even when the events behind a tap
// arrived between two frames; an ended or cancelled touch is gone the frame
// after. Main thread only.
#include <optional>
#include <stdexcept>

#include "platform/core/Math.h"
#include "platform/input/Touch.h"

union SDL_Event;

namespace engine {

class Scene;

class Input {
public:
    Input() = delete;

    // Takes left-button mouse events, finger events and window focus loss
    // (which cancels the touch); ignores everything else. Mouse events that
    // SDL synthesises from fingers are ignored, so a finger counts once.
    static void HandleEvent(const SDL_Event& event);
    // A scripted pointer's event at `position` (pixels, origin top left).
    // Stationary adds nothing: a held touch is stationary unless it moves.
    static void Inject(TouchPhase phase, Vec2 position);

    // Moves to the next frame: applies the events fed since the last call.
    static void BeginFrame();
    // Runs BeginFrame in `scene`'s Early phase for the scene's lifetime; a
    // second call for the same scene does nothing.
    static void AttachTo(Scene& scene);

    // 0 or 1.
    static int TouchCount();
    // Throws std::out_of_range unless 0 <= index < TouchCount().
    static Touch GetTouch(int index);

    // Where a mouse pointer is over the window (pixels), pressed or not: the
    // last mouse position seen; none before any, after the pointer left the
    // window, and after a finger touched the screen (a touch screen has no
    // pointer to follow). A scripted hover sets it.
    static std::optional<Vec2> HoverPosition();
    // The mouse moved since the frame before: the keyboard's cursor and focus
    // ring step aside for it.
    static bool PointerMoved();
    static void InjectHover(std::optional<Vec2> position);

    // Forgets the touch, the pointer held down, the hover and every pending event.
    static void Reset();
};

}  // namespace engine
