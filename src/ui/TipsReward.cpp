#include "ui/TipsReward.h"

#include <string>

#include "common/Types.h"
#include "platform/content/FieldCodec.h"
#include "platform/render/SpriteCodec.h"
#include "platform/content/Instantiate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/TipsLifetime.h"

namespace gemfall {

void TipsReward::Reflect(engine::TypeBuilder<TipsReward>& t) {
    t.Field("spriteRes", &TipsReward::spriteRes)
        .Field("templateItem", &TipsReward::templateItem)
        .Field("itemLay", &TipsReward::itemLay);
}
GEMFALL_REGISTER_COMPONENT(TipsReward)

namespace {

void FillRow(const engine::Ref<engine::Node>& row, const engine::SpritePtr& icon, int num) {
    if (const auto iconNode = row->Find("Icon"))
        if (const auto image = iconNode->GetComponent<engine::Image>()) image->SetSprite(icon);
    if (const auto text = row->GetComponentInChildren<engine::Text>(true)) text->SetText("x" + std::to_string(num));
}

}  // namespace

void TipsReward::OnInit(const std::vector<std::any>& args) {
    if (templateItem && itemLay) {
        for (const auto& arg : args) {
            const auto& award = std::any_cast<const AwardInfo&>(arg);
            const auto type = static_cast<size_t>(award.type);
            const auto row = engine::Instantiate(templateItem, itemLay);
            row->SetActive(true);
            FillRow(row, type < spriteRes.size() ? spriteRes[type] : nullptr, award.num);
        }
    }
    tips_lifetime::PlayThenRemove(GetNode());
}

}  // namespace gemfall
