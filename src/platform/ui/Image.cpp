#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/content/FieldCodec.h"
#include "platform/render/MaterialCodec.h"
#include "platform/render/SpriteCodec.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/HighlightBand.h"
#include "platform/ui/NamedEnum.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void FieldCodec<Image::Type, void>::Load(const nlohmann::json& j, Image::Type& out, LoadContext&) {
    static constexpr std::array<std::string_view, 2> kNames = {"Simple", "Sliced"};
    out = static_cast<Image::Type>(detail::NamedEnumFromJson(j, kNames));
}

namespace {
// The unit square (top-left origin) onto `r` (own space, y up).
Affine2D UnitOnto(const Rect& r) {
    return {r.w, 0, 0, -r.h, r.x, r.y + r.h, 0};
}

float ReferencePixelsPerUnit(const Node* node) {
    if (!node) return 100;
    const auto canvas = Canvas::RootOf(*node);
    const auto scaler = canvas ? canvas->GetComponent<CanvasScaler>() : nullptr;
    return scaler ? scaler->referencePixelsPerUnit : 100;
}
}  // namespace

float Image::UnitsPerSpritePixel() const {
    const auto& s = ActiveSprite();
    if (!s || s->pixelsPerUnit <= 0) return 1;
    return ReferencePixelsPerUnit(NodePtr()) / s->pixelsPerUnit;
}

Vec2 Image::PreferredSize() const {
    const auto& s = ActiveSprite();
    if (!s) return {};
    const float k = UnitsPerSpritePixel();
    return {s->rect.w * k, s->rect.h * k};
}

void Image::SetNativeSize() {
    if (!ActiveSprite()) return;
    if (const auto rt = GetComponent<RectTransform>()) {
        rt->SetAnchorMax(rt->anchorMin);
        rt->SetSizeDelta(PreferredSize());
    }
}

void Image::Draw(RenderDevice& device, const GraphicDrawContext& ctx) {
    const Color tint = DrawColor(ctx.alpha);
    if (tint.a <= 0 || ctx.rect.w == 0 || ctx.rect.h == 0) return;
    const auto& s = ActiveSprite();
    if (s && !s->texture) return;
    const Texture* tex = s ? s->texture.get() : nullptr;

    // What is drawn, kept so that a highlight band can be laid over exactly those pieces.
    std::array<ImagePiece, 9> pieces;
    size_t count = 0;
    Rect bounds = ctx.rect;
    if (!s) {
        pieces[count++] = {ctx.rect, {}};
    } else if (type == Type::Sliced && !s->border.IsZero()) {
        const float k = s->pixelsPerUnit > 0 ? ctx.referencePixelsPerUnit / s->pixelsPerUnit : 1;
        const Rect& r = ctx.rect;
        const SpriteBorder& b = s->border;
        // Borders shrink together when the rectangle is smaller than they are.
        const float fitX = (b.left + b.right) * k > std::abs(r.w) ? std::abs(r.w) / ((b.left + b.right) * k) : 1;
        const float fitY = (b.bottom + b.top) * k > std::abs(r.h) ? std::abs(r.h) / ((b.bottom + b.top) * k) : 1;
        const std::array<float, 4> dx = {r.x, r.x + b.left * k * fitX, r.x + r.w - b.right * k * fitX, r.x + r.w};
        const std::array<float, 4> dy = {r.y, r.y + b.bottom * k * fitY, r.y + r.h - b.top * k * fitY, r.y + r.h};
        const Rect& sr = s->rect;
        const std::array<float, 4> sx = {sr.x, sr.x + b.left, sr.x + sr.w - b.right, sr.x + sr.w};
        // Source rows run down from the top; destination rows up from the bottom.
        const std::array<float, 4> sy = {sr.y + sr.h, sr.y + sr.h - b.bottom, sr.y + b.top, sr.y};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                if (row == 1 && col == 1 && !fillCenter) continue;
                const Rect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
                const Rect src{sx[col], sy[row + 1], sx[col + 1] - sx[col], sy[row] - sy[row + 1]};
                if (dst.w == 0 || dst.h == 0 || src.w <= 0 || src.h <= 0) continue;
                pieces[count++] = {dst, src};
            }
    } else {
        Rect dst = ctx.rect;
        if (preserveAspect && s->rect.w > 0 && s->rect.h > 0 && dst.w > 0 && dst.h > 0) {
            const float spriteRatio = s->rect.w / s->rect.h;
            if (spriteRatio > dst.w / dst.h) {
                const float h = dst.w / spriteRatio;
                dst.y += (dst.h - h) * ctx.pivot.y;
                dst.h = h;
            } else {
                const float w = dst.h * spriteRatio;
                dst.x += (dst.w - w) * ctx.pivot.x;
                dst.w = w;
            }
        }
        pieces[count++] = {dst, s->rect};
        bounds = dst;
    }

    for (size_t i = 0; i < count; ++i)
        device.DrawQuad(tex, pieces[i].src, ctx.toScreen * UnitOnto(pieces[i].dst), tint);

    if (const auto band = HighlightBand::FromMaterial(material))
        DrawHighlightBand(device, tex, std::span(pieces.data(), count), bounds, ctx.toScreen, *band, tint.a);
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite)
        .Field("overrideSprite", &Image::overrideSprite)
        .Field("material", &Image::material)
        .Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Method("SetNativeSize", &Image::SetNativeSize);
}
GEMFALL_REGISTER_COMPONENT(Image)

}  // namespace engine
