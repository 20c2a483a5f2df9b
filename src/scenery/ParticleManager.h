#pragma once
// Host of the firework effects: each node of flowerPar plays its effect when
// made visible. The fireworks themselves are authored later; the scene
// carries the host so that the HUD's cues find it.
#include <vector>

#include "platform/content/ComponentType.h"
#include "platform/core/Node.h"
#include "platform/core/SingleInstance.h"
#include "services/SoundManager.h"

namespace gemfall {

class ParticleManager : public engine::SingleInstance<ParticleManager> {
    GEMFALL_COMPONENT(ParticleManager, engine::Component)
public:
    std::vector<engine::Ref<engine::Node>> flowerPar;

    // FIRE_WORKS_1..3 show flowerPar[0..2] (a visible one is left playing); every
    // name plays its sound effect.
    void OnPlayFlower(EffectName effectName);
    // Hides every firework so the next OnPlayFlower starts it afresh.
    void ResetFlower();
};

}  // namespace gemfall
