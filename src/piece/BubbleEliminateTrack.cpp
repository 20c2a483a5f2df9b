/*
 * Reads fragment-burst clips from JSON and registers the track type with the timeline loader
 * during static initialisation. Bad input throws std::invalid_argument.
 */
#include "piece/BubbleEliminateTrack.h"

#include <stdexcept>
#include <string>

#include "piece/BubbleEliminateAsset.h"

namespace gemfall {

std::shared_ptr<const BubbleEliminateAsset> BubbleEliminateTrack::ReadClip(
    const nlohmann::json& clip, const engine::timeline::TrackLoadContext&) {
    auto asset = std::make_shared<BubbleEliminateAsset>();
    const auto it = clip.find("behaviour");
    // Without the object the default fragAlpha of 1 stays.
    if (it == clip.end()) return asset;
    if (!it->is_object()) throw std::invalid_argument("'behaviour' must be an object");
    for (const auto& [key, value] : it->items()) {
        // Strict on purpose of spelling: "fragAlpha": 0.5 is taken, while "fragalpha" throws
        // instead of being ignored and leaving the default in place.
        if (key != "fragAlpha") throw std::invalid_argument("'behaviour' has an unknown field '" + key + "'");
        if (!value.is_number()) throw std::invalid_argument("'behaviour.fragAlpha' must be a number");
        asset->behaviour.fragAlpha = value.get<float>();
    }
    return asset;
}

namespace {
const engine::timeline::TrackTypeRegistration kRegistration{
    std::string(BubbleEliminateTrack::kTypeName), /*bindsTarget=*/true,
    [](const nlohmann::json& clip, const engine::timeline::TrackLoadContext& ctx) {
        return std::shared_ptr<const engine::timeline::ClipAsset>(BubbleEliminateTrack::ReadClip(clip, ctx));
    }};
}  // namespace

}  // namespace gemfall
