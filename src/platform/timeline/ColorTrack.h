#pragma once
// Keyframes of a component's colour ("component": "SpriteRenderer", "Image",
// "Text"...: a sprite renderer or a canvas graphic). A key given as
// [r, g, b] or "#RRGGBB" has alpha 1.
#include "platform/content/ComponentType.h"
#include "platform/timeline/KeyframeCurve.h"
#include "platform/timeline/TrackAsset.h"

namespace engine::timeline {

class ColorTrack final : public TrackAsset {
public:
    static std::shared_ptr<const ColorTrack> Parse(const nlohmann::json& track, std::string target);
    ColorTrack(std::string target, const TypeInfo& component, KeyframeCurve curve)
        : TrackAsset("Color", std::move(target)), component_(component), curve_(std::move(curve)) {}

    std::unique_ptr<TrackRun> Bind(const Ref<Node>& target) const override;
    // Sets the colour on `c` (a SpriteRenderer or Graphic) at `time`.
    void ApplyTo(Component& c, double time) const;
    const TypeInfo& ComponentType() const noexcept { return component_; }

private:
    const TypeInfo& component_;
    KeyframeCurve curve_;
};

}  // namespace engine::timeline
