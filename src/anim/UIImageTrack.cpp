/*
 * Reads image clips from timeline JSON and, while one plays, puts its picture, tint and material
 * on the track's target. ReadClip checks the fields and loads the sprite, so a bad path fails on
 * reading and not during play. CreateBehaviour copies the result for each run, and ProcessFrame
 * looks the image up on the bound node every time, holding no reference to it.
 */
#include "anim/UIImageTrack.h"

#include <stdexcept>
#include <string>

#include "anim/ClipJson.h"
#include "platform/core/Node.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Image.h"

namespace gemfall {

void UIImageBehaviour::ProcessFrame(const engine::timeline::Playhead& playhead,
                                    const engine::Ref<engine::Node>& bound) {
    const auto image = bound ? bound->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    if (sprite) image->SetOverrideSprite(sprite);
    // Written even when the clip names no colour, so such a clip tints the image white. Samples
    // are not stored back: the fallback stays the authored colour.
    image->SetColor({playhead.Value("color.r", color.r), playhead.Value("color.g", color.g),
                     playhead.Value("color.b", color.b), playhead.Value("color.a", color.a)});
    if (material) image->SetMaterial(*material);
}

std::unique_ptr<engine::timeline::ClipBehaviour> UIImageAsset::CreateBehaviour(
    const engine::timeline::GraphContext&) const {
    return std::make_unique<UIImageBehaviour>(behaviour);
}

std::shared_ptr<const UIImageAsset> UIImageTrack::ReadClip(const nlohmann::json& clip,
                                                           const engine::timeline::TrackLoadContext&) {
    auto asset = std::make_shared<UIImageAsset>();
    auto& b = asset->behaviour;
    namespace cj = clipjson;
    cj::EachField(clip, {"sprite", "color", "material"}, [&](std::string_view name, const nlohmann::json& v) {
        if (name == "color") {
            b.color = cj::ColorValue(v, name);
        } else if (name == "material") {
            // A null counts as not given: the optional stays empty and ProcessFrame leaves the
            // image's material alone.
            if (!v.is_null()) b.material = cj::MaterialValue(v, name);
        } else if (!v.is_null()) {
            if (!v.is_string()) throw std::invalid_argument("'behaviour.sprite' must be a sprite path (string)");
            const auto path = v.get<std::string>();
            // Leaves only the lambda; the clip's other fields are still read.
            if (path.empty()) return;
            try {
                b.sprite = engine::SpriteLibrary::LoadOrThrow(path);
            } catch (const engine::SpriteError& e) {
                // Callers are promised std::invalid_argument, so the library's own error is
                // rewrapped with the field's name in front.
                throw std::invalid_argument(std::string("'behaviour.sprite': ") + e.what());
            }
        }
    });
    return asset;
}

namespace {
const engine::timeline::TrackTypeRegistration kRegistration{
    std::string(UIImageTrack::kTypeName), /*bindsTarget=*/true,
    [](const nlohmann::json& clip, const engine::timeline::TrackLoadContext& ctx) {
        return std::shared_ptr<const engine::timeline::ClipAsset>(UIImageTrack::ReadClip(clip, ctx));
    }};
}  // namespace

}  // namespace gemfall
