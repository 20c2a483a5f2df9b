#pragma once
// A clickable control. UiEventSystem presses it when a touch begins over it
// (over its node or anything below) and clicks it when that touch ends over
// it again. A button that is not interactable still catches the touch (the
// board below does not see it) but neither presses nor clicks.
//
// While pressed, the button's subtree is drawn scaled by pressedScale about
// its pivot and its target graphic tinted by pressedTint; node transforms are
// left alone, so tweens on them keep working. While it cannot be pressed, its
// subtree is drawn grey and without highlight bands (the canvas's disabled
// look, one for every button), and its target graphic tinted by disabledTint.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/ui/ButtonBinding.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Button : public Component {
    GEMFALL_COMPONENT(Button, Component)
public:
    bool interactable = true;
    // Handlers bound in the prefab, called in order on a click.
    std::vector<ButtonBinding> onClick;
    float pressedScale = 0.92f;
    Color pressedTint{0.8f, 0.8f, 0.8f, 1};
    // Over the disabled look, on the target graphic alone: a darker face keeps the grey caption legible.
    Color disabledTint{0.62f, 0.62f, 0.62f, 1};
    // The graphic the tints go to; none means the Graphic on the button's own node.
    Ref<Graphic> targetGraphic;

    bool Interactable() const noexcept { return interactable; }
    void SetInteractable(bool on) noexcept { interactable = on; }
    // Interactable, enabled, alive, and no canvas group at or above it turns interaction off.
    bool IsInteractable() const;
    // Drawn in the disabled look: an enabled, live button that is not interactable.
    bool ShowsDisabled() const { return Enabled() && IsAlive() && !IsInteractable(); }

    using ListenerId = std::uint64_t;
    ListenerId AddListener(std::function<void()> listener);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners();

    // Calls the bound handlers, then the listeners, whether interactable or
    // not (the event system checks that). A handler that throws is logged and
    // the others still run.
    void Click();
    // The method names of the bound handlers, in order.
    std::vector<std::string> HandlerNames() const;
    // The bound handlers' labels, in order: the name with its fixed arguments ("OnClickColor 2").
    std::vector<std::string> HandlerLabels() const;
    // A bound handler of that name, or of that label.
    bool HasHandler(std::string_view method) const;
    // The first button under `root` (depth-first, itself included, active
    // nodes only) bound to `method` (a name or a label); none when there is none.
    static Ref<Button> FindByHandler(const Node& root, std::string_view method);

    // --- pointer state, kept by UiEventSystem ---
    bool IsPressed() const noexcept { return pressed_; }
    // `inside`: the touch is over the button now (the pressed look shows only then).
    void SetPressState(bool pressed, bool inside);
    // The scale its subtree is drawn with now.
    float VisualScale() const noexcept { return pressed_ && inside_ ? pressedScale : 1.0f; }
    // Gives the target graphic the tint for the current state; the canvas calls it before drawing.
    void RefreshLook();

private:
    Ref<Graphic> Target() const;

    struct Listener {
        ListenerId id;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    ListenerId nextListener_ = 1;
    bool pressed_ = false;
    bool inside_ = false;
};

}  // namespace engine
