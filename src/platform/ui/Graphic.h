#pragma once
// Base of what a canvas draws (Image, Text): a colour whose alpha fades it, a
// flag for catching pointer hits, and the drawing itself. Needs a
// RectTransform on its node; the canvas pass calls Draw in tree order.
#include "platform/content/ComponentType.h"
#include "platform/core/AlphaTarget.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderDevice.h"

namespace engine {

// What the canvas pass knows when it reaches a graphic.
struct GraphicDrawContext {
    Affine2D toScreen;                   // the node's own space to screen pixels
    Rect rect;                           // the RectTransform's rectangle, own space
    Vec2 pivot{0.5f, 0.5f};              // the RectTransform's pivot
    float alpha = 1;                     // the product of the enclosing canvas groups
    float pixelsPerUnit = 1;             // the canvas's scale factor
    float referencePixelsPerUnit = 100;  // sprite pixels per canvas unit at factor 1
    // Below a button that cannot be pressed now: drawn in the disabled look
    // (platform/render/DisabledLook.h) and without a highlight band.
    bool disabled = false;
};

class Graphic : public Component, public AlphaTarget {
    GEMFALL_COMPONENT(Graphic, Component)
public:
    Color color{1, 1, 1, 1};
    // Hit tests find it (and the button above it).
    bool raycastTarget = true;

    Color GetColor() const noexcept { return color; }
    void SetColor(Color c) noexcept { color = c; }
    float GetAlpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }
    bool RaycastTarget() const noexcept { return raycastTarget; }
    void SetRaycastTarget(bool on) noexcept { raycastTarget = on; }

    // A multiplier the owning control sets for its look (a pressed button's darker tint).
    Color StateTint() const noexcept { return stateTint_; }
    void SetStateTint(Color tint) noexcept { stateTint_ = tint; }

    virtual void Draw(RenderDevice& device, const GraphicDrawContext& ctx) = 0;

protected:
    // color x state tint, with the groups' alpha.
    Color DrawColor(float groupAlpha) const {
        return {color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b,
                color.a * stateTint_.a * groupAlpha};
    }

private:
    Color stateTint_{1, 1, 1, 1};
};

}  // namespace engine
