/*
 * Makes one filled row per award under the layout node, then starts the timed removal. Without a
 * template or a layout node no rows are made, but the popup still plays out and goes.
 */
#include "ui/TipsReward.h"

#include "common/Types.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/render/SpriteCodec.h"
#include "platform/content/Instantiate.h"
#include "ui/TipsLifetime.h"
#include "ui/widgets/TemplateRewardItem.h"

namespace gemfall {

void TipsReward::Reflect(engine::TypeBuilder<TipsReward>& t) {
    t.Field("spriteRes", &TipsReward::spriteRes)
        .Field("templateItem", &TipsReward::templateItem)
        .Field("itemLay", &TipsReward::itemLay);
}
GEMFALL_REGISTER_COMPONENT(TipsReward)

void TipsReward::OnInit(const std::vector<std::any>& args) {
    if (templateItem && itemLay) {
        for (const auto& arg : args) {
            // Throws std::bad_any_cast when an argument holds any other type.
            const auto& award = std::any_cast<const AwardInfo&>(arg);
            const auto type = static_cast<size_t>(award.type);
            const auto row = engine::Instantiate(templateItem, itemLay);
            row->SetActive(true);
            // A type past the end of spriteRes gives a null sprite, while the count is still
            // passed on.
            if (const auto item = row->GetComponent<TemplateRewardItem>())
                item->OnInit(type < spriteRes.size() ? spriteRes[type] : nullptr, award.num);
        }
    }
    tips_lifetime::PlayThenRemove(GetNode());
}

}  // namespace gemfall
