#pragma once
// The custom timeline track "UIImageTrack", bound to a canvas image (the
// track's target): each clip shows a picture, a tint and a material on it.
// In a timeline file:
//   {"type": "UIImageTrack", "target": "Icon", "clips": [{"start": 0, "duration": 0.5,
//     "behaviour": {"sprite": "Sprites/UI/icon_star", "color": [1, 0.8, 0.2, 1], "material": "highlight"}}]}
// The tint's channels may be animated by curves "color.r" ... "color.a".
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/timeline/ClipBehaviour.h"
#include "platform/timeline/TrackTypes.h"

namespace gemfall {

// One run of an image clip: every frame it plays, shows `sprite` (when set) as
// the image's override picture, tints it with `color` and gives it `material`
// (when set). Nothing is restored when the clip ends.
class UIImageBehaviour : public engine::timeline::ClipBehaviour {
public:
    engine::SpritePtr sprite;
    engine::Color color{1, 1, 1, 1};
    std::optional<engine::Material> material;

    void ProcessFrame(const engine::timeline::Playhead& playhead, const engine::Ref<engine::Node>& bound) override;
};

class UIImageAsset : public engine::timeline::ClipAsset {
public:
    UIImageBehaviour behaviour;

    std::unique_ptr<engine::timeline::ClipBehaviour> CreateBehaviour(
        const engine::timeline::GraphContext& ctx) const override;
};

class UIImageTrack {
public:
    static constexpr std::string_view kTypeName = "UIImageTrack";

    // One clip's asset from its JSON; sprites load through SpriteLibrary.
    // Throws std::invalid_argument with the reason.
    static std::shared_ptr<const UIImageAsset> ReadClip(const nlohmann::json& clip,
                                                        const engine::timeline::TrackLoadContext& ctx);
};

}  // namespace gemfall
