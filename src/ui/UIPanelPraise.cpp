#include "ui/UIPanelPraise.h"

#include "anim/AniComponent.h"
#include "native/NativeCtrl.h"
#include "platform/async/Task.h"
#include "platform/content/Registry.h"
#include "services/RatingPromptSignal.h"
#include "ui/PanelSteps.h"
#include "ui/UIRoot.h"

namespace gemfall {

void UIPanelPraise::Reflect(engine::TypeBuilder<UIPanelPraise>& t) {
    t.Method("OnClickPraise", &UIPanelPraise::OnClickPraise).Method("OnClickRefuse", &UIPanelPraise::OnClickRefuse);
}
GEMFALL_REGISTER_COMPONENT(UIPanelPraise)

namespace {

// The steps hold the panel's node weakly: Close destroys it while the run goes on.
engine::Task<> Leave(engine::WeakRef<engine::Node> panel, bool rated) {
    panel_steps::PlayButtonSound();
    // Reported before the clip is awaited, so the stars go out even if the panel is destroyed
    // meanwhile.
    if (rated)
        if (const auto native = NativeCtrl::Instance()) native->RatingResult(5);
    co_await AniComponent::PlayAsync(panel.Lock(), "PanelExit");
    if (const auto root = UIRoot::Instance()) root->Close(PanelName::PRAISE);
}

}  // namespace

void UIPanelPraise::Awake() {
    UIPanel::Awake();
    if (const auto ani = GetComponent<AniComponent>()) ani->Play("PanelEnter", {});
    // Sent from Awake, so the asker hears of it within UIRoot's Open call.
    RatingPromptSignal::Shown();
}

void UIPanelPraise::OnClickPraise() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(
        RunHandler("OnClickPraise", [weak = engine::WeakRef<engine::Node>(GetNode())] { return Leave(weak, true); }));
}

void UIPanelPraise::OnClickRefuse() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(
        RunHandler("OnClickRefuse", [weak = engine::WeakRef<engine::Node>(GetNode())] { return Leave(weak, false); }));
}

}  // namespace gemfall
