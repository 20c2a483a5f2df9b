#include "platform/ui/UiEventSystem.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

// Stops at the nearest button even if it is not interactable, so such a button shields the ones
// above it.
Ref<Button> UiEventSystem::ButtonOf(const Ref<Graphic>& graphic) {
    if (!graphic || !graphic->NodePtr()) return nullptr;
    for (const Node* n = graphic->NodePtr(); n; n = n->ParentPtr())
        if (auto b = n->GetComponent<Button>()) return b;
    return nullptr;
}

namespace {
// Checked again for each event, so a handler disabled during the touch is passed over.
PointerHandler* HandlerOf(const Ref<Component>& c) {
    return c && c->Enabled() && c->IsAwake() ? As<PointerHandler>(c.Get()) : nullptr;
}
}  // namespace

void UiEventSystem::PointerDown(const Ref<Graphic>& hit, Vec2 screenPx) {
    pointerTarget_ = nullptr;
    pressPosition_ = lastPosition_ = screenPx;
    if (!hit) return;
    for (Node* n = hit->NodePtr(); n; n = n->ParentPtr())
        for (const auto& c : n->Components())
            if (auto* h = HandlerOf(c)) {
                pointerTarget_ = c;
                // A handler may destroy its own node, and with it the list `c` is in.
                const Ref<Component> keep = c;  // NOLINT(performance-unnecessary-copy-initialization)
                h->OnPointerDown({keep->GetNode(), screenPx, screenPx, {}});
                return;
            }
}

void UiEventSystem::PointerMoved(Vec2 screenPx) {
    const Ref<Component> target = pointerTarget_.Lock();
    auto* h = HandlerOf(target);
    // A resting finger sends no drag, so each drag carries a real movement since the last reported
    // position.
    if (!h || (screenPx.x == lastPosition_.x && screenPx.y == lastPosition_.y)) return;
    const Vec2 delta{screenPx.x - lastPosition_.x, screenPx.y - lastPosition_.y};
    lastPosition_ = screenPx;
    h->OnPointerDrag({target->GetNode(), screenPx, pressPosition_, delta});
}

void UiEventSystem::PointerUp(Vec2 screenPx) {
    const Ref<Component> target = pointerTarget_.Lock();
    // Cleared before the handler runs, so the touch is already over for anything it calls. The
    // delta passed on covers movement not yet reported as a drag.
    pointerTarget_ = nullptr;
    if (auto* h = HandlerOf(target))
        h->OnPointerUp({target->GetNode(), screenPx, pressPosition_,
                        {screenPx.x - lastPosition_.x, screenPx.y - lastPosition_.y}});
}

void UiEventSystem::Release() {
    if (const auto b = pressed_.Lock()) b->SetPressState(false, false);
    pressed_ = nullptr;
}

bool UiEventSystem::Feed(TouchPhase phase, Vec2 screenPx) {
    auto& canvases = scene_.Service<CanvasRenderer>();
    switch (phase) {
        case TouchPhase::Began: {
            Release();  // a touch whose end never came
            const auto hit = canvases.Raycast(screenPx);
            holds_ = static_cast<bool>(hit);
            if (const auto b = ButtonOf(hit); b && b->IsInteractable()) {
                b->SetPressState(true, true);
                pressed_ = b;
            }
            PointerDown(hit, screenPx);
            return holds_;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // Sliding off keeps the button pressed but no longer hovered; sliding back restores
            // it, so the touch can still click.
            if (const auto b = pressed_.Lock()) b->SetPressState(true, ButtonOf(canvases.Raycast(screenPx)) == b);
            PointerMoved(screenPx);
            return holds_;
        case TouchPhase::Ended: {
            const bool held = holds_;
            holds_ = false;
            // Taken before Release clears it. The press is undone before Click, so click code sees
            // no pressed button and no held pointer; the handler's up follows last.
            const auto b = pressed_.Lock();
            Release();
            if (b && ButtonOf(canvases.Raycast(screenPx)) == b && b->IsInteractable()) b->Click();
            PointerUp(screenPx);
            return held;
        }
        case TouchPhase::Cancelled: {
            const bool held = holds_;
            holds_ = false;
            Release();
            pointerTarget_ = nullptr;
            return held;
        }
    }
    return false;
}

}  // namespace engine
