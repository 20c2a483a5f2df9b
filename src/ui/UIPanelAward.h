#pragma once
// The reward between levels: collecting gives the base stars; a watched video
// gives twice that plus two extras (more stars and one random item). Either
// way the next level starts just before the panel closes.
#include <vector>

#include "common/Types.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIPanel.h"

namespace gemfall {

class UIPanelAward : public engine::SingleInstance<UIPanelAward, UIPanel> {
    GEMFALL_COMPONENT(UIPanelAward, UIPanel)
public:
    // Icons by ITEM_TYPE value: star, brush, hammer, refresh.
    std::vector<engine::SpritePtr> spriteRes;
    engine::Ref<engine::Image> awardSpr;
    engine::Ref<engine::Text> awardNumText;
    engine::Ref<engine::Image> extra1Spr;
    engine::Ref<engine::Text> extra1AwardNumText;
    engine::Ref<engine::Image> extra2Spr;
    engine::Ref<engine::Text> extra2AwardNumText;

    const int awardStarNum = 3;
    const int extraAwardStarNum = 15;
    const int extraRandomItemNum = 1;

    // Set on the first frame: the base award, then the star extra and the random item (drawn once per panel).
    AwardInfo awardInfo{ITEM_TYPE::STAR, awardStarNum};
    std::vector<AwardInfo> extraInfo;

    // Mission-end advert (status ignored), the base stars, the reward list, exit clip, next level, close.
    void OnClickGet();
    // Double-reward video: watched, it grants twice the base and both extras, then leaves as OnClickGet
    // does; skipped or missing, a notice shows and the panel stays as it was.
    void OnClickDouble();

    // `spr` shows the icon of info.type, `text` shows "x<num>"; a missing image, label or icon is left alone.
    void ChangeImage(const engine::Ref<engine::Image>& spr, const engine::Ref<engine::Text>& text,
                     const AwardInfo& info) const;

protected:
    void Start() override;
};

}  // namespace gemfall
