/*
 * Queues pointer events as they arrive and plays them back, frame by frame, as one touch.
 * HandleEvent converts SDL positions to pixels and, like Inject, passes them to Feed, which admits
 * one pointer at a time. BeginFrame takes from that queue until a phase closes the frame;
 * TouchCount, GetTouch and PointerMoved report what it left, while HoverPosition changes as events
 * arrive. All share one process-wide state, so BeginFrame must run once per frame, before the
 * readers.
 */
#include "platform/input/Input.h"

#include <SDL.h>

#include <deque>
#include <optional>
#include <string>

#include "platform/app/Screen.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {

// Who produced an event: the mouse, one finger of one touch device, or a script.
struct Pointer {
    enum class Kind { None, Mouse, Finger, Script };
    Kind kind = Kind::None;
    SDL_TouchID device = 0;
    SDL_FingerID finger = 0;
    // Two fingers with the same id on different devices are different pointers; Mouse and Script
    // leave both ids at 0 and compare by kind.
    bool operator==(const Pointer&) const = default;
};

enum class EventKind { Down, Move, Up, Cancel };

struct PendingEvent {
    EventKind kind;
    Vec2 position;
};

struct InputState {
    Pointer held;  // the pointer down as of the last event fed, not of the frame
    Vec2 heldPosition;
    std::deque<PendingEvent> pending;
    std::optional<Touch> touch;
    std::optional<Vec2> hover;
    std::optional<Vec2> frameHover;  // the hover as the current frame began
    bool hoverMoved = false;
};

InputState& State() {
    static InputState state;
    return state;
}

// Checks the pointer held after the last queued event, as the frame's touch may lag behind. A Down
// needs nothing held and the rest need their own pointer, so each queued Down gets at most one Up
// or Cancel before the next Down.
void Feed(const Pointer& from, EventKind kind, Vec2 position) {
    InputState& s = State();
    if (kind == EventKind::Down) {
        if (s.held.kind != Pointer::Kind::None) return;
        s.held = from;
    } else {
        if (s.held.kind == Pointer::Kind::None || !(s.held == from)) return;
        // Let go at once, so another pointer's Down can queue up before this Up is shown.
        if (kind != EventKind::Move) s.held = {};
    }
    s.heldPosition = position;
    s.pending.push_back({kind, position});
}

// Cancels whichever pointer is held, scripted ones too; its real Up then finds nothing held and
// Feed drops it.
void CancelHeld() {
    InputState& s = State();
    if (s.held.kind == Pointer::Kind::None) return;
    s.pending.push_back({EventKind::Cancel, s.heldPosition});
    s.held = {};
}

// Null when the id finds no window and none has focus; callers have their own fallback.
SDL_Window* WindowOf(Uint32 windowId) {
    if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) return w;
    // Some touch screens report no window; the focused one is where the finger is.
    if (SDL_Window* w = SDL_GetMouseFocus()) return w;
    return SDL_GetKeyboardFocus();
}

// Mouse coordinates are in window points; on a high-density display the
// pixels are more.
Vec2 MousePixels(Uint32 windowId, int x, int y) {
    Vec2 scale{1, 1};
    if (SDL_Window* w = WindowOf(windowId)) {
        int pw = 0, ph = 0, ww = 0, wh = 0;
        SDL_GetWindowSizeInPixels(w, &pw, &ph);
        SDL_GetWindowSize(w, &ww, &wh);
        // A zero size leaves the scale at 1. A window 800 points and 1600 pixels wide scales by 2,
        // so x 100 becomes 200.
        if (ww > 0 && wh > 0 && pw > 0 && ph > 0)
            scale = {static_cast<float>(pw) / static_cast<float>(ww), static_cast<float>(ph) / static_cast<float>(wh)};
    }
    return {static_cast<float>(x) * scale.x, static_cast<float>(y) * scale.y};
}

// Finger coordinates are normalised to the window; without one, to the screen.
Vec2 FingerPixels(const SDL_TouchFingerEvent& e) {
    int pw = 0, ph = 0;
    if (SDL_Window* w = WindowOf(e.windowID)) SDL_GetWindowSizeInPixels(w, &pw, &ph);
    // Zero when no window was found or it has no size. At 1000 by 800, (0.5, 0.25) becomes (500,
    // 200).
    if (pw <= 0 || ph <= 0) {
        pw = Screen::Width();
        ph = Screen::Height();
    }
    return {e.x * static_cast<float>(pw), e.y * static_cast<float>(ph)};
}

