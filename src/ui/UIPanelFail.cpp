#include "ui/UIPanelFail.h"

#include <string>

#include "anim/AniComponent.h"
#include "common/Saturating.h"
#include "native/Advert.h"
#include "platform/content/Registry.h"
#include "ui/RewardedOutcome.h"
#include "platform/async/Task.h"
#include "platform/content/FieldCodec.h"
#include "platform/ui/RectTransform.h"
#include "play/GameLogic.h"
#include "services/JsonUtil.h"
#include "services/NumberText.h"
#include "services/UserData.h"
#include "ui/PanelSteps.h"
#include "ui/UIRoot.h"
#include "ui/UiNodes.h"

namespace gemfall {

void UIPanelFail::Reflect(engine::TypeBuilder<UIPanelFail>& t) {
    t.Field("reviveBtn", &UIPanelFail::reviveBtn)
        .Field("videoBtn", &UIPanelFail::videoBtn)
        .Field("reviveGold", &UIPanelFail::reviveGold)
        .Field("goldNum", &UIPanelFail::goldNum)
        .Field("reviveVideo", &UIPanelFail::reviveVideo)
        .Method("OnClickRevive", &UIPanelFail::OnClickRevive)
        .Method("OnClickAd", &UIPanelFail::OnClickAd)
        .Method("OnClickClose", &UIPanelFail::OnClickClose);
}
GEMFALL_REGISTER_COMPONENT(UIPanelFail)

namespace {

using ui_nodes::SetShown;

void CloseFail() {
    if (const auto root = UIRoot::Instance()) root->Close(PanelName::FAIL);
}

void Revive() {
    if (const auto logic = GameLogic::Instance()) logic->ReviveGame();
}

// The price is read before the close: the panel is gone when the stars are paid.
engine::Task<> PaidRevive(int price) {
    panel_steps::PlayButtonSound();
    if (UserData::Instance().StarNum() < price) co_return;
    CloseFail();
    // The price and the revive it buys reach the store together.
    const JsonUtil::OneSave oneSave;
    UserData::Instance().AddStarNum(-price);
    Revive();
}

engine::Task<> FreeRevive(engine::WeakRef<engine::Node> panel) {
    panel_steps::PlayButtonSound();
    const int status = co_await Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_FAIL_REVIVE));
    if (!RewardedOutcome::Of(status, RewardedOutcome::Offer::REVIVE).ShowNotice()) co_return;
    co_await AniComponent::PlayAsync(panel.Lock(), "PanelExit");
    CloseFail();
    Revive();
}

// This panel's exit clip brings the dialog back after its end signal, so the
// panel is usable again when it stays open.
engine::Task<> StarsForVideo(engine::WeakRef<engine::Node> node, engine::WeakRef<UIPanelFail> weak) {
    panel_steps::PlayButtonSound();
    const int status = co_await Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_FAIL_GET_STAR));
    if (!RewardedOutcome::Of(status).ShowNotice()) co_return;
    UserData::Instance().AddStarNum(UIPanelFail::VIDEO_STAR_NUM);
    co_await AniComponent::PlayAsync(node.Lock(), "PanelExit");
    const auto panel = weak.Lock();
    if (!panel) co_return;
    if (panel->reviveBtn) panel->reviveBtn->SetInteractable(panel->CheckReviveGold());
    SetShown(panel->videoBtn, false);
    panel->CentreLoneReviveButton();
}

engine::Task<> GiveUp(engine::WeakRef<engine::Node> panel) {
    panel_steps::PlayButtonSound();
    co_await AniComponent::PlayAsync(panel.Lock(), "PanelExit");
    CloseFail();
    // The end panel ends the game (state NONE) in the save that grants its stars: saved here, a frame
    // before, a stop in between would lose the stars.
    if (const auto root = UIRoot::Instance()) root->Open(PanelName::END);
}

// All three buttons run under one guard: a revive and a give-up must not both
// go on, and a second advert request would take over the first one's answer.
constexpr const char* kDecisionRun = "OnClickRevive/OnClickAd/OnClickClose";

}  // namespace

void UIPanelFail::Start() {
    const int reviveCount = UserData::Instance().ReviveCount();
    const bool paid = reviveCount >= 1;
    if (paid) {
        needGold = SaturatingAdd(baseGold, SaturatingMul(2, reviveCount - 1));
        if (goldNum) goldNum->SetText(NumberText(needGold));
        if (reviveBtn) reviveBtn->SetInteractable(CheckReviveGold());
    }
    // The free revive leaves the button's interactable flag as the template has it.
    SetShown(reviveGold, paid);
    SetShown(reviveVideo, !paid);
    SetShown(videoBtn, paid);
    if (!paid) CentreLoneReviveButton();
    if (const auto ani = GetComponent<AniComponent>()) ani->Play("PanelEnter", {});
}

void UIPanelFail::CentreLoneReviveButton() {
    // Alone, the revive button takes the middle of the two button rows so the
    // dialog's lower half does not stand empty.
    if (!reviveBtn || !videoBtn || centred) return;
    const auto revive = reviveBtn->GetComponent<engine::RectTransform>();
    const auto video = videoBtn->GetComponent<engine::RectTransform>();
    if (!revive || !video) return;
    const engine::Vec2 a = revive->AnchoredPosition();
    const engine::Vec2 b = video->AnchoredPosition();
    revive->SetAnchoredPosition({a.x, (a.y + b.y) / 2});
    centred = true;
}

bool UIPanelFail::CheckReviveGold() const {
    return UserData::Instance().StarNum() >= needGold;
}

void UIPanelFail::OnClickRevive() {
    // The revive count decides at the press, as the record may have changed since the first frame.
    const bool paid = UserData::Instance().ReviveCount() != 0;
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler(kDecisionRun, [paid, price = needGold, weak = engine::WeakRef<engine::Node>(GetNode())] {
        return paid ? PaidRevive(price) : FreeRevive(weak);
    }));
}

void UIPanelFail::OnClickAd() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler(kDecisionRun, [node = engine::WeakRef<engine::Node>(GetNode()),
                                             weak = engine::WeakRef<UIPanelFail>(engine::SelfRef(this))] {
        return StarsForVideo(node, weak);
    }));
}

void UIPanelFail::OnClickClose() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(
        RunHandler(kDecisionRun, [weak = engine::WeakRef<engine::Node>(GetNode())] { return GiveUp(weak); }));
}

}  // namespace gemfall
