#include "ui/widgets/TemplateAddInfo.h"

#include <string>

#include "anim/AniComponent.h"
#include "board/GameScore.h"
#include "common/Saturating.h"
#include "services/GameUtils.h"
#include "services/UserData.h"
#include "ui/UIPanelInGame.h"
#include "ui/widgets/NumChange.h"

namespace gemfall {

void TemplateAddInfo::Reflect(engine::TypeBuilder<TemplateAddInfo>& t) {
    t.Field("StarNumText", &TemplateAddInfo::StarNumText)
        .Field("AddScoreText", &TemplateAddInfo::AddScoreText)
        .Field("ExtraAddScoreText", &TemplateAddInfo::ExtraAddScoreText)
        .Method("OnInit", &TemplateAddInfo::OnInit)
        .Method("AniSpeedUp", &TemplateAddInfo::AniSpeedUp);
}
GEMFALL_REGISTER_COMPONENT(TemplateAddInfo)

namespace {

void Finish(const engine::WeakRef<engine::Node>& weak) {
    const auto node = weak.Lock();
    if (!node) return;
    if (const auto hud = UIPanelInGame::Instance())
        hud->AddInfoAniEnd(node);
    else
        GameUtils::DestroyObject(node);
}

}  // namespace

void TemplateAddInfo::OnInit(int starNum, int addScore) {
    if (StarNumText) StarNumText->SetText(std::to_string(starNum));
    if (AddScoreText) AddScoreText->SetText(std::to_string(addScore));
    if (ExtraAddScoreText) ExtraAddScoreText->GetNode()->SetActive(false);

    if (UserData::Instance().IsReviveMode() && starNum >= REVIVE_BONUS_MIN_PIECES) {
        if (const auto score = GameScore::Instance()) score->SetScore(SaturatingAdd(score->Score(), REVIVE_BONUS));
        if (const auto hud = UIPanelInGame::Instance())
            if (const auto counter = hud->ScoreCounter()) counter->ChangeValue(REVIVE_BONUS, 1.0f);
        if (ExtraAddScoreText) {
            ExtraAddScoreText->SetText("+" + std::to_string(REVIVE_BONUS));
            ExtraAddScoreText->GetNode()->SetActive(true);
        }
    }

    GetNode()->SetActive(true);
    const engine::WeakRef<engine::Node> weak(GetNode());
    const auto ani = GetComponent<AniComponent>();
    if (!ani) {
        Finish(weak);
        return;
    }
    ani->Play("TemplateAddInfoTimeline", [weak](const engine::Error&, int) { Finish(weak); });
}

void TemplateAddInfo::AniSpeedUp() {
    if (const auto ani = GetComponent<AniComponent>()) ani->SetSpeed(2.0f);
}

}  // namespace gemfall
