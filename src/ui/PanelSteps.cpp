#include "ui/PanelSteps.h"

#include <any>

#include "anim/AniComponent.h"
#include "services/GameUtils.h"
#include "services/SoundManager.h"
#include "services/UserData.h"
#include "ui/TipsRoot.h"
#include "ui/UIPanel.h"

namespace gemfall::panel_steps {

void RunNow(UIPanel& panel, std::string name, std::function<void()> steps) {
    // Detached: a handler run outlives the panel's Close; these steps end before it returns.
    engine::Detach(panel.RunHandler(std::move(name), [steps = std::move(steps)] {
        steps();
        return engine::CompletedTask();
    }));
}

void ShowToggle(const engine::Ref<engine::Image>& image, const std::vector<engine::SpritePtr>& res, bool on) {
    const size_t index = on ? 0 : 1;
    if (image && index < res.size()) image->SetSprite(res[index]);
}

void PlayButtonSound() {
    if (const auto sound = SoundManager::Instance()) sound->PlaySoundEffect(EffectName::BUTTON);
}

void ShowRewards(std::vector<AwardInfo> rows) {
    const auto tips = TipsRoot::Instance();
    if (!tips) return;
    std::vector<std::any> args(rows.begin(), rows.end());
    tips->Open(TipsName::REWARD, args);
}

// The sound comes first, so it is heard when sounds are being turned off and not when turned on.
void FlipMusic() {
    PlayButtonSound();
    auto& record = UserData::Instance();
    record.SetMusic(!record.Music());
}

void FlipSoundEffects() {
    PlayButtonSound();
    auto& record = UserData::Instance();
    record.SetSoundEffects(!record.SoundEffects());
}

}  // namespace gemfall::panel_steps
