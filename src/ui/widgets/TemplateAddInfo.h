#pragma once
// The badge of one eliminated group: its piece count and points. In revive
// mode a group of ten or more also pays a bonus, shown on an extra line. The
// badge removes itself through the HUD when its clip ends.
#include "platform/content/Registry.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace gemfall {

class TemplateAddInfo : public engine::Component {
    GEMFALL_COMPONENT(TemplateAddInfo, engine::Component)
public:
    static constexpr int REVIVE_BONUS = 100;
    static constexpr int REVIVE_BONUS_MIN_PIECES = 10;

    engine::Ref<engine::Text> StarNumText;
    engine::Ref<engine::Text> AddScoreText;
    engine::Ref<engine::Text> ExtraAddScoreText;

    // Fills the badge, pays the revive bonus when due, plays "TemplateAddInfoTimeline",
    // then hands itself to the HUD's AddInfoAniEnd (or removes itself without a HUD).
    void OnInit(int starNum, int addScore);
    // The badge's clip runs at double speed.
    void AniSpeedUp();
};

}  // namespace gemfall
