#include "ui/widgets/TemplateRewardItem.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/content/Registry.h"
#include "platform/ui/RectTransform.h"
#include "services/NumberText.h"

namespace gemfall {

void TemplateRewardItem::Reflect(engine::TypeBuilder<TemplateRewardItem>& t) {
    t.Field("iconSpr", &TemplateRewardItem::iconSpr).Field("numText", &TemplateRewardItem::numText);
}
GEMFALL_REGISTER_COMPONENT(TemplateRewardItem)

void TemplateRewardItem::OnInit(engine::SpritePtr spr, int num) {
    if (iconSpr) iconSpr->SetSprite(std::move(spr));
    if (numText) numText->SetText("x" + NumberText(num));

    engine::Vec2 frame{};
    if (iconSpr)
        if (const auto parent = iconSpr->GetNode()->Parent())
            if (const auto rect = parent->GetComponent<engine::RectTransform>()) frame = rect->GetSize();
    // The label's own size as the new text needs it, not the rectangle of the last layout.
    const engine::Vec2 text = numText ? numText->PreferredSize() : engine::Vec2{};
    if (const auto row = GetComponent<engine::RectTransform>())
        row->SetSize({frame.x + text.x + GAP, std::max(frame.y, text.y)});
}

}  // namespace gemfall
