#pragma once
// What scripts and the browser page read off the running scene: its state as
// JSON, the buttons a tap could press and where, the board's slots on the
// screen. Failures throw ScriptError naming the command that asked.
#include <optional>
#include <vector>

#include "common/Types.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/util/Json.h"

namespace engine {
class Scene;
class Button;
}  // namespace engine

namespace gemfall {
class Game;
}

namespace gemfall::app {

class SceneProbe {
public:
    explicit SceneProbe(engine::Scene& scene) : scene_(scene) {}

    struct VisibleButton {
        engine::Ref<engine::Button> button;
        engine::Vec2 centre;  // window pixels
        bool covered = false;  // a touch at the centre would reach something above it
    };
    // Active, interactable buttons with an area on screen, in scene order.
    std::vector<VisibleButton> VisibleButtons() const;

    // The state a `dump` writes: frame, time, screen, camera fit, the open
    // panels in opening order, "player" (saved state, stars, revives, best
    // score), "buttons" (the handlers of the buttons a tap could press), and "game" once a board has slots: level,
    // score, target, input mode, saved state and "rows", bottom row first,
    // each a colour number per column or -1 for an empty slot.
    engine::Json DumpState() const;

    // Window pixel of the centre of slot (x, y) through the main camera.
    // Throws ScriptError without a board or outside it.
    engine::Vec2 SlotScreenPoint(int x, int y) const;
    // Where the tutorial's hand points while a step waits for a tap, in window
    // pixels: its slot; its button, once on screen and uncovered; else anywhere
    // on the board (the bottom-left slot's place, empty or not). None while no
    // step waits, or while its button cannot be pressed yet.
    std::optional<engine::Vec2> GuideHandPoint() const;
    // The first slot of the largest (or smallest) valid group; none when no group is left.
    std::optional<gemfall::SlotCoord> GroupSlot(const char* command, bool smallest) const;

    // The board of this scene: a Game whose slots are built.
    static engine::Ref<Game> Board();
    static engine::Ref<Game> RequireBoard(const char* command);
    // A board exists and each piece under its root rests in its slot (normal or hinting).
    static bool BoardIsIdle();

private:
    engine::Scene& scene_;
};

}  // namespace gemfall::app
