#pragma once
// The visible piece in one board slot: its colour, its state, its own fall and
// sideways motion, and the clips it plays on its animation player. The board
// decides; the piece carries out each decision and reports when it is done.
#include <functional>
#include <memory>
#include <vector>

#include "common/Types.h"
#include "platform/async/Task.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Sprite.h"
#include "services/StdCallback.h"

namespace engine {
class SpriteRenderer;
class Sequence;
}  // namespace engine

namespace gemfall {

class EffectFrag;
class PieceHolder;
class AniComponent;

class Bubble : public engine::Component {
    GEMFALL_COMPONENT(Bubble, engine::Component)
public:
    std::vector<engine::SpritePtr> spriteRes;  // piece picture per colour, indexed by BubbleType
    engine::Ref<engine::SpriteRenderer> displaySpr;  // the visible piece; its sort order is the piece's
    engine::Ref<engine::SpriteRenderer> replaceSpr;  // the old colour while the recolour clip plays
    engine::Ref<engine::Node> whiteSpr;              // white overlay of the clips
    engine::Ref<EffectFrag> effectFrag;              // the child "EffectFrag"
    engine::Ref<engine::Node> effectExplode;
    engine::Ref<engine::Node> fragSpr;
    engine::Ref<engine::Node> flagEliminateSpr;  // debug state markers
    engine::Ref<engine::Node> flagHangingSpr;
    engine::Ref<engine::Node> flagDropSpr;
    engine::Ref<engine::Node> flagMergeSpr;
    engine::Ref<engine::Node> blocker;  // tutorial overlay

    float dropAcceleration = 1.0f;   // local units / s²
    float dropJumpHeight = 0.2f;     // local units
    float dropJumpTime = 0.1f;       // seconds per half of the bounce
    float mergeAcceleration = 1.0f;  // local units / s²
    float mergeJumpOffset = 0.2f;    // local units, overshoot to the right
    float mergeJumpTime = 0.1f;      // seconds per half of the bounce
    bool showFlag = true;            // show the debug state markers

    // --- colour, state, slot ---
    BubbleType GetBubbleType() const noexcept { return bubbleType; }
    // Changes no sprite; LoadBubble does.
    void SetBubbleType(BubbleType type) noexcept;
    // Sets the colour and, unless NONE, shows that colour's sprite.
    void LoadBubble(BubbleType type);

    BubbleState State() const noexcept { return bubbleState; }
    // Stores the state and shows its debug marker (when showFlag); leaving ELIMINATE early is logged.
    void UpdateBubbleState(BubbleState state);

    // What holds the piece (its slot, held weakly); none until placed, or once the holder is gone.
    std::shared_ptr<PieceHolder> Holder() const noexcept { return holder.lock(); }
    // Called by the holder when the piece is placed in it; `coord` is the slot's, copied now.
    void SetHolder(std::weak_ptr<PieceHolder> newHolder, SlotCoord coord) noexcept {
        holder = std::move(newHolder);
        slotCoord = coord;
    }
    SlotCoord GetSlotCoord() const noexcept { return slotCoord; }
    // Sort order of displaySpr's renderer.
    void SetOrderInLayer(int order);

    // 1-based place in the scoring group; -1 = none.
    int ScoreGroupIdx() const noexcept { return scoreGroupIdx; }
    void SetScoreGroupIdx(int idx) noexcept { scoreGroupIdx = idx; }

    bool IsBlocker() const noexcept { return isBlocker; }
    // Marks the piece as not tappable and shows or hides the overlay.
    void SetBlocker(bool active);

    // --- timed operations; callbacks may be empty and are called at most once ---
    // Ignored (no callback ever) while already ELIMINATE. Waits `delay` game seconds, plays the
    // elimination clip, then NORMAL and callback(none, 0).
    void Eliminate(float delay, StdCallback callback);
    // Failed-tap shake; NORMAL again when the clip ends.
    void InputFailEliminate();
    // End-of-level removal: blink, burst, then the piece's node is destroyed and the task completes.
    engine::Task<> EndEliminate(bool isFirstBubble);
    // Completes when the blink clip ends.
    engine::Task<> BlinkAni();
    // Falls straight down to `position` (board-root local), optionally bouncing; supersedes a running drop,
    // whose callback is then never called. callback(none, 0) on arrival or after the bounce.
    void Drop(engine::Vec3 position, bool jump, StdCallback callback);
    // As Drop, moving left to `position`.
    void Merge(engine::Vec3 position, bool jump, StdCallback callback);
    // Marks the piece to fall later; the callback is not used.
    void Hang(const StdCallback& callback);
    // Only from NORMAL: plays the hint clip, then NORMAL and callback(none, 0).
    void Hint(StdCallback callback);
    // Only in HINT: stops the clip without failing it; NORMAL afterwards.
    void StopHint();
    // Recolours with the recolour clip; the colour changes within the call. Same colour: callback at once,
    // state untouched.
    void Replace(BubbleType type, StdCallback callback);
    // Chosen as brush target: loops the wait clip.
    void WaitBrush();
    void StopWaitBrush();

    // Restores the resting look after an interrupted clip; state, colour, blocker flag and motion stay.
    void Reset();
    // Called by the elimination clip when the points appear: shows the pop-up unless ScoreGroupIdx is -1.
    void OnAddScore();

    // Idle in its slot: NORMAL or showing the hint, and no drop or merge under way.
    bool IsAtRest() const noexcept {
        return (bubbleState == BubbleState::NORMAL || bubbleState == BubbleState::HINT) && !drop.active &&
               !merge.active;
    }
    // Whether a drop / merge is still under way (free fall or bounce).
    bool IsDropping() const noexcept { return drop.active; }
    bool IsMerging() const noexcept { return merge.active; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    // One axis-bound motion: free fall towards the target, then an optional two-step bounce.
    struct Motion {
        bool active = false;  // isDrop / isMerge
        bool moving = false;  // free-fall phase running
        bool jump = false;    // a bounce follows arrival
        float timer = 0;
        engine::Vec2 start{};
        engine::Vec2 target{};
        std::shared_ptr<engine::Sequence> tween;
        StdCallback callback;
    };
    enum class Axis { Vertical, Horizontal };

    void StartMotion(Motion& m, BubbleState state, engine::Vec3 position, bool jump, StdCallback callback);
    void StepMotion(Motion& m, Axis axis, float acceleration, engine::Vec3 bounceOffset, float halfTime);
    void FinishMotion(Motion& m);
    engine::Ref<AniComponent> Player() const;
    // Plays `clip` on the player and completes when its run ends (at once when missing).
    engine::Task<> PlayClip(const char* clip);
    engine::Task<> RunEliminate(float delay, StdCallback callback);
    engine::Task<> RunInputFail();
    engine::Task<> RunHint(StdCallback callback);
    engine::Task<> RunReplace(StdCallback callback);
    // The end of a shake, hint or recolour clip: NORMAL, unless a drop or merge is under way.
    void EndClipState();
    // Stops the hint's or the brush wait's clip and puts back what it moves; the state is the caller's.
    void StopLoopLook();

    BubbleType bubbleType = BubbleType::NONE;
    BubbleState bubbleState = BubbleState::NORMAL;
    std::weak_ptr<PieceHolder> holder;
    SlotCoord slotCoord{};
    int scoreGroupIdx = -1;
    bool isBlocker = false;
    Motion drop;
    Motion merge;
};

}  // namespace gemfall
