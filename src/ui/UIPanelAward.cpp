#include "ui/UIPanelAward.h"

#include <string>
#include <vector>

#include "anim/AniComponent.h"
#include "native/Advert.h"
#include "platform/content/Registry.h"
#include "ui/RewardedOutcome.h"
#include "platform/async/Task.h"
#include "platform/content/FieldCodec.h"
#include "platform/render/SpriteCodec.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "play/GameLogic.h"
#include "services/JsonUtil.h"
#include "services/NumberText.h"
#include "services/UserData.h"
#include "ui/PanelSteps.h"
#include "ui/UIRoot.h"

namespace gemfall {

void UIPanelAward::Reflect(engine::TypeBuilder<UIPanelAward>& t) {
    t.Field("spriteRes", &UIPanelAward::spriteRes)
        .Field("awardSpr", &UIPanelAward::awardSpr)
        .Field("awardNumText", &UIPanelAward::awardNumText)
        .Field("extra1Spr", &UIPanelAward::extra1Spr)
        .Field("extra1AwardNumText", &UIPanelAward::extra1AwardNumText)
        .Field("extra2Spr", &UIPanelAward::extra2Spr)
        .Field("extra2AwardNumText", &UIPanelAward::extra2AwardNumText)
        .Method("OnClickGet", &UIPanelAward::OnClickGet)
        .Method("OnClickDouble", &UIPanelAward::OnClickDouble);
}
GEMFALL_REGISTER_COMPONENT(UIPanelAward)

namespace {

void Grant(const AwardInfo& award) {
    auto& user = UserData::Instance();
    switch (award.type) {
        case ITEM_TYPE::STAR:
            user.AddStarNum(award.num);
            break;
        case ITEM_TYPE::BRUSH:
            user.AddBrush(award.num);
            break;
        case ITEM_TYPE::HAMMER:
            user.AddHammer(award.num);
            break;
        case ITEM_TYPE::REFRESH:
            user.AddRefresh(award.num);
            break;
        default:
            engine::log::Debug("[UIPanelAward.OnClickDouble] 错误的奖励类型 " + std::to_string(ToInt(award.type)));
    }
}

// The award and the level it was paid for reach the store in one save: a stop after it continues on the
// next level, a stop before it opens this panel again.
void GrantWithNextLevel(const std::vector<AwardInfo>& awards) {
    const JsonUtil::OneSave oneSave;
    for (const auto& award : awards) Grant(award);
    if (const auto logic = GameLogic::Instance()) logic->AdvanceLevel();
}

// Both buttons leave the same way: the next level is laid before the panel goes.
engine::Task<> Leave(engine::WeakRef<engine::Node> panel) {
    co_await AniComponent::PlayAsync(panel.Lock(), "PanelExit");
    if (const auto logic = GameLogic::Instance()) logic->NextGame();
    if (const auto root = UIRoot::Instance()) root->Close(PanelName::AWARD);
}

// The records are copied in: they never change while the panel lives, and the
// run outlives the panel's Close.
engine::Task<> Collect(engine::WeakRef<engine::Node> panel, AwardInfo award) {
    panel_steps::PlayButtonSound();
    co_await Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_MISSION_END));
    GrantWithNextLevel({award});
    panel_steps::ShowRewards({award});
    co_await Leave(panel);
}

engine::Task<> CollectDouble(engine::WeakRef<engine::Node> panel, AwardInfo award, std::vector<AwardInfo> extras) {
    panel_steps::PlayButtonSound();
    const int status = co_await Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_MISSION_END_DOUBLE));
    if (!RewardedOutcome::Of(status).ShowNotice()) co_return;
    std::vector<AwardInfo> granted{{award.type, 2 * award.num}};
    granted.insert(granted.end(), extras.begin(), extras.end());
    GrantWithNextLevel(granted);
    // The list shows what was granted: the doubled award, then the extras.
    panel_steps::ShowRewards(std::move(granted));
    co_await Leave(panel);
}

// Both buttons run under one guard: a press of either while a run waits would
// grant again and start a second next level.
constexpr const char* kCollectRun = "OnClickGet/OnClickDouble";

}  // namespace

void UIPanelAward::Start() {
    awardInfo = {ITEM_TYPE::STAR, awardStarNum};
    ChangeImage(awardSpr, awardNumText, awardInfo);

    extraInfo.clear();
    const AwardInfo stars{ITEM_TYPE::STAR, extraAwardStarNum};
    ChangeImage(extra1Spr, extra1AwardNumText, stars);
    extraInfo.push_back(stars);

    auto random = engine::RandomService::NewGenerator();
    const AwardInfo item{static_cast<ITEM_TYPE>(random.Range(ToInt(ITEM_TYPE::BRUSH), ToInt(ITEM_TYPE::REFRESH) + 1)),
                         extraRandomItemNum};
    ChangeImage(extra2Spr, extra2AwardNumText, item);
    extraInfo.push_back(item);

    if (const auto ani = GetComponent<AniComponent>()) ani->Play("PanelEnter", {});
}

void UIPanelAward::OnClickGet() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler(kCollectRun, [weak = engine::WeakRef<engine::Node>(GetNode()), award = awardInfo] {
        return Collect(weak, award);
    }));
}

void UIPanelAward::OnClickDouble() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler(kCollectRun, [weak = engine::WeakRef<engine::Node>(GetNode()), award = awardInfo,
                                            extras = extraInfo] { return CollectDouble(weak, award, extras); }));
}

void UIPanelAward::ChangeImage(const engine::Ref<engine::Image>& spr, const engine::Ref<engine::Text>& text,
                               const AwardInfo& info) const {
    const auto type = static_cast<std::size_t>(info.type);
    if (spr && type < spriteRes.size()) spr->SetSprite(spriteRes[type]);
    if (text) text->SetText("x" + NumberText(info.num));
}

}  // namespace gemfall
