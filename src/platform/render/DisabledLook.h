#pragma once
// The colours of a control that cannot be used now: every colour turns to a
// grey of its brightness, with the contrast lowered toward a light grey, so
// the control reads as switched off while its caption stays legible.
//
// A picture's own colours (its pixels, a label's ink, a solid fill) take
// DisabledShade; a tint that multiplies a picture takes only its brightness
// (GreyTint), so a white tint leaves the shaded picture as it is.
#include "platform/core/Math.h"

namespace engine::disabled_look {

// Rec. 601 weights, on the stored (not linearised) values: what the eye
// ranks as lighter stays lighter.
constexpr float Luminance(float r, float g, float b) noexcept {
    return 0.299f * r + 0.587f * g + 0.114f * b;
}

// Black comes out as kFloor, white as kFloor + kSpan.
inline constexpr float kFloor = 0.32f;
inline constexpr float kSpan = 0.56f;

constexpr float Shade(float luminance) noexcept {
    return kFloor + kSpan * luminance;
}

// A picture's own colour in the disabled look; alpha kept.
constexpr Color DisabledShade(Color c) noexcept {
    const float v = Shade(Luminance(c.r, c.g, c.b));
    return {v, v, v, c.a};
}

// A multiplying tint in the disabled look: its brightness alone; alpha kept.
constexpr Color GreyTint(Color c) noexcept {
    const float v = Luminance(c.r, c.g, c.b);
    return {v, v, v, c.a};
}

}  // namespace engine::disabled_look
