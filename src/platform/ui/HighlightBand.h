#pragma once
// The moving light band that a highlight material asks an Image to show.
//
// In the image's normalised coordinates (u, v in 0..1, v up) the band's centre
// line passes through (0.5 + _LineMoveX, 0.5 + _LineMoveY) with slope
// _LineSlope. Points within _HighLightRange / 2 of it (measured across the
// line) get the full _HighLightColor; beyond that the light falls off to
// nothing over _HighLightBoardRange (_RenderMode 0: a hard edge instead).
//
// The light is added on top by redrawing the image's own pieces additively,
// sliced into thin strips across the line and tinted by the band's strength,
// so it is masked by the sprite's alpha (and nine-slicing) at no cost in
// textures. The added light is the band colour times the picture's colour:
// white parts take the colour as is, coloured ones get a gleam of their hue.
#include <optional>
#include <span>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/NineSlice.h"
#include "platform/render/RenderDevice.h"

namespace engine {

struct HighlightBand {
    float slope = 1;
    float moveX = 0;
    float moveY = 0;
    float range = 0.2f;
    float softRange = 0.1f;
    bool hardEdge = false;
    Color color{1, 1, 1, 0.6f};

    // The band of `m`: shader "highlight" (any case) unless "_Enabled" is 0,
    // or any material with "_Enabled" 1. None when off or of zero width.
    static std::optional<HighlightBand> FromMaterial(const Material& m);
};

// One quad of an image as it is drawn.
using ImagePiece = SlicePiece;

// Adds `band` over `pieces` of `texture` (none: solid pieces). `bounds` is the
// drawn area the normalised coordinates refer to; `alpha` scales the light.
void DrawHighlightBand(RenderDevice& device, const Texture* texture, std::span<const ImagePiece> pieces,
                       const Rect& bounds, const Affine2D& toScreen, const HighlightBand& band, float alpha);

}  // namespace engine
