#include "ui/UIPanelAwardAd.h"

#include <stdexcept>
#include <string>

#include "anim/AniComponent.h"
#include "native/Advert.h"
#include "platform/content/Registry.h"
#include "ui/RewardedOutcome.h"
#include "platform/async/Task.h"
#include "platform/content/FieldCodec.h"
#include "platform/render/SpriteCodec.h"
#include "services/GameUtils.h"
#include "ui/PanelSteps.h"
#include "ui/UIRoot.h"

namespace gemfall {

void UIPanelAwardAd::Reflect(engine::TypeBuilder<UIPanelAwardAd>& t) {
    t.Field("spriteRes", &UIPanelAwardAd::spriteRes)
        .Field("itemASpr", &UIPanelAwardAd::itemASpr)
        .Field("itemBSpr", &UIPanelAwardAd::itemBSpr)
        .Method("onClickGetBtn", &UIPanelAwardAd::onClickGetBtn)
        .Method("onClickExitBtn", &UIPanelAwardAd::onClickExitBtn);
}
GEMFALL_REGISTER_COMPONENT(UIPanelAwardAd)

namespace {

engine::Task<> Leave(engine::WeakRef<engine::Node> panel) {
    // The close waits for the clip, since destroying the node earlier would cut the exit short.
    co_await AniComponent::PlayAsync(panel.Lock(), "PanelExit");
    if (const auto root = UIRoot::Instance()) root->Close(PanelName::AWARD_AD);
}

// The callback is copied in: the opener may react to it by touching this panel,
// and the run outlives the panel's Close.
engine::Task<> WatchVideo(engine::WeakRef<engine::Node> panel, StdCallback callback) {
    panel_steps::PlayButtonSound();
    const int status = co_await Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_FAIL_REVIVE));
    // A skip shows the reward wording even though the key is the revive's.
    const bool watched = RewardedOutcome::Of(status).ShowNotice();
    // The answer is given before the exit clip starts, so the opener does not wait for the panel
    // to leave.
    GameUtils::InvokeStdCallback(std::move(callback), {}, watched ? 1 : 0);
    co_await Leave(panel);
}

engine::Task<> Decline(engine::WeakRef<engine::Node> panel, StdCallback callback) {
    panel_steps::PlayButtonSound();
    GameUtils::InvokeStdCallback(std::move(callback), {}, 0);
    co_await Leave(panel);
}

void ShowIcon(const engine::Ref<engine::Image>& image, const std::vector<engine::SpritePtr>& res, ITEM_TYPE type) {
    // A negative type becomes a huge unsigned index and fails the same bound test as one past the
    // end; the image then keeps its current sprite.
    const auto index = static_cast<std::size_t>(type);
    if (image && index < res.size()) image->SetSprite(res[index]);
}

// Both buttons run under one guard, so the opener hears one answer.
constexpr const char* kAnswerRun = "onClickGetBtn/onClickExitBtn";

}  // namespace

void UIPanelAwardAd::Start() {
    if (const auto ani = GetComponent<AniComponent>()) ani->Play("PanelEnter", {});
}

void UIPanelAwardAd::setAwardData(const std::vector<AwardInfo>& info, StdCallback callback) {
    // Checked before anything changes, so a short list leaves the icons and the stored callback as
    // they were.
    if (info.size() < 2) throw std::invalid_argument("UIPanelAwardAd.setAwardData needs two awards");
    ShowIcon(itemASpr, spriteRes, info[0].type);
    ShowIcon(itemBSpr, spriteRes, info[1].type);
    finishCallback = std::move(callback);
}

void UIPanelAwardAd::onClickGetBtn() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler(kAnswerRun, [weak = engine::WeakRef<engine::Node>(GetNode()),
                                                callback = finishCallback] { return WatchVideo(weak, callback); }));
}

void UIPanelAwardAd::onClickExitBtn() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler(kAnswerRun, [weak = engine::WeakRef<engine::Node>(GetNode()),
                                                 callback = finishCallback] { return Decline(weak, callback); }));
}

}  // namespace gemfall
