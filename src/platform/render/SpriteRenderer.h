#pragma once
// Draws a sprite on its node: the sprite's rectangle, sized by its
// pixelsPerUnit and placed by its pivot at the node's origin, through the
// node's world transform. Colour tints it; alpha is the colour's alpha. A
// sprite without a texture draws nothing.
#include "platform/core/AlphaTarget.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace engine {

// The unit square of the sprite's rectangle ((0,0) at its top left) in the
// sprite's own space: world units, pivot at the origin, y up.
Affine2D SpriteUnitToLocal(const Sprite& sprite);

class SpriteRenderer : public Renderer, public AlphaTarget {
    GEMFALL_COMPONENT(SpriteRenderer, Renderer)
public:
    SpritePtr sprite;
    Color color;
    // Mirror the picture about the pivot.
    bool flipX = false;
    bool flipY = false;
    // This renderer's own copy.
    Material material;
    // Nine-sliced at `size` (world units, placed by the sprite's pivot): the
    // borders keep their size and the rest stretches. Drawn simple when the
    // sprite has no borders or the size is zero.
    bool sliced = false;
    Vec2 size{};

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }

    // The unit square (0,0 at the sprite's top left) in the node's space; none without a sprite.
    Affine2D UnitToLocal() const;
    // Corners of the drawn rectangle in world space: a box around them.
    Rect WorldBounds() const;

    void Draw(RenderDevice& device, const Affine2D& worldToScreen) const override;
};

}  // namespace engine
