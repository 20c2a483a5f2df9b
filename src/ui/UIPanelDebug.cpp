/*
 * Exposes the panel's button and click handler by name, switches that button off in Start, and
 * answers a click with the button sound alone, played if a SoundManager is present.
 */
#include "ui/UIPanelDebug.h"

#include "platform/content/Registry.h"
#include "services/SoundManager.h"

namespace gemfall {

void UIPanelDebug::Reflect(engine::TypeBuilder<UIPanelDebug>& t) {
    t.Field("btnMediationTest", &UIPanelDebug::btnMediationTest)
        .Method("OnClickBtnMediationTest", &UIPanelDebug::OnClickBtnMediationTest);
}
GEMFALL_REGISTER_COMPONENT(UIPanelDebug)

void UIPanelDebug::Start() {
    if (btnMediationTest) btnMediationTest->SetActive(false);
}

void UIPanelDebug::OnClickBtnMediationTest() {
    if (auto sound = SoundManager::Instance()) sound->PlaySoundEffect(EffectName::BUTTON);
}

}  // namespace gemfall
