#pragma once
// The visible piece in one board slot: its colour, its sprite tables and the
// child nodes its authored clips and its fragment burst drive. The state
// machine and the drop and merge motions come with the board.
#include <vector>

#include "common/Types.h"
#include "platform/content/Registry.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/render/Sprite.h"

namespace engine {
class SpriteRenderer;
}

namespace gemfall {

class EffectFrag;

class Bubble : public engine::Component {
    GEMFALL_COMPONENT(Bubble, engine::Component)
public:
    std::vector<engine::SpritePtr> spriteRes;  // piece picture per colour, indexed by BubbleType
    engine::Ref<engine::SpriteRenderer> displaySpr;  // the visible piece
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

    BubbleType GetBubbleType() const noexcept { return bubbleType; }
    // Changes no sprite; LoadBubble does.
    void SetBubbleType(BubbleType type) noexcept { bubbleType = type; }
    // Sets the colour and, unless NONE, shows that colour's sprite.
    void LoadBubble(BubbleType type);
    // Restores the resting look after an interrupted clip; state, colour and motion stay.
    void Reset();
    // Called by the elimination clip when the points appear; for now it only logs (the scoring hook comes with the board).
    void OnAddScore();

private:
    BubbleType bubbleType = BubbleType::NONE;
};

}  // namespace gemfall
