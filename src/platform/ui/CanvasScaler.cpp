/*
 * Works out a canvas's pixels per unit as a weighted geometric mean of the screen's width and
 * height ratios to the reference resolution.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"

namespace engine {

float CanvasScaler::ScaleFactorFor(Vec2 screenPx, Vec2 reference, float match) {
    // The logarithms below need positive ratios, and Canvas::Size divides by the result.
    if (screenPx.x <= 0 || screenPx.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    const float m = std::clamp(match, 0.0f, 1.0f);
    // A 2160x1920 screen against 1080x1920 has ratios 2 and 1; at match 0.5 the factor is the
    // square root of 2, about 1.41.
    const float logW = std::log(screenPx.x / reference.x);
    const float logH = std::log(screenPx.y / reference.y);
    return std::exp(Lerp(logW, logH, m));
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
        .Method("SetMatchWidthOrHeight", &CanvasScaler::SetMatchWidthOrHeight);
}
GEMFALL_REGISTER_COMPONENT(CanvasScaler)

}  // namespace engine
