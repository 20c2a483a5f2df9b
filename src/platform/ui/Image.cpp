#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/render/DisabledLook.h"
#include "platform/render/MaterialCodec.h"
#include "platform/render/NineSlice.h"
#include "platform/render/SpriteCodec.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/HighlightBand.h"
#include "platform/ui/NamedEnum.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void FieldCodec<Image::Type, void>::Load(const nlohmann::json& j, Image::Type& out, LoadContext&) {
    // The order must match Image::Type, because the index found here is cast straight to the
    // enumeration.
    static constexpr std::array<std::string_view, 2> kNames = {"Simple", "Sliced"};
    out = static_cast<Image::Type>(detail::NamedEnumFromJson(j, kNames));
}

namespace {
// Falls back to 100 when there is no node, no root canvas or no scaler on it, so a detached image
// can still be measured.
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
    // With a reference of 100 and a sprite of 50 pixels per unit the factor is 2, so a sprite 64
    // pixels wide prefers 128 canvas units.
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
        // The anchors are brought together first, so that sizeDelta alone is the size; with
        // stretched anchors it would be added to their span.
        rt->SetAnchorMax(rt->anchorMin);
        rt->SetSizeDelta(PreferredSize());
    }
}

void Image::Draw(RenderDevice& device, const GraphicDrawContext& ctx) {
    Color tint = DrawColor(ctx.alpha);
    if (tint.a <= 0 || ctx.rect.w == 0 || ctx.rect.h == 0) return;
    const auto& s = ActiveSprite();
    if (s && !s->texture) return;
    const Texture* tex = s ? s->texture.get() : nullptr;
    // A picture without a disabled twin keeps its colours under the grey tint.
    std::shared_ptr<Texture> disabledTex;
    if (ctx.disabled) {
        tint = s ? disabled_look::GreyTint(tint) : disabled_look::DisabledShade(tint);
        if (s && (disabledTex = SpriteLibrary::DisabledTexture(s))) tex = disabledTex.get();
    }

    // What is drawn, kept so that a highlight band can be laid over exactly those pieces.
    std::array<ImagePiece, 9> pieces;
    size_t count = 0;
    Rect bounds = ctx.rect;
    if (!s) {
        pieces[count++] = {ctx.rect, {}};
    } else if (type == Type::Sliced && !s->border.IsZero()) {
        const float k = s->pixelsPerUnit > 0 ? ctx.referencePixelsPerUnit / s->pixelsPerUnit : 1;
        count = NineSlice(*s, ctx.rect, k, fillCenter, pieces);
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

    if (ctx.disabled) return;  // no light sweeps over what cannot be pressed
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
