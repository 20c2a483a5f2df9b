#pragma once
// Scales a canvas with the screen: canvas units map to pixels by a factor
// that blends the width ratio and the height ratio to the reference
// resolution in log space, so a 2x wider and 2x shorter screen at match 0.5
// keeps the factor 1.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class CanvasScaler : public Component {
    GEMFALL_COMPONENT(CanvasScaler, Component)
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height
    // Sprite pixels per canvas unit at factor 1 are sprite pixelsPerUnit / this.
    float referencePixelsPerUnit = 100;

    Vec2 ReferenceResolution() const noexcept { return referenceResolution; }
    void SetReferenceResolution(Vec2 r) noexcept { referenceResolution = r; }
    float MatchWidthOrHeight() const noexcept { return matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) noexcept { matchWidthOrHeight = m; }

    // Pixels per canvas unit on a screen of `screenPx`.
    float ScaleFactor(Vec2 screenPx) const { return ScaleFactorFor(screenPx, referenceResolution, matchWidthOrHeight); }
    // exp(lerp(log(screen.x / ref.x), log(screen.y / ref.y), match)); 1 for degenerate sizes.
    static float ScaleFactorFor(Vec2 screenPx, Vec2 reference, float match);
};

}  // namespace engine
