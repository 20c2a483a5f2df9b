#pragma once
// Sizes its node's RectTransform to the preferred size of the node's content
// (the largest PreferredSize among its components: a label's text, a
// layout's children, an image's sprite) along the axes asked for.
#include <nlohmann/json_fwd.hpp>

#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"

namespace engine {

class ContentSizeFitter : public Component {
    GEMFALL_COMPONENT(ContentSizeFitter, Component)
public:
    enum class FitMode { Unconstrained, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Applies the size now; the canvas also does it every frame.
    void Fit();
};

// Prefab files name the mode ("PreferredSize") or give its number.
template <>
struct FieldCodec<ContentSizeFitter::FitMode, void> {
    static void Load(const nlohmann::json& j, ContentSizeFitter::FitMode& out, LoadContext& ctx);
};

}  // namespace engine
