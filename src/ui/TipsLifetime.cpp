#include "ui/TipsLifetime.h"

#include "anim/AniComponent.h"
#include "platform/async/Task.h"
#include "services/GameUtils.h"
#include "ui/PanelSteps.h"

namespace gemfall::tips_lifetime {

namespace {

// Weak: a popup removed by someone else meanwhile is simply gone.
engine::Task<> Run(engine::WeakRef<engine::Node> weak) {
    try {
        co_await AniComponent::PlayAsync(weak.Lock(), "AdvTimeline");
    } catch (...) {
        // Left on screen, a notice would cover the game for good.
        GameUtils::ErrorHandle(engine::Error::Current());
    }
    if (const auto tip = weak.Lock()) GameUtils::DestroyObject(tip);
}

}  // namespace

// Detached: holds the notice only weakly; whoever removes it first wins.
void PlayThenRemove(const engine::Ref<engine::Node>& tip) { engine::Detach(Run(engine::WeakRef<engine::Node>(tip))); }

}  // namespace gemfall::tips_lifetime
