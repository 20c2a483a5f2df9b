#pragma once
// The custom timeline track "ShaderHighLightTrack": each clip drives the
// highlight band of one canvas image through its material's properties. The
// image is a node path relative to the director's node ("" is the node
// itself), resolved when the run is built. In a timeline file:
//   {"type": "ShaderHighLightTrack", "clips": [{"start": 0, "duration": 0.8, "refImage": "BtnStart",
//     "behaviour": {"shaderEnabled": true, "lineSlope": 2, "highLightRange": 0.15, "highLightColor": [1, 1, 1, 0.8]},
//     "curves": {"lineMoveX": [{"t": 0, "v": -1}, {"t": 0.8, "v": 1}]}}]}
// Every behaviour field may be animated by a curve of the same name; the
// colour's channels are "highLightColor.r" ... "highLightColor.a".
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/timeline/ClipBehaviour.h"
#include "platform/timeline/TrackTypes.h"
#include "platform/ui/Image.h"

namespace gemfall {

// One run of a highlight clip. While the clip plays (after its first instant)
// it writes the eight properties to the image's material every frame; at the
// clip's end and when the run stops it turns "_Enabled" off and leaves the rest.
class ShaderHighLightBehaviour : public engine::timeline::ClipBehaviour {
public:
    bool shaderEnabled = false;
    int renderMode = 1;
    float lineSlope = 1;
    float lineMoveX = 0;
    float lineMoveY = 0;
    engine::Color highLightColor{1, 1, 1, 1};
    float highLightRange = 0;
    float highLightBoardRange = 0;
    engine::Ref<engine::Image> image;

    void ProcessFrame(const engine::timeline::Playhead& playhead, const engine::Ref<engine::Node>& bound) override;
    void OnBehaviourPause(const engine::timeline::Playhead& playhead) override;
    void OnGraphStop(const engine::timeline::Playhead& playhead) override;

private:
    void Disable();
};

class ShaderHighLightAsset : public engine::timeline::ClipAsset {
public:
    // Path of the image's node, relative to the director's node.
    std::string refImage;
    ShaderHighLightBehaviour behaviour;

    // A copy of `behaviour` targeting the resolved image (none when the path
    // or its Image is missing: the copy then does nothing).
    std::unique_ptr<engine::timeline::ClipBehaviour> CreateBehaviour(
        const engine::timeline::GraphContext& ctx) const override;
};

class ShaderHighLightTrack {
public:
    static constexpr std::string_view kTypeName = "ShaderHighLightTrack";

    // One clip's asset from its JSON; the registry reads start, duration and
    // curves. Throws std::invalid_argument with the reason.
    static std::shared_ptr<const ShaderHighLightAsset> ReadClip(const nlohmann::json& clip,
                                                                const engine::timeline::TrackLoadContext& ctx);
};

}  // namespace gemfall
