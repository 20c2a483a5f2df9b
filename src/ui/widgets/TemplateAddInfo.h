#pragma once
// The badge of one eliminated group: its colour, piece count and points. In revive
// mode a group of ten or more also pays a bonus (GameScore::PayReviveBonus),
// shown on an extra line. The badge hands itself to whoever made it when its
// clip ends.

#include <vector>

#include "common/Types.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/widgets/BadgeEnd.h"

namespace gemfall {

class NumChange;

class TemplateAddInfo : public engine::Component {
    GEMFALL_COMPONENT(TemplateAddInfo, engine::Component)
public:

    engine::Ref<engine::Text> StarNumText;
    engine::Ref<engine::Text> AddScoreText;
    engine::Ref<engine::Text> ExtraAddScoreText;
    engine::Ref<engine::Image> GemImage;         // the group's colour
    std::vector<engine::SpritePtr> gemSpriteRes;  // one piece picture per colour, in colour order
    engine::Ref<engine::Text> PlusText;           // the "+" before the points

    // The group's colour on the badge, and its points only when it counted (a tutorial's groups show their size
    // alone); before OnInit.
    void ShowGroup(BubbleType colour, bool scored);

    // Fills the badge, pays the revive bonus when due (counted up on the score counter), plays
    // "TemplateAddInfoTimeline", then hands its node to the end handler (or destroys itself without one).
    void OnInit(int starNum, int addScore);
    // Who takes the badge when its clip has ended, and the counter that shows a bonus; set before OnInit.
    using EndHandler = BadgeEndHandler;
    void SetEndHandler(EndHandler handler) { endHandler = std::move(handler); }
    void SetScoreCounter(engine::Ref<NumChange> counter) { scoreCounter = std::move(counter); }
    // The badge's clip runs at double speed.
    void AniSpeedUp();

private:
    EndHandler endHandler;
    engine::Ref<NumChange> scoreCounter;
};

}  // namespace gemfall
