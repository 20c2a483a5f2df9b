#include "ui/UIPanelSignIn.h"

#include <string>

#include "anim/AniComponent.h"
#include "native/Advert.h"
#include "native/NativeCtrl.h"
#include "platform/async/Task.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "services/NumberText.h"
#include "services/UserData.h"
#include "ui/PanelSteps.h"
#include "ui/RewardedOutcome.h"
#include "ui/UIRoot.h"
#include "ui/UiNodes.h"

namespace gemfall {

void UIPanelSignIn::Reflect(engine::TypeBuilder<UIPanelSignIn>& t) {
    t.Field("DayNode", &UIPanelSignIn::DayNode)
        .Field("RewardText", &UIPanelSignIn::RewardText)
        .Field("GetBtn", &UIPanelSignIn::GetBtn)
        .Field("DoubleBtn", &UIPanelSignIn::DoubleBtn)
        .Field("CloseBtn", &UIPanelSignIn::CloseBtn)
        .Field("DoneText", &UIPanelSignIn::DoneText)
        .Method("OnClickGet", &UIPanelSignIn::OnClickGet)
        .Method("OnClickDouble", &UIPanelSignIn::OnClickDouble)
        .Method("OnClickClose", &UIPanelSignIn::OnClickClose);
}
GEMFALL_REGISTER_COMPONENT(UIPanelSignIn)

namespace {

using ui_nodes::SetInteractable;
using ui_nodes::SetShown;

// The steps hold the panel's node weakly: Close destroys it while the run goes on.
engine::Task<> LeaveSignIn(engine::WeakRef<engine::Node> panel) {
    co_await AniComponent::PlayAsync(panel.Lock(), "PanelExit");
    if (const auto root = UIRoot::Instance()) root->Close(PanelName::SIGN_IN);
}

// Collects `stars`, shows them, and leaves, then makes the automatic rating request.
engine::Task<> Collect(engine::WeakRef<engine::Node> panel, int stars) {
    UserData& record = UserData::Instance();
    // A collection the day does not allow pays nothing; the panel still closes.
    const bool paid = record.CheckCanSignInToday();
    record.AddSignInCount(stars);
    if (paid) panel_steps::ShowRewards({AwardInfo{ITEM_TYPE::STAR, stars}});
    co_await LeaveSignIn(panel);
    if (const auto native = NativeCtrl::Instance()) native->OpenRating(true);
}

}  // namespace

// Wraps any position, negative ones too, into the reward table: 9 gives 9 % 7 = 2 and so 30 stars;
// -1 gives (-1 + 7) % 7 = 6 and so 100.
int UIPanelSignIn::RewardOf(int count) {
    const int days = static_cast<int>(rewardNumArr.size());
    return rewardNumArr[static_cast<size_t>(((count % days) + days) % days)];
}

void UIPanelSignIn::Start() {
    const UserData& record = UserData::Instance();
    const int c = record.SignInCount();
    const bool canToday = record.CheckCanSignInToday();
    const auto days = static_cast<size_t>(epoll);
    for (size_t i = 0; i < days; ++i) {
        if (i < RewardText.size() && RewardText[i]) RewardText[i]->SetText("x" + NumberText(rewardNumArr[i]));
        if (i < DayNode.size() && DayNode[i])
            for (const auto& child : DayNode[i]->Children()) SetShown(child, false);
    }
    for (size_t j = 0; j < days; ++j) {
        if (j < RewardText.size() && RewardText[j]) RewardText[j]->GetNode()->SetActive(true);
        SIGN_IN_STATE look = SIGN_IN_STATE::UN_SIGN_IN;
        if (static_cast<int>(j) < c) {
            look = SIGN_IN_STATE::HAVE_SIGN_IN;
        } else if (static_cast<int>(j) == c) {
            look = canToday ? SIGN_IN_STATE::CAN_SIGN_IN : SIGN_IN_STATE::HAVE_SIGN_IN;
            SetInteractable(GetBtn, canToday);
            SetInteractable(DoubleBtn, canToday);
        }
        if (j < DayNode.size() && DayNode[j]) {
            const auto& looks = DayNode[j]->Children();
            const auto at = static_cast<size_t>(look);
            if (at < looks.size()) SetShown(looks[at], true);
        }
    }
    // Two buttons that can do nothing today would leave the player no way out; the word and the close take
    // their place.
    SetShown(GetBtn, canToday);
    SetShown(DoubleBtn, canToday);
    SetShown(DoneText, !canToday);
    SetShown(CloseBtn, !canToday);
    if (const auto ani = GetComponent<AniComponent>()) ani->Play("PanelEnter", {});
    OnStartFinish();
}

void UIPanelSignIn::OnClickGet() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler("OnClickGet", [weak = engine::WeakRef<engine::Node>(GetNode())] {
        panel_steps::PlayButtonSound();
        // The position when pressed, before the collection moves it on.
        return Collect(weak, RewardOf(UserData::Instance().SignInCount()));
    }));
}

void UIPanelSignIn::OnClickDouble() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler("OnClickDouble", [weak = engine::WeakRef<engine::Node>(GetNode())] {
        // The coroutine takes the node as a parameter, which is copied into its frame. A capture
        // would live in this temporary lambda, which is gone once the first co_await hands control
        // back.
        return [](engine::WeakRef<engine::Node> panel) -> engine::Task<> {
            panel_steps::PlayButtonSound();
            engine::Task<int> advert = Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_SIGN_IN_DOUBLE));
            const int status = co_await std::move(advert);
            // Without a completed video nothing is collected and the panel stays open for another
            // press.
            if (!RewardedOutcome::Of(status).ShowNotice()) co_return;
            // The position read after the video, as a collection made meanwhile would have moved it.
            co_await Collect(panel, 2 * RewardOf(UserData::Instance().SignInCount()));
        }(weak);
    }));
}

void UIPanelSignIn::OnClickClose() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler("OnClickClose", [weak = engine::WeakRef<engine::Node>(GetNode())] {
        panel_steps::PlayButtonSound();
        return LeaveSignIn(weak);
    }));
}

}  // namespace gemfall
