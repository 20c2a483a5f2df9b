/*
 * Plays a keyframed alpha curve onto one component of a node. Parse resolves the component type by
 * name, so an unknown name fails on loading and not during playback. Bind creates the run that
 * applies the curve.
 */
#include "platform/timeline/AlphaTrack.h"

#include "platform/core/AlphaTarget.h"
#include "platform/timeline/ComponentLookup.h"
#include "platform/timeline/TimelineParse.h"

namespace engine::timeline {

namespace {
class AlphaRun final : public TrackRun {
public:
    AlphaRun(const AlphaTrack& track, Ref<Node> target) : track_(track), target_(std::move(target)) {}
    void Apply(double time) override {
        if (!target_) return;
        // The component is looked up at each Apply; when none is found or it is not an
        // AlphaTarget, the call does nothing.
        if (auto c = FindComponentOfType(*target_, track_.ComponentType()))
            if (auto* a = As<AlphaTarget>(c.Get())) a->SetAlpha(track_.AlphaAt(time));
    }

private:
    // A reference, so the track must outlive the run.
    const AlphaTrack& track_;
    Ref<Node> target_;
};
}  // namespace

std::shared_ptr<const AlphaTrack> AlphaTrack::Parse(const nlohmann::json& track, std::string target) {
    const auto name = parse::String(track, "component");
    const TypeInfo* type = Registry::Instance().Find(name);
    if (!type) throw TimelineFormatError("unknown component type '" + name + "'");
    return std::make_shared<const AlphaTrack>(std::move(target), *type,
                                              KeyframeCurve::ParseNumbers(parse::Member(track, "keys"), 1, 1));
}

std::unique_ptr<TrackRun> AlphaTrack::Bind(const Ref<Node>& target) const {
    if (!target) return nullptr;
    return std::make_unique<AlphaRun>(*this, target);
}

}  // namespace engine::timeline
