#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <array>

#include "platform/content/FieldCodec.h"
#include "platform/core/Node.h"
#include "platform/render/MaterialCodec.h"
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
    const Vec2 size = sprite.WorldSize();
    // Texture rows run down, world y runs up; the pivot is measured from the bottom left.
    return {size.x, 0, 0, -size.y, -sprite.pivot.x * size.x, (1 - sprite.pivot.y) * size.y, 0};
}

namespace {

bool DrawsSliced(const SpriteRenderer& r) {
    return r.sliced && r.sprite && !r.sprite->border.IsZero() && r.size.x > 0 && r.size.y > 0;
}

// The unit square (top-left origin) onto `r` (own space, y up).
Affine2D UnitOnto(const Rect& r) { return {r.w, 0, 0, -r.h, r.x, r.y + r.h, 0}; }

}  // namespace

Affine2D SpriteRenderer::UnitToLocal() const {
    if (!sprite) return {0, 0, 0, 0, 0, 0, 0};
    if (DrawsSliced(*this))
        return UnitOnto({-sprite->pivot.x * size.x, -sprite->pivot.y * size.y, size.x, size.y});
    Affine2D m = SpriteUnitToLocal(*sprite);
    if (flipX) m = Affine2D{-1, 0, 0, 1, 0, 0, 0} * m;
    if (flipY) m = Affine2D{1, 0, 0, -1, 0, 0, 0} * m;
    return m;
}

Rect SpriteRenderer::WorldBounds() const {
    const Node* n = NodePtr();
    if (!sprite || !n) return {};
    const Affine2D m = n->WorldMatrix() * UnitToLocal();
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
    const SpriteBorder& b = s.border;
    const float k = 1 / s.pixelsPerUnit;
    const Rect r{-s.pivot.x * size.x, -s.pivot.y * size.y, size.x, size.y};
    // Borders shrink together when the size is smaller than they are.
    const float fitX = (b.left + b.right) * k > r.w ? r.w / ((b.left + b.right) * k) : 1;
    const float fitY = (b.bottom + b.top) * k > r.h ? r.h / ((b.bottom + b.top) * k) : 1;
    const std::array<float, 4> dx = {r.x, r.x + b.left * k * fitX, r.x + r.w - b.right * k * fitX, r.x + r.w};
    const std::array<float, 4> dy = {r.y, r.y + b.bottom * k * fitY, r.y + r.h - b.top * k * fitY, r.y + r.h};
    const Rect& sr = s.rect;
    const std::array<float, 4> sx = {sr.x, sr.x + b.left, sr.x + sr.w - b.right, sr.x + sr.w};
    // Source rows run down from the top; destination rows up from the bottom.
    const std::array<float, 4> sy = {sr.y + sr.h, sr.y + sr.h - b.bottom, sr.y + b.top, sr.y};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            const Rect src{sx[col], sy[row + 1], sx[col + 1] - sx[col], sy[row] - sy[row + 1]};
            if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) continue;
            device.DrawQuad(s.texture.get(), src, toScreen * UnitOnto(dst), color);
        }
}

}  // namespace engine
