#pragma once
// Routes the pointer to the canvas buttons. Whoever owns input feeds it one
// (phase, screen position) per frame for the first touch. A touch that
// begins over a button (the hit graphic's nearest Button at or above it)
// presses it if it is interactable; ending over the same button clicks it
// (if still interactable); ending elsewhere or a cancel does not. The same
// touch also goes to the PointerHandler it began over (PointerHandler.h).
// Handlers run inside Feed.
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/input/Touch.h"

namespace engine {

class Button;
class Component;
class Graphic;

class UiEventSystem final : public SceneService {
public:
    explicit UiEventSystem(Scene& scene) : scene_(scene) {}

    // True when the interface holds this touch (it began over a raycast
    // target), so the world below must ignore it.
    bool Feed(TouchPhase phase, Vec2 screenPx);

    // The button the current touch pressed; none between touches.
    Ref<Button> PressedButton() const { return pressed_.Lock(); }
    bool HoldsPointer() const noexcept { return holds_; }

    // The nearest Button at or above the graphic's node.
    static Ref<Button> ButtonOf(const Ref<Graphic>& graphic);

private:
    void Release();
    // Down to the nearest handler over `hit`, drag and up to the one that took the down.
    void PointerDown(const Ref<Graphic>& hit, Vec2 screenPx);
    void PointerMoved(Vec2 screenPx);
    void PointerUp(Vec2 screenPx);

    Scene& scene_;
    WeakRef<Button> pressed_;
    bool holds_ = false;
    WeakRef<Component> pointerTarget_;
    Vec2 pressPosition_{};
    Vec2 lastPosition_{};
};

}  // namespace engine
