#pragma once
// Play by keyboard: the arrows move a cursor over the board's slots and Enter
// or Space taps the slot under it, through the same input path as a touch (a
// press one frame, the release the next). The cursor shows on the first key
// and hides again when the mouse moves or a finger touches; it answers only
// while the game is the top panel, so a key never presses a button of a panel
// that happens to lie over the cursor's slot.
#include <optional>

#include "common/Types.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class Node;
}

namespace gemfall {

class BoardCursor : public engine::Component {
    GEMFALL_COMPONENT(BoardCursor, engine::Component)
public:
    static constexpr int CURSOR_ORDER = 107;

    bool Shown() const noexcept { return shown; }
    SlotCoord At() const noexcept { return at; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    bool GameIsOnTop() const;
    void Move(int dx, int dy);
    void Place();
    std::optional<engine::Vec2> SlotScreenPoint() const;

    engine::Ref<engine::Node> marker;
    SlotCoord at{-1, -1};
    bool shown = false;
    // A press injected last frame, released this one.
    std::optional<engine::Vec2> pressedAt;
};

}  // namespace gemfall
