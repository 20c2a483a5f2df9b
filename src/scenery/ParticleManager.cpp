#include "scenery/ParticleManager.h"

#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/WorldRenderer.h"
#include "platform/time/Time.h"
#include "scenery/FireworkArea.h"

namespace gemfall {

namespace {
engine::Ref<engine::ParticleEmitter> EmitterOf(const engine::Ref<engine::Node>& node) {
    return node ? node->GetComponent<engine::ParticleEmitter>() : nullptr;
}
}  // namespace

void ParticleManager::Reflect(engine::TypeBuilder<ParticleManager>& t) {
    t.Field("flowerPar", &ParticleManager::flowerPar)
        .Field("flowerSpots", &ParticleManager::flowerSpots)
        .Method("OnPlayFlower", &ParticleManager::OnPlayFlower)
        .Method("ResetFlower", &ParticleManager::ResetFlower);
}
GEMFALL_REGISTER_COMPONENT(ParticleManager)

void ParticleManager::Awake() {
    burstIn_.assign(flowerPar.size(), nullptr);
    for (const auto& node : flowerPar)
        if (const auto emitter = EmitterOf(node)) emitter->SetEnabled(false);
    if (engine::Scene* scene = GetNode()->GetScene()) {
        world_ = &scene->Service<engine::WorldRenderer>();
        // Right after the world, where the emitters' own sorting order put them: over the pieces, under the canvas.
        pass_ = world_->AddPass(engine::WorldRenderer::kWorldPass + 1,
                                [this](engine::RenderDevice& device) { DrawFireworks(device, nullptr); });
    }
}

void ParticleManager::OnDestroy() {
    if (world_) world_->RemovePass(pass_);
    world_ = nullptr;
}

void ParticleManager::Update() {
    const float step = engine::Time::DeltaTime();
    for (const auto& node : flowerPar)
        if (node && node->ActiveInHierarchy())
            if (const auto emitter = EmitterOf(node)) emitter->Step(step);
}

void ParticleManager::OnPlayFlower(EffectName effectName) {
    const int index = static_cast<int>(effectName) - static_cast<int>(EffectName::FIRE_WORKS_1);
    const bool firework = effectName == EffectName::FIRE_WORKS_1 || effectName == EffectName::FIRE_WORKS_2 ||
                          effectName == EffectName::FIRE_WORKS_3;
    if (firework && index >= 0 && static_cast<size_t>(index) < flowerPar.size()) {
        const auto at = static_cast<size_t>(index);
        const auto& node = flowerPar[at];
        if (node && !node->ActiveSelf()) {
            // The burst leaves from where the node stands when it goes off.
            PlaceInArea(at);
            node->SetActive(true);
            if (const auto emitter = EmitterOf(node)) {
                emitter->Clear();
                emitter->Play();
            }
        }
    }
    if (const auto sound = SoundManager::Instance()) sound->PlaySoundEffect(effectName);
}

void ParticleManager::ResetFlower() {
    for (const auto& node : flowerPar) {
        if (!node) continue;
        node->SetActive(false);
        if (const auto emitter = EmitterOf(node)) emitter->Clear();
    }
}

void ParticleManager::PlaceInArea(std::size_t index) {
    if (burstIn_.size() < flowerPar.size()) burstIn_.resize(flowerPar.size());
    burstIn_[index] = nullptr;
    const engine::Node* self = NodePtr();
    const engine::Scene* scene = self ? self->GetScene() : nullptr;
    if (!scene || !scene->Root()) return;
    // Three lookups a level: the walk costs nothing worth keeping a registry for.
    const auto area = scene->Root()->GetComponentInChildren<FireworkArea>();
    const auto rect = area ? area->WorldRect() : std::nullopt;
    if (!rect) return;
    const engine::Vec2 spot = index < flowerSpots.size() ? flowerSpots[index] : engine::Vec2{0.5f, 0.5f};
    const auto& node = flowerPar[index];
    node->SetPosition({rect->x + spot.x * rect->w, rect->y + spot.y * rect->h, node->Position().z});
    burstIn_[index] = area;
}

void ParticleManager::DrawFireworks(engine::RenderDevice& device, const FireworkArea* area) const {
    const auto camera = engine::Camera::Main();
    if (!camera) return;
    const engine::Affine2D worldToScreen = camera->WorldToScreenMatrix(device.OutputSize());
    for (std::size_t i = 0; i < flowerPar.size(); ++i) {
        const auto& node = flowerPar[i];
        if (!node || !node->ActiveInHierarchy()) continue;
        const auto in = i < burstIn_.size() ? burstIn_[i].Lock() : nullptr;
        // A firework whose area is no longer drawn falls back to the world pass.
        const bool drawnByArea = in && in->Enabled() && in->GetNode()->ActiveInHierarchy();
        if (area ? in.Get() != area : drawnByArea) continue;
        if (const auto emitter = EmitterOf(node)) emitter->Draw(device, worldToScreen);
    }
}

}  // namespace gemfall
