#pragma once
// Panels by keyboard: the arrows move a focus ring between the top panel's
// buttons that may be pressed now (in reading order: top to bottom, then left
// to right) and Enter or Space presses the one in the ring, as a click would.
// The ring hides when the mouse moves or a finger touches, and comes back on
// the next arrow.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

namespace gemfall {

class FocusRing {
public:
    static constexpr float THICKNESS = 6;  // canvas units
    static constexpr float MARGIN = 10;    // around the button
    static constexpr engine::Color COLOUR{0.55f, 0.9f, 1.0f, 1.0f};

    // Takes the ring away (its owner is going).
    void Clear() { Hide(); }

    // One frame on `panel` (none: no panel takes keys): `step` is -1, 0 or +1
    // through the buttons, `press` a press of the one in focus.
    void Update(const engine::Ref<engine::Node>& panel, int step, bool press);
    // The button in the ring, if any.
    engine::Ref<engine::Button> Focused() const { return focused.Lock(); }

    // The panel's buttons that may be pressed now, in reading order.
    static std::vector<engine::Ref<engine::Button>> Candidates(const engine::Node& panel);

private:
    void Hide();
    void Show(const engine::Ref<engine::Button>& button);

    engine::WeakRef<engine::Button> focused;
    engine::WeakRef<engine::Node> ring;
};

}  // namespace gemfall
