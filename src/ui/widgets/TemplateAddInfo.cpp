#include "ui/widgets/TemplateAddInfo.h"

#include <string>

#include "anim/AniComponent.h"
#include "board/GameScore.h"
#include "platform/content/Registry.h"
#include "platform/render/SpriteCodec.h"
#include "services/GameUtils.h"
#include "services/NumberText.h"
#include "ui/widgets/NumChange.h"

namespace gemfall {

void TemplateAddInfo::Reflect(engine::TypeBuilder<TemplateAddInfo>& t) {
    t.Field("StarNumText", &TemplateAddInfo::StarNumText)
        .Field("AddScoreText", &TemplateAddInfo::AddScoreText)
        .Field("ExtraAddScoreText", &TemplateAddInfo::ExtraAddScoreText)
        .Field("GemImage", &TemplateAddInfo::GemImage)
        .Field("gemSpriteRes", &TemplateAddInfo::gemSpriteRes)
        .Field("PlusText", &TemplateAddInfo::PlusText)
        .Method("OnInit", &TemplateAddInfo::OnInit)
        .Method("AniSpeedUp", &TemplateAddInfo::AniSpeedUp);
}
GEMFALL_REGISTER_COMPONENT(TemplateAddInfo)

void TemplateAddInfo::ShowGroup(BubbleType colour, bool scored) {
    const int at = ToInt(colour);
    if (GemImage && at >= 0 && at < static_cast<int>(gemSpriteRes.size()))
        GemImage->SetSprite(gemSpriteRes[static_cast<size_t>(at)]);
    for (const auto& label : {AddScoreText, PlusText})
        if (label) label->GetNode()->SetActive(scored);
}

void TemplateAddInfo::OnInit(int starNum, int addScore) {
    if (StarNumText) StarNumText->SetText(NumberText(starNum));
    if (AddScoreText) AddScoreText->SetText(NumberText(addScore));
    if (ExtraAddScoreText) ExtraAddScoreText->GetNode()->SetActive(false);

    const auto score = GameScore::Instance();
    if (const int bonus = score ? score->PayReviveBonus(starNum) : 0; bonus > 0) {
        if (scoreCounter) scoreCounter->ChangeValue(bonus, 1.0f);
        if (ExtraAddScoreText) {
            ExtraAddScoreText->SetText("+" + NumberText(bonus));
            ExtraAddScoreText->GetNode()->SetActive(true);
        }
    }

    GetNode()->SetActive(true);
    const engine::WeakRef<engine::Node> weak(GetNode());
    const auto ani = GetComponent<AniComponent>();
    if (!ani) {
        EndBadge(weak, endHandler);
        return;
    }
    ani->Play("TemplateAddInfoTimeline",
              [weak, handler = endHandler](const engine::Error&, int) { EndBadge(weak, handler); });
}

void TemplateAddInfo::AniSpeedUp() {
    if (const auto ani = GetComponent<AniComponent>()) ani->SetSpeed(2.0f);
}

}  // namespace gemfall
