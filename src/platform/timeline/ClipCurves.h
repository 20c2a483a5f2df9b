#pragma once
// The animated values of one custom clip: {"fragAlpha": [keyframes...], ...},
// each a scalar keyframe curve in clip-local seconds.
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/timeline/ClipBehaviour.h"
#include "platform/timeline/KeyframeCurve.h"

namespace engine::timeline {

class ClipCurves final : public CurveSet {
public:
    // Throws TimelineFormatError naming the curve and key.
    static std::shared_ptr<const ClipCurves> Parse(const nlohmann::json& curves);

    std::optional<float> Sample(std::string_view name, double localTime) const override;

private:
    std::map<std::string, KeyframeCurve, std::less<>> curves_;
};

}  // namespace engine::timeline
