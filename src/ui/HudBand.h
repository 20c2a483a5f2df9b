#pragma once
// Lays the HUD's middle out in the band between its top bar and the board's
// top edge, wherever the board stands on this screen: a lane for the video
// offer under the top bar, then the score, the score bar and the item box as
// one block centred in the rest of the band, the item hints over the score
// bar. On a 9:16 screen the band is short; on a tall phone it grows, and the
// block spreads a little and sits in its middle instead of leaving empty sky
// above the board. The messages shown over the board (BoardLane) are placed
// from the board's top edge too.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace gemfall {

class HudBand : public engine::Component {
    GEMFALL_COMPONENT(HudBand, engine::Component)
public:
    // Canvas units from the HUD's top edge to the band's top (below the top bar).
    float bandTop = 170;
    // Canvas units kept clear above the board's top edge (its backing's margin).
    float boardGap = 40;

    // Top-anchored nodes, placed by their centres.
    engine::Ref<engine::Node> score;
    engine::Ref<engine::Node> scoreBar;
    engine::Ref<engine::Node> itemBox;
    engine::Ref<engine::Node> tipsBrush;
    engine::Ref<engine::Node> tipsHammer;
    // Where the group badges appear: between the bar and the items.
    engine::Ref<engine::Node> addInfo;
    // Where the video offer flies: the middle of the lane between the top bar
    // and the score (the offer bobs about its parent's place).
    engine::Ref<engine::Node> videoShow;

    // The block of score, bar and items at its natural spacing (canvas units):
    // from the block's top to the score's centre, centre to centre, and from
    // the items' centre to the block's bottom. The gaps stretch up to
    // MAX_STRETCH on a tall screen and shrink down to MIN_STRETCH on a short one.
    static constexpr float SCORE_HALF = 70;
    static constexpr float SCORE_TO_BAR = 110;
    static constexpr float BAR_TO_ITEMS = 140;
    static constexpr float ITEMS_HALF = 90;
    static constexpr float MAX_STRETCH = 1.3f;
    static constexpr float MIN_STRETCH = 0.7f;
    // Kept above the block for the video offer's path: its height with the
    // timer, its bob and a few units each side, so it passes under the top
    // bar's buttons and over the score without touching either.
    static constexpr float VIDEO_LANE = 200;

    // Canvas units from the HUD's top edge down to the board's top edge, or
    // none while there is no board or camera to measure.
    bool BoardTop(float& out) const;
    // Places the nodes for a board whose top edge is `boardTop` (as BoardTop gives it).
    void Arrange(float boardTop);

protected:
    void Update() override;

private:
    float lastBoardTop = -1;
};

}  // namespace gemfall
