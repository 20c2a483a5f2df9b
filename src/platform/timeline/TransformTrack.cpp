/*
 * Turns JSON keyframes into a curve and writes its samples onto a node. Parse builds an immutable
 * shared track, Bind pairs that track with one node in a TransformRun, and the run's Apply goes
 * back to ApplyTo with the time to sample. The track holds no playback state, so several runs can
 * share it.
 */
#include "platform/timeline/TransformTrack.h"

#include "platform/core/Node.h"
#include "platform/timeline/TimelineParse.h"
#include "platform/ui/RectTransform.h"

namespace engine::timeline {

namespace {
// Parse indexes this by the Property value, so the order has to follow the enumerators.
constexpr const char* kNames[] = {"Position", "Scale", "Rotation", "AnchoredPosition"};

class TransformRun final : public TrackRun {
public:
    TransformRun(const TransformTrack& track, Ref<Node> target) : track_(track), target_(std::move(target)) {}
    void Apply(double time) override {
        if (target_) track_.ApplyTo(*target_, time);
    }

private:
    // A plain reference keeps nothing alive: the track has to outlive the runs bound to it.
    const TransformTrack& track_;
    Ref<Node> target_;
};
}  // namespace

std::shared_ptr<const TransformTrack> TransformTrack::Parse(const nlohmann::json& track, Property property,
                                                            std::string target) {
    const auto& keys = parse::Member(track, "keys");
    KeyframeCurve curve;
    switch (property) {
        case Property::Position:
        case Property::Scale: curve = KeyframeCurve::ParseNumbers(keys, 2, 3); break;
        case Property::Rotation: curve = KeyframeCurve::ParseNumbers(keys, 1, 1); break;
        case Property::AnchoredPosition: curve = KeyframeCurve::ParseNumbers(keys, 2, 2); break;
    }
    return std::make_shared<const TransformTrack>(kNames[static_cast<int>(property)], std::move(target), property,
                                                  std::move(curve));
}

std::unique_ptr<TrackRun> TransformTrack::Bind(const Ref<Node>& target) const {
    // An empty target gives no run, so callers have to expect null.
    if (!target) return nullptr;
    return std::make_unique<TransformRun>(*this, target);
}

void TransformTrack::ApplyTo(Node& node, double time) const {
    const auto v = curve_.Sample(time);
    // Keys of [5, 6] on a node at z = 3 write (5, 6, 3); keys of [5, 6, 7] write all three.
    const bool withZ = curve_.Components() == 3;
    switch (property_) {
        case Property::Position: {
            const Vec3 p = node.LocalPosition();
            node.SetLocalPosition({v[0], v[1], withZ ? v[2] : p.z});
            break;
        }
        case Property::Scale: {
            const Vec3 s = node.LocalScale();
            node.SetLocalScale({v[0], v[1], withZ ? v[2] : s.z});
            break;
        }
        case Property::Rotation: node.SetLocalRotation(v[0]); break;
        case Property::AnchoredPosition:
            // A node without a RectTransform is left as it is.
            if (auto rect = node.GetComponent<RectTransform>()) rect->SetAnchoredPosition({v[0], v[1]});
            break;
    }
}

}  // namespace engine::timeline
