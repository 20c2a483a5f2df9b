#pragma once
// Key presses of the current frame, from SDL keyboard and game controller
// events (the d-pad as the arrows, A as Enter, B and Start as Escape) or from
// scripted injections. A press is seen for one whole frame, the frame after it arrived;
// a held key's auto-repeat is not a new press. Main thread only.
#include <string_view>

union SDL_Event;

namespace engine {

class Scene;

enum class Key {
    // Escape on a keyboard, the back button of a phone.
    Back,
    // F3: shows or hides the frame-time overlay.
    FrameTimes,
    // The arrows (or a keypad's 8, 2, 4, 6): move the board's cursor.
    Up,
    Down,
    Left,
    Right,
    // Enter or Space: a tap where the cursor is.
    Press,
    // M and S: music and sound effects on or off.
    Music,
    Sound,
};

class Keys {
public:
    Keys() = delete;

    // Takes key-down events of the keys above; ignores everything else.
    static void HandleEvent(const SDL_Event& event);
    // A scripted press.
    static void Inject(Key key);

    // Moves to the next frame: the presses fed since the last call become this frame's.
    static void BeginFrame();
    // Runs BeginFrame in `scene`'s Early phase for the scene's lifetime; a
    // second call for the same scene does nothing.
    static void AttachTo(Scene& scene);

    // Whether `key` was pressed for this frame.
    static bool WasPressed(Key key);
    // Whether any key was pressed for this frame.
    static bool AnyPressed();

    // Forgets every press, seen or pending.
    static void Reset();

    // "escape" (Back), "f3", "up", "down", "left", "right", "enter" or
    // "space" (Press), "m", "s"; false for a name it does not know.
    static bool FromName(std::string_view name, Key& out);
};

}  // namespace engine
