#pragma once
// Host of the firework effects: each node of flowerPar carries a particle
// emitter whose burst goes off when the node is made visible. A firework set
// off while a FireworkArea shows (the level-passed banner) bursts at its spot
// in that area's rectangle and is drawn by the area, over the banner, so the
// fireworks fill the banner wherever the layout puts it. Without one it
// bursts where its node was authored and is drawn over the world.
//
// The emitters are this component's to run: it switches them off for the
// frame loop and the world pass, steps them itself and hands them to
// whichever of the two draws them.
#include <cstdint>
#include <vector>

#include "platform/content/ComponentType.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/RenderDevice.h"
#include "services/SoundManager.h"

namespace engine {
class WorldRenderer;
}  // namespace engine

namespace gemfall {

class FireworkArea;

class ParticleManager : public engine::SingleInstance<ParticleManager> {
    GEMFALL_COMPONENT(ParticleManager, engine::Component)
public:
    std::vector<engine::Ref<engine::Node>> flowerPar;
    // Where each firework of flowerPar bursts in the area's rectangle: (0, 0) its
    // bottom left, (1, 1) its top right. A firework without a spot bursts in the middle.
    std::vector<engine::Vec2> flowerSpots;

    // FIRE_WORKS_1..3 show flowerPar[0..2] and set its burst off (a visible one is
    // left playing where it is); every name plays its sound effect.
    void OnPlayFlower(EffectName effectName);
    // Hides every firework so the next OnPlayFlower starts it afresh.
    void ResetFlower();

    // Draws the visible fireworks that went off in `area`; with none, those that
    // no showing area draws.
    void DrawFireworks(engine::RenderDevice& device, const FireworkArea* area) const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Moves firework `index` to its spot in the showing area and remembers the
    // area; leaves it where it stands without one.
    void PlaceInArea(std::size_t index);

    std::vector<engine::WeakRef<FireworkArea>> burstIn_;  // per flowerPar: the area it went off in
    engine::WorldRenderer* world_ = nullptr;              // the scene's, which outlives the nodes
    std::uint64_t pass_ = 0;
};

}  // namespace gemfall
