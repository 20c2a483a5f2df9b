#pragma once
// A HUD message that shows over the board (the level start ribbon, the combo
// words, the level passed banner, the level-end box) keeps to a lane of its
// own there: the band's layout puts the node's centre `depth` canvas units
// below the board's top edge on every screen shape, so messages that can show
// together never meet, and none reaches up to the item buttons. The node is
// anchored at the top of a parent whose top edge is the HUD's.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"

namespace gemfall {

class BoardLane : public engine::Component {
    GEMFALL_COMPONENT(BoardLane, engine::Component)
public:
    float depth = 0;
};

}  // namespace gemfall
