/*
 * Places a sprite in its node's space and draws it as one textured quad or as up to nine slices.
 * `UnitToLocal` maps the unit square onto the picture's rectangle; `WorldBounds` and `Draw` put
 * the node's world matrix in front of it, so the box and the picture come from the same mapping.
 * `DrawsSliced` makes the choice between the two forms for both.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <array>

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/render/MaterialCodec.h"
#include "platform/render/NineSlice.h"
#include "platform/render/SpriteCodec.h"

namespace engine {

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("material", &SpriteRenderer::material)
        .Field("sliced", &SpriteRenderer::sliced)
        .Field("size", &SpriteRenderer::size);
}
GEMFALL_REGISTER_COMPONENT(SpriteRenderer)

Affine2D SpriteUnitToLocal(const Sprite& sprite) {
    // A 200x100 pixel sprite at 100 pixels per unit with a centred pivot is 2x1 units: (0,0) maps
    // to (-1, 0.5) and (1,1) to (1, -0.5).
    const Vec2 size = sprite.WorldSize();
    // Texture rows run down, world y runs up; the pivot is measured from the bottom left.
    return {size.x, 0, 0, -size.y, -sprite.pivot.x * size.x, (1 - sprite.pivot.y) * size.y, 0};
}

namespace {

bool DrawsSliced(const SpriteRenderer& r) {
    return r.sliced && r.sprite && !r.sprite->border.IsZero() && r.size.x > 0 && r.size.y > 0;
}

// The sliced picture's rectangle in the node's space, placed by the sprite's pivot.
Rect SlicedRect(const Sprite& s, Vec2 size) { return {-s.pivot.x * size.x, -s.pivot.y * size.y, size.x, size.y}; }

}  // namespace

Affine2D SpriteRenderer::UnitToLocal() const {
    // The all-zero matrix sends every point to the origin.
    if (!sprite) return {0, 0, 0, 0, 0, 0, 0};
    if (DrawsSliced(*this))
        return UnitOnto(SlicedRect(*sprite, size));
    Affine2D m = SpriteUnitToLocal(*sprite);
    // Applied after the pivot has been moved to the origin, so the mirror line runs through the
    // pivot: a picture spanning x 0 to 2 then spans -2 to 0.
    if (flipX) m = Affine2D{-1, 0, 0, 1, 0, 0, 0} * m;
    if (flipY) m = Affine2D{1, 0, 0, -1, 0, 0, 0} * m;
    return m;
}

Rect SpriteRenderer::WorldBounds() const {
    const Node* n = NodePtr();
    if (!sprite || !n) return {};
    const Affine2D m = n->WorldMatrix() * UnitToLocal();
    // All four corners are needed, since under rotation any of them can be the outermost: a unit
    // square turned 45 degrees needs a box about 1.41 wide.
    const std::array<Vec3, 4> corners{m.Apply({0, 0}), m.Apply({1, 0}), m.Apply({1, 1}), m.Apply({0, 1})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec3& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::Draw(RenderDevice& device, const Affine2D& worldToScreen) const {
    const Node* n = NodePtr();
    // A sprite without a texture (loaded with no device) has nothing to show.
    if (!sprite || !sprite->texture || !n || color.a <= 0) return;
    const Affine2D toScreen = worldToScreen * n->WorldMatrix();
    if (!DrawsSliced(*this)) {
        device.DrawQuad(sprite->texture.get(), sprite->rect, toScreen * UnitToLocal(), color);
        return;
    }
    const Sprite& s = *sprite;
    std::array<SlicePiece, 9> pieces;
    // `1 / pixelsPerUnit` is world units per sprite pixel: at 100, a 20-pixel border is 0.2 units.
    // Only the first `count` pieces are filled.
    const std::size_t count = NineSlice(s, SlicedRect(s, size), 1 / s.pixelsPerUnit, true, pieces);
    for (std::size_t i = 0; i < count; ++i)
        device.DrawQuad(s.texture.get(), pieces[i].src, toScreen * UnitOnto(pieces[i].dst), color);
}

}  // namespace engine
