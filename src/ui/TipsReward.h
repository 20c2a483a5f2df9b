#pragma once
// The list of rewards just received: one row (icon and "x<count>") per award,
// in order; plays its clip "AdvTimeline" and then removes itself.
#include <any>
#include <vector>

#include "platform/core/Node.h"
#include "platform/render/Sprite.h"
#include "ui/TipsBase.h"

namespace gemfall {

class TipsReward : public TipsBase {
    GEMFALL_COMPONENT(TipsReward, TipsBase)
public:
    // Icons by ITEM_TYPE value: star, brush, hammer, refresh.
    std::vector<engine::SpritePtr> spriteRes;
    // A row carrying a TemplateRewardItem, which fills and sizes it. Hidden in the template.
    engine::Ref<engine::Node> templateItem;
    // Where the rows are made, in order; its layout arranges them.
    engine::Ref<engine::Node> itemLay;

    // Every element of args is an AwardInfo.
    void OnInit(const std::vector<std::any>& args) override;
};

}  // namespace gemfall
