/*
 * Pairs one scalar curve with the component type it fades. Parse builds the pair from JSON and
 * Bind makes the per-run object, so playing never changes the asset.
 */
#pragma once
// Keyframes of a component's opacity ("component": "SpriteRenderer", "Image",
// "Text", "CanvasGroup"...: anything that is an AlphaTarget).
#include "platform/content/ComponentType.h"
#include "platform/timeline/KeyframeCurve.h"
#include "platform/timeline/TrackAsset.h"

namespace engine::timeline {

class AlphaTrack final : public TrackAsset {
public:
    static std::shared_ptr<const AlphaTrack> Parse(const nlohmann::json& track, std::string target);
    AlphaTrack(std::string target, const TypeInfo& component, KeyframeCurve curve)
        : TrackAsset("Alpha", std::move(target)), component_(component), curve_(std::move(curve)) {}

    std::unique_ptr<TrackRun> Bind(const Ref<Node>& target) const override;
    const TypeInfo& ComponentType() const noexcept { return component_; }
    float AlphaAt(double time) const { return curve_.SampleScalar(time); }

private:
    // Held by reference, so the TypeInfo must outlive the track.
    const TypeInfo& component_;
    KeyframeCurve curve_;
};

}  // namespace engine::timeline
