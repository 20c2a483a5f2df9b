/*
 * Reads highlight clips from timeline JSON and drives the shader properties of one image's
 * material while a clip runs. The registration at the bottom gives ReadClip to the timeline's
 * registry. ReadClip fills a template behaviour inside an asset, CreateBehaviour copies that
 * template for each run and looks up the image, and ProcessFrame works on the copy. The copy's
 * fields hold the authored values first and the latest curve samples afterwards. The clip's end
 * and the stop of the graph both lead to Disable.
 */
#include "anim/ShaderHighLightTrack.h"

#include <cmath>
#include <stdexcept>

#include "anim/ClipEnd.h"
#include "anim/ClipJson.h"
#include "platform/core/Node.h"

namespace gemfall {

// The bound node goes unused because the track is registered with bindsTarget false; the target is
// the image found by CreateBehaviour.
void ShaderHighLightBehaviour::ProcessFrame(const engine::timeline::Playhead& playhead,
                                            const engine::Ref<engine::Node>&) {
    // The first instant of a clip keeps the image as authored.
    if (playhead.localTime == 0) return;
    // Curves carry floats, so the flag travels as 1 or 0 and is cut at one half: a sample of 0.4
    // is off, 0.5 is on. Like the fields below, it passes its present value as the fallback.
    shaderEnabled = playhead.Value("shaderEnabled", shaderEnabled ? 1.0f : 0.0f) >= 0.5f;
    // Rounds to the nearest mode, so a sample of 1.9 gives 2 where a plain cast would give 1.
    renderMode = static_cast<int>(std::lround(playhead.Value("renderMode", static_cast<float>(renderMode))));
    lineSlope = playhead.Value("lineSlope", lineSlope);
    lineMoveX = playhead.Value("lineMoveX", lineMoveX);
    lineMoveY = playhead.Value("lineMoveY", lineMoveY);
    highLightColor = {playhead.Value("highLightColor.r", highLightColor.r),
                      playhead.Value("highLightColor.g", highLightColor.g),
                      playhead.Value("highLightColor.b", highLightColor.b),
                      playhead.Value("highLightColor.a", highLightColor.a)};
    highLightRange = playhead.Value("highLightRange", highLightRange);
    highLightBoardRange = playhead.Value("highLightBoardRange", highLightBoardRange);
    if (!image) return;

    // A reference, so the writes reach the image's own material and not a copy.
    engine::Material& m = image->material;
    m.SetInt("_Enabled", shaderEnabled ? 1 : 0);
    m.SetInt("_RenderMode", renderMode);
    m.SetFloat("_LineSlope", lineSlope);
    m.SetFloat("_LineMoveX", lineMoveX);
    m.SetFloat("_LineMoveY", lineMoveY);
    m.SetColor("_HighLightColor", highLightColor);
    m.SetFloat("_HighLightRange", highLightRange);
    m.SetFloat("_HighLightBoardRange", highLightBoardRange);
}

// A pause before the clip's end leaves the highlight as it is; only reaching the end turns it off.
void ShaderHighLightBehaviour::OnBehaviourPause(const engine::timeline::Playhead& playhead) {
    if (ReachedClipEnd(playhead)) Disable();
}

// The graph may stop in the middle of a clip, so this does not ask where the playhead is. After a
// normal end it merely writes the same 0 again.
void ShaderHighLightBehaviour::OnGraphStop(const engine::timeline::Playhead&) { Disable(); }

void ShaderHighLightBehaviour::Disable() {
    if (image) image->material.SetInt("_Enabled", 0);
}

std::unique_ptr<engine::timeline::ClipBehaviour> ShaderHighLightAsset::CreateBehaviour(
    const engine::timeline::GraphContext& ctx) const {
    // The asset is const and shared, while ProcessFrame overwrites the behaviour's fields. A copy
    // for each run keeps one run's samples out of the next.
    auto copy = std::make_unique<ShaderHighLightBehaviour>(behaviour);
    if (ctx.owner) {
        const auto target = ctx.owner->Find(refImage);
        copy->image = target ? target->GetComponent<engine::Image>() : nullptr;
    }
    return copy;
}

std::shared_ptr<const ShaderHighLightAsset> ShaderHighLightTrack::ReadClip(
    const nlohmann::json& clip, const engine::timeline::TrackLoadContext&) {
    auto asset = std::make_shared<ShaderHighLightAsset>();
    if (const auto it = clip.find("refImage"); it != clip.end()) {
        if (!it->is_string()) throw std::invalid_argument("'refImage' must be a node path (string)");
        asset->refImage = it->get<std::string>();
    }
    auto& b = asset->behaviour;
    namespace cj = clipjson;
    // The name list and the chain below must change together: the last else takes whatever is
    // left, so a name added to the list without a branch would be stored in highLightBoardRange.
    cj::EachField(clip,
                  {"shaderEnabled", "renderMode", "lineSlope", "lineMoveX", "lineMoveY", "highLightColor",
                   "highLightRange", "highLightBoardRange"},
                  [&](std::string_view name, const nlohmann::json& v) {
                      if (name == "shaderEnabled")
                          b.shaderEnabled = cj::Boolean(v, name);
                      else if (name == "renderMode")
                          b.renderMode = cj::Integer(v, name);
                      else if (name == "lineSlope")
                          b.lineSlope = cj::Number(v, name);
                      else if (name == "lineMoveX")
                          b.lineMoveX = cj::Number(v, name);
                      else if (name == "lineMoveY")
                          b.lineMoveY = cj::Number(v, name);
                      else if (name == "highLightColor")
                          b.highLightColor = cj::ColorValue(v, name);
                      else if (name == "highLightRange")
                          b.highLightRange = cj::Number(v, name);
                      else
                          b.highLightBoardRange = cj::Number(v, name);
                  });
    return asset;
}

namespace {
// Constructing this namespace-scope object is what registers the track. The lambda widens the
// asset pointer to the ClipAsset base that the registry handles.
const engine::timeline::TrackTypeRegistration kRegistration{
    std::string(ShaderHighLightTrack::kTypeName), /*bindsTarget=*/false,
    [](const nlohmann::json& clip, const engine::timeline::TrackLoadContext& ctx) {
        return std::shared_ptr<const engine::timeline::ClipAsset>(ShaderHighLightTrack::ReadClip(clip, ctx));
    }};
}  // namespace

}  // namespace gemfall
