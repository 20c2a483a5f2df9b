#pragma once
// Sprite swaps: from each key's time on, the target's SpriteRenderer or Image
// ("component") shows the key's sprite (an asset path; "" or null is none).
// Before the first key the first sprite shows.
#include <vector>

#include "platform/content/ComponentType.h"
#include "platform/render/Sprite.h"
#include "platform/timeline/TrackAsset.h"

namespace engine::timeline {

class SpriteTrack final : public TrackAsset {
public:
    struct Key {
        double t = 0;
        SpritePtr sprite;
    };

    static std::shared_ptr<const SpriteTrack> Parse(const nlohmann::json& track, std::string target);
    SpriteTrack(std::string target, const TypeInfo& component, std::vector<Key> keys)
        : TrackAsset("Sprite", std::move(target)), component_(component), keys_(std::move(keys)) {}

    std::unique_ptr<TrackRun> Bind(const Ref<Node>& target) const override;
    const TypeInfo& ComponentType() const noexcept { return component_; }
    const SpritePtr& SpriteAt(double time) const;

private:
    const TypeInfo& component_;
    std::vector<Key> keys_;
};

}  // namespace engine::timeline
