/*
 * Turns a JSON object of named keyframe lists into scalar curves and samples them by name at
 * clip-local time. The result is shared as const, so sampling changes nothing in it.
 */
#include "platform/timeline/ClipCurves.h"

#include "platform/timeline/TimelineParse.h"

namespace engine::timeline {

std::shared_ptr<const ClipCurves> ClipCurves::Parse(const nlohmann::json& curves) {
    if (!curves.is_object()) throw TimelineFormatError("'curves' must be an object, got " + parse::TypeName(curves));
    auto out = std::make_shared<ClipCurves>();
    for (const auto& [name, keys] : curves.items()) {
        try {
            // With both limits at 1, a key's value may be written as 0.5 or as [0.5].
            out->curves_.emplace(name, KeyframeCurve::ParseNumbers(keys, 1, 1));
        } catch (const TimelineFormatError& e) {
            throw TimelineFormatError("curve '" + name + "': " + e.what());
        }
    }
    return out;
}

std::optional<float> ClipCurves::Sample(std::string_view name, double localTime) const {
    const auto it = curves_.find(name);
    // An unknown name is not an error: Playhead::Value then returns its caller's fallback.
    if (it == curves_.end()) return std::nullopt;
    return it->second.SampleScalar(localTime);
}

}  // namespace engine::timeline
