#pragma once
// The end of a game the player gave up: final and best score with a
// new-record mark, and the game's star reward, one star per level reached.
// The reward is granted and saved on the first frame; a watched video doubles
// it. Either button then plays the HUD's lose overlay, which leads back to
// the main menu.
#include "common/Types.h"
#include "platform/core/Node.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/Text.h"
#include "ui/UIPanel.h"

namespace gemfall {

class UIPanelEnd : public engine::SingleInstance<UIPanelEnd, UIPanel> {
    GEMFALL_COMPONENT(UIPanelEnd, UIPanel)
public:
    engine::Ref<engine::Node> newSpr;  // the new-record mark
    engine::Ref<engine::Text> score;
    engine::Ref<engine::Text> highestScore;
    engine::Ref<engine::Text> numRewardStar;

    // The game's level once the first frame has run.
    int rewardStarNum = 1;
    // What the reward list shows.
    AwardInfo awardInfo{ITEM_TYPE::STAR, rewardStarNum};

    // Game-over advert (status ignored), the star label refreshed, save, the reward list, exit clip, the
    // lose overlay, close.
    void OnClickGet();
    // Double video; watched, the stars a second time, exit clip, lose overlay, close, and the list shows
    // the doubled count. Otherwise a notice; the panel stays with the single reward already granted.
    void OnClickDouble();

protected:
    void Start() override;
};

}  // namespace gemfall
