#include "ui/UIPanelEnd.h"

#include <string>

#include "anim/AniComponent.h"
#include "board/GameScore.h"
#include "common/Saturating.h"
#include "native/Advert.h"
#include "platform/content/Registry.h"
#include "ui/RewardedOutcome.h"
#include "platform/async/Task.h"
#include "platform/content/FieldCodec.h"
#include "services/Events.h"
#include "services/JsonUtil.h"
#include "services/NumberText.h"
#include "services/UserData.h"
#include "ui/PanelSteps.h"
#include "ui/UIPanelInGame.h"
#include "ui/UIRoot.h"

namespace gemfall {

void UIPanelEnd::Reflect(engine::TypeBuilder<UIPanelEnd>& t) {
    t.Field("newSpr", &UIPanelEnd::newSpr)
        .Field("score", &UIPanelEnd::score)
        .Field("highestScore", &UIPanelEnd::highestScore)
        .Field("numRewardStar", &UIPanelEnd::numRewardStar)
        .Method("OnClickGet", &UIPanelEnd::OnClickGet)
        .Method("OnClickDouble", &UIPanelEnd::OnClickDouble);
}
GEMFALL_REGISTER_COMPONENT(UIPanelEnd)

namespace {

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

// The overlay's own flow leaves the game; the panel goes right after it starts.
void LoseAndClose() {
    if (const auto hud = UIPanelInGame::Instance()) hud->LoseAni();
    if (const auto root = UIRoot::Instance()) root->Close(PanelName::END);
}

// The award is copied in: the run outlives the panel's Close.
engine::Task<> Collect(engine::WeakRef<engine::Node> panel, AwardInfo award) {
    panel_steps::PlayButtonSound();
    co_await Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_GAME_END));
    // The stars were added on the first frame without telling anyone.
    EventArgs none;
    Events::Emit(Events::EVENT_REFRESH_STAR_NUM, &none);
    JsonUtil::Instance().Save(DATA::USER);
    panel_steps::ShowRewards({award});
    co_await AniComponent::PlayAsync(panel.Lock(), "PanelExit");
    LoseAndClose();
}

engine::Task<> CollectDouble(engine::WeakRef<engine::Node> panel, AwardInfo award) {
    panel_steps::PlayButtonSound();
    const int status = co_await Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_GAME_END_DOUBLE));
    if (!RewardedOutcome::Of(status).ShowNotice()) co_return;
    UserData::Instance().AddStarNum(award.num);
    co_await AniComponent::PlayAsync(panel.Lock(), "PanelExit");
    LoseAndClose();
    award.num = SaturatingMul(award.num, 2);
    panel_steps::ShowRewards({award});
}

// Both buttons run under one guard: either one ends the game, and only once.
constexpr const char* kCollectRun = "OnClickGet/OnClickDouble";

}  // namespace

void UIPanelEnd::Start() {
    const auto game = GameScore::Instance();
    rewardStarNum = game ? game->GameLevel() : rewardStarNum;
    SetText(numRewardStar, "x" + NumberText(rewardStarNum));
    auto& user = UserData::Instance();
    // Granted before any button, so neither a refused video nor quitting the app takes it back; the game
    // given up on the fail panel ends in the same save.
    user.SetState(UserState::NONE);
    user.SetStarNum(SaturatingAdd(user.StarNum(), rewardStarNum));
    awardInfo = {ITEM_TYPE::STAR, rewardStarNum};
    JsonUtil::Instance().Save(DATA::USER);

    const int finalScore = game ? game->Score() : 0;
    SetText(highestScore, NumberText(user.HighestScore()));
    SetText(score, NumberText(finalScore));
    // The game flow raised the best score when the level was lost, so a tie with the old record shows too.
    if (newSpr) newSpr->SetActive(user.HighestScore() == finalScore);
    if (const auto ani = GetComponent<AniComponent>()) ani->Play("PanelEnter", {});
}

void UIPanelEnd::OnClickGet() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler(kCollectRun, [weak = engine::WeakRef<engine::Node>(GetNode()), award = awardInfo] {
        return Collect(weak, award);
    }));
}

void UIPanelEnd::OnClickDouble() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler(kCollectRun, [weak = engine::WeakRef<engine::Node>(GetNode()), award = awardInfo] {
        return CollectDouble(weak, award);
    }));
}

}  // namespace gemfall