class InputFrameHook final : public SceneService {
public:
    explicit InputFrameHook(Scene& scene) : scene_(scene) {
        hook_ = scene_.AddHook(FramePhase::Early, [] { Input::BeginFrame(); });
    }
    ~InputFrameHook() override { scene_.RemoveHook(hook_); }

private:
    Scene& scene_;
    Scene::HookId hook_ = 0;
};

}  // namespace

void Input::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID) return;
            State().hover = MousePixels(b.windowID, b.x, b.y);
            if (b.button != SDL_BUTTON_LEFT) return;
            Feed({Pointer::Kind::Mouse}, event.type == SDL_MOUSEBUTTONDOWN ? EventKind::Down : EventKind::Up,
                 MousePixels(b.windowID, b.x, b.y));
            return;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            if (m.which == SDL_TOUCH_MOUSEID) return;
            State().hover = MousePixels(m.windowID, m.x, m.y);
            Feed({Pointer::Kind::Mouse}, EventKind::Move, MousePixels(m.windowID, m.x, m.y));
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            // Cleared even if Feed then ignores the finger because another pointer is down.
            State().hover.reset();
            const EventKind kind = event.type == SDL_FINGERDOWN ? EventKind::Down
                                   : event.type == SDL_FINGERUP ? EventKind::Up
                                                                : EventKind::Move;
            Feed({Pointer::Kind::Finger, f.touchId, f.fingerId}, kind, FingerPixels(f));
            return;
        }
        case SDL_WINDOWEVENT:
            // The Up may never arrive once focus is gone, and a pointer left held would shut out
            // every other.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelHeld();
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) State().hover.reset();
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            CancelHeld();
            return;
        default:
            return;
    }
}

std::optional<Vec2> Input::HoverPosition() {
    return State().hover;
}

bool Input::PointerMoved() {
    return State().hoverMoved;
}

void Input::InjectHover(std::optional<Vec2> position) {
    State().hover = position;
}

// Obeys Feed like real input: Began is dropped while the mouse or a finger is down, and Cancelled
// cannot end their touch.
void Input::Inject(TouchPhase phase, Vec2 position) {
    const Pointer script{Pointer::Kind::Script};
    switch (phase) {
        case TouchPhase::Began:
            Feed(script, EventKind::Down, position);
            return;
        case TouchPhase::Moved:
            Feed(script, EventKind::Move, position);
            return;
        case TouchPhase::Ended:
            Feed(script, EventKind::Up, position);
            return;
        case TouchPhase::Cancelled:
            Feed(script, EventKind::Cancel, position);
            return;
        case TouchPhase::Stationary:
            return;
    }
}

void Input::BeginFrame() {
    InputState& s = State();
    // Compares with the hover at the previous call: the first position seen counts as a move;
    // losing the hover does not, nor does going away and back between two calls.
    s.hoverMoved = s.hover && s.hover != s.frameHover;
    s.frameHover = s.hover;
    if (s.touch) {
        if (s.touch->phase == TouchPhase::Ended || s.touch->phase == TouchPhase::Cancelled)
            s.touch.reset();
        else
            s.touch->phase = TouchPhase::Stationary;
    }
    // Moves merge into one; a began, ended or cancelled phase closes the frame
    // and leaves later events to the next ones.
    while (!s.pending.empty()) {
        // Down at (10, 10), Move to (12, 10) and Up, all queued together, take two frames. The
        // first stops at Began; in the second Moved does not close the frame, so the Up follows at
        // once and gives Ended at (12, 10).
        if (s.touch && s.touch->phase != TouchPhase::Stationary && s.touch->phase != TouchPhase::Moved) break;
        const PendingEvent e = s.pending.front();
        s.pending.pop_front();
        switch (e.kind) {
            case EventKind::Down:
                s.touch = Touch{TouchPhase::Began, e.position, 0};
                break;
            case EventKind::Move:
                if (s.touch && !(s.touch->position == e.position)) {
                    s.touch->position = e.position;
                    s.touch->phase = TouchPhase::Moved;
                }
                break;
            case EventKind::Up:
            case EventKind::Cancel:
                if (s.touch) {
                    s.touch->position = e.position;
                    s.touch->phase = e.kind == EventKind::Up ? TouchPhase::Ended : TouchPhase::Cancelled;
                }
                break;
        }
    }
}

void Input::AttachTo(Scene& scene) {
    scene.Service<InputFrameHook>();
}

int Input::TouchCount() {
    return State().touch ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    const InputState& s = State();
    if (index != 0 || !s.touch) throw std::out_of_range("no touch " + std::to_string(index));
    return *s.touch;
}

void Input::Reset() {
    // Clears held too, so a button still down counts for nothing until it is pressed again.
    State() = InputState{};
}

}  // namespace engine
