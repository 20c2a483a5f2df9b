#pragma once
// Panels by keyboard: the arrows move a focus ring between the top panel's
// buttons that may be pressed now (in reading order: top to bottom, then left
// to right) and Enter or Space presses the one in the ring, as a click would.
// The ring hides when the mouse moves or a finger touches, and comes back on
// the next arrow.
//
// The ring follows the button's outline: a circle around a round button (a
// near-square one drawn by a whole, unsliced picture: every round button's
// base is a circle), a rounded rectangle around any other. It is a light band
// between two dark ones (Sprites/UI/focus_ring*.png, tools/gen_ui.py), so it
// reads on light and dark backgrounds alike, and is drawn over the button's
// own picture but under its captions and icons.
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
    // How far the ring's outer edge lies outside the button, in canvas units:
    // the pictures' 15-unit band 6 units off the button's edge.
    static constexpr float OUTSET = 21;
    // The light band's tint.
    static constexpr engine::Color COLOUR{0.45f, 0.9f, 1.0f, 1.0f};
    static constexpr const char* ROUND_SPRITE = "Sprites/UI/focus_ring_round";
    static constexpr const char* RECT_SPRITE = "Sprites/UI/focus_ring";

    enum class Shape { Round, Rect };
    // The outline the ring takes around `button`.
    static Shape ShapeOf(const engine::Button& button);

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
