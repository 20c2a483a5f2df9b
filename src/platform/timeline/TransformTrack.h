#pragma once
// Keyframes of the target's local transform: Position and Scale ([x, y] leaves
// z as it is, [x, y, z] sets it), Rotation (degrees), AnchoredPosition ([x, y]
// of the target's RectTransform).
#include "platform/timeline/KeyframeCurve.h"
#include "platform/timeline/TrackAsset.h"

namespace engine::timeline {

class TransformTrack final : public TrackAsset {
public:
    enum class Property { Position, Scale, Rotation, AnchoredPosition };

    static std::shared_ptr<const TransformTrack> Parse(const nlohmann::json& track, Property property,
                                                       std::string target);
    TransformTrack(std::string type, std::string target, Property property, KeyframeCurve curve)
        : TrackAsset(std::move(type), std::move(target)), property_(property), curve_(std::move(curve)) {}

    std::unique_ptr<TrackRun> Bind(const Ref<Node>& target) const override;
    void ApplyTo(Node& node, double time) const;

private:
    Property property_;
    KeyframeCurve curve_;
};

}  // namespace engine::timeline
