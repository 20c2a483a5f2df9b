#include "platform/ui/UiEventSystem.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasRenderer.h"

namespace engine {

Ref<Button> UiEventSystem::ButtonOf(const Ref<Graphic>& graphic) {
    if (!graphic || !graphic->NodePtr()) return nullptr;
    for (const Node* n = graphic->NodePtr(); n; n = n->ParentPtr())
        if (auto b = n->GetComponent<Button>()) return b;
    return nullptr;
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
            return holds_;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (const auto b = pressed_.Lock()) b->SetPressState(true, ButtonOf(canvases.Raycast(screenPx)) == b);
            return holds_;
        case TouchPhase::Ended: {
            const bool held = holds_;
            holds_ = false;
            const auto b = pressed_.Lock();
            Release();
            if (b && ButtonOf(canvases.Raycast(screenPx)) == b && b->IsInteractable()) b->Click();
            return held;
        }
        case TouchPhase::Cancelled: {
            const bool held = holds_;
            holds_ = false;
            Release();
            return held;
        }
    }
    return false;
}

}  // namespace engine
