#include "scenery/ParticleManager.h"

#include "platform/content/Registry.h"

namespace gemfall {

void ParticleManager::Reflect(engine::TypeBuilder<ParticleManager>& t) {
    t.Field("flowerPar", &ParticleManager::flowerPar)
        .Method("OnPlayFlower", &ParticleManager::OnPlayFlower)
        .Method("ResetFlower", &ParticleManager::ResetFlower);
}
GEMFALL_REGISTER_COMPONENT(ParticleManager)

void ParticleManager::OnPlayFlower(EffectName effectName) {
    const int index = static_cast<int>(effectName) - static_cast<int>(EffectName::FIRE_WORKS_1);
    const bool firework = effectName == EffectName::FIRE_WORKS_1 || effectName == EffectName::FIRE_WORKS_2 ||
                          effectName == EffectName::FIRE_WORKS_3;
    if (firework && index >= 0 && static_cast<size_t>(index) < flowerPar.size() && flowerPar[static_cast<size_t>(index)])
        flowerPar[static_cast<size_t>(index)]->SetActive(true);
    if (const auto sound = SoundManager::Instance()) sound->PlaySoundEffect(effectName);
}

void ParticleManager::ResetFlower() {
    for (const auto& n : flowerPar)
        if (n) n->SetActive(false);
}

}  // namespace gemfall
