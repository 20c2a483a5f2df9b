#pragma once
// The custom timeline track "BubbleEliminateTrack": clips of
// BubbleEliminateAsset, bound to the piece node. In a timeline file:
//   {"type": "BubbleEliminateTrack", "target": "", "clips": [{"start": 0.05, "duration": 0.6,
//     "behaviour": {"fragAlpha": 1}, "curves": {"fragAlpha": [{"t": 0.4, "v": 1}, {"t": 0.6, "v": 0}]}}]}
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/timeline/TrackTypes.h"

namespace gemfall {

class BubbleEliminateAsset;

class BubbleEliminateTrack {
public:
    static constexpr std::string_view kTypeName = "BubbleEliminateTrack";

    // One clip's asset from its JSON (the track registry reads start, duration
    // and curves). Throws with the reason on a bad value.
    static std::shared_ptr<const BubbleEliminateAsset> ReadClip(const nlohmann::json& clip,
                                                                const engine::timeline::TrackLoadContext& ctx);
};

}  // namespace gemfall
