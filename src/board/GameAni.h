#pragma once
// The board's enter and exit sweeps: the pieces fade in (or out) in waves that
// spread over the sibling Game's slots from a side, a corner or the centre,
// each wave starting sooner after the last. The per-piece motion is the piece's
// own timeline; this component only decides who plays it when.
#include <vector>

#include "board/BubbleSlot.h"
#include "common/Types.h"
#include "platform/async/Task.h"
#include "platform/content/ComponentType.h"
#include "platform/core/SingleInstance.h"
#include "services/StdCallback.h"

namespace gemfall {

class Game;

class GameAni : public engine::SingleInstance<GameAni> {
    GEMFALL_COMPONENT(GameAni, engine::Component)
public:
    static constexpr const char* ENTER_CLIP = "BubbleEnterFadeIn";
    static constexpr const char* EXIT_CLIP = "BubbleExitFadeOut";

    float enterAniFadeInTimeGap = 0.5f;     // seconds between the first wave and the second
    float enterAniFadeInTimeGapMin = 0.1f;  // the gap reached after the direction's step count; not a floor

    // Slots of one wave, empty ones included (they carry the wave on), and its
    // start in seconds from the sweep's start; negative means at once.
    struct Wave {
        std::vector<BubbleSlotPtr> slots;
        float start = 0;
    };
    struct Sweep {
        std::vector<Wave> waves;
        float end = 0;  // the last wave's start plus its gap; the clip's length is not included
    };

    // The waves over `game`'s slots for `dir`, in order. No waves for a
    // direction outside the nine (NONE) or a board without slots.
    Sweep PlanSweep(const Game& game, Dir dir) const;

    // Hides every piece, then reveals them wave by wave playing ENTER_CLIP.
    // `callback` gets (none, 0) once the last clip has had time to end, or
    // (error, SYSTEM_ERROR); exactly once. NONE: (none, 0) at once, nothing
    // hidden. The waves and the callback run on the tween clock and end
    // quietly (the callback dropped) if this node is destroyed first.
    void EnterFadeIn(Dir dir, StdCallback callback);
    // Plays EXIT_CLIP wave by wave (showing each piece first); completes in a
    // later frame once the sweep has had time to end, in real time. Fails
    // when the sweep cannot be scheduled; NONE completes at once.
    engine::Task<> ExitFadeOut(Dir dir);
    // Deactivates every piece's node; the slots keep them.
    void HideAllBubble();

private:
    const Game& RequireGame() const;
    // The clip's length on the board's piece template; throws when the template has no player.
    static float ClipLength(const Game& game, const char* clip);
    // Starts the waves' sequences; returns when the sweep is over, clip included.
    float ScheduleSweep(const Game& game, Dir dir, const char* clip, float clipLength);
};

}  // namespace gemfall
