#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/render/DisabledLook.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/TextRaster.h"

namespace engine {

// The label's fields are public and change without notice, so the cache keeps copies of its inputs
// for Draw to compare. Draw fills the first six members by position, so their order matters.
struct Text::Cache {
    // What the textures were made from.
    std::string text;
    std::string font;
    int pixelSize = 0;
    int outlinePx = 0;
    float alignX = 0;
    const RenderDevice* device = nullptr;

    SizeI block;                    // the fill's size in pixels
    std::shared_ptr<Texture> fill;  // white, tinted when drawn
    // Null without an outline or when the outlined face could not be had.
    std::shared_ptr<Texture> ring;  // the outlined glyphs, `outlinePx` larger on every side

    // The last fitted size and what it was fitted for, so a label that does
    // not change is measured once.
    struct Fit {
        // The first five members are the key, filled by position in FittedPixelSize. A default Fit
        // has empty text, which Draw never passes on, so it cannot match by accident.
        std::string text;
        std::string font;
        int natural = 0;
        int widthPx = 0;
        int outlinePx = 0;
        int size = 0;
        bool SameInput(const Fit& o) const {
            return text == o.text && font == o.font && natural == o.natural && widthPx == o.widthPx &&
                   outlinePx == o.outlinePx;
        }
    };
    Fit fit;
};

namespace {
// Rounds to the nearest pixel but never below 1: 40 units at scale 1.5 give 60, and at 0.01 give 1
// instead of 0.
int PixelSizeFor(float fontSize, float pixelsPerUnit) {
    return std::max(1, static_cast<int>(std::lround(fontSize * pixelsPerUnit)));
}

// An image without area gives null, which makes Draw stop before its first quad.
std::shared_ptr<Texture> Upload(RenderDevice& device, const RgbaImage& image) {
    if (image.Empty()) return nullptr;
    return device.CreateTexture(image.size, image.pixels.data());
}

Color Faded(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

Rect Whole(const Texture& t) {
    const SizeI s = t.Size();
    return {0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
}
}  // namespace

// Labels let touches through unless asked: a score floating over the board must not eat taps.
Text::Text() {
    raycastTarget = false;
}
// Defaulted here because destroying the unique_ptr needs the complete Cache, which the header only
// declares.
Text::~Text() = default;

float Text::PixelsPerUnit() const {
    const Node* n = NodePtr();
    const auto canvas = n ? Canvas::RootOf(*n) : nullptr;
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

// Measured in whole pixels and divided back, so a block 150 pixels wide at scale 1.5 reports 100
// units. Empty text or an unavailable font gives zero.
Vec2 Text::PreferredSize() const {
    if (text.empty()) return {};
    const float ppu = PixelsPerUnit();
    const auto f = FontLibrary::Instance().Get(font, PixelSizeFor(fontSize, ppu));
    if (!f) return {};
    const SizeI block = TextRaster::Measure(*f, text);
    return {static_cast<float>(block.w) / ppu, static_cast<float>(block.h) / ppu};
}

// Needs cache_ to exist, which Draw sees to. Returns `natural` or something smaller, never larger;
// an unavailable font measures as 0 wide and so keeps `natural`.
int Text::FittedPixelSize(int natural, int widthPx, int outlinePx) {
    Cache& c = *cache_;
    Cache::Fit fit{text, font, natural, widthPx, outlinePx};
    if (c.fit.SameInput(fit)) return c.fit.size;
    auto& fonts = FontLibrary::Instance();
    const auto widthAt = [&](int px) {
        const auto face = fonts.Get(font, px);
        return face ? TextRaster::Measure(*face, text).w + 2 * outlinePx : 0;
    };
    int size = natural;
    const int wide = widthAt(size);
    // The outline keeps its width at any glyph size, so it is taken off both sides before scaling.
    // With natural 40, an outline of 2, a measured 404 and a room of 204, the estimate is 40 * 200
    // / 400 = 20. A rectangle no wider than the outline alone leaves the size as it is.
    if (wide > widthPx && widthPx > 2 * outlinePx) {
        // Glyph widths scale nearly with the size; rounding can leave it a pixel over.
        size = std::max(1, static_cast<int>(static_cast<long long>(natural) * (widthPx - 2 * outlinePx) /
                                            std::max(1, wide - 2 * outlinePx)));
        while (size > 1 && widthAt(size) > widthPx) --size;
    }
    fit.size = size;
    c.fit = std::move(fit);
    return size;
}

void Text::Draw(RenderDevice& device, const GraphicDrawContext& ctx) {
    // The label's inks are its picture's colours: the disabled look shades each.
    const auto ink = [&ctx](Color c) { return ctx.disabled ? disabled_look::DisabledShade(c) : c; };
    const Color fillColor = ink(DrawColor(ctx.alpha));
    if (text.empty() || fillColor.a <= 0 || ctx.pixelsPerUnit <= 0) return;
    const float ppu = ctx.pixelsPerUnit;
    const int outlinePx = outline ? std::max(1, static_cast<int>(std::lround(outlineWidth * ppu))) : 0;
    const Vec2 frac = AnchorFraction(alignment);

    if (!cache_) cache_ = std::make_unique<Cache>();
    const int natural = PixelSizeFor(fontSize, ppu);
    const int pixelSize =
        shrinkToFit ? FittedPixelSize(natural, static_cast<int>(std::floor(ctx.rect.w * ppu)), outlinePx) : natural;
    Cache& c = *cache_;
    if (c.text != text || c.font != font || c.pixelSize != pixelSize || c.outlinePx != outlinePx ||
        c.alignX != frac.x || c.device != &device) {
        Cache::Fit fit = std::move(c.fit);
        c = Cache{text, font, pixelSize, outlinePx, frac.x, &device};
        c.fit = std::move(fit);
        auto& fonts = FontLibrary::Instance();
        const auto face = fonts.Get(font, pixelSize);
        if (face) {
            c.block = TextRaster::Measure(*face, text);
            c.fill = Upload(device, TextRaster::Render(*face, *face, text, frac.x));
            if (outlinePx > 0)
                if (const auto ringFace = fonts.Get(font, pixelSize, outlinePx))
                    c.ring = Upload(device, TextRaster::Render(*face, *ringFace, text, frac.x));
        }
    }
    if (!c.fill) return;

    // The block's top-left corner in own space, aligned in the rectangle.
    const Vec2 blockUnits{static_cast<float>(c.block.w) / ppu, static_cast<float>(c.block.h) / ppu};
    float left = ctx.rect.x + (ctx.rect.w - blockUnits.x) * frac.x;
    float top = ctx.rect.y + (ctx.rect.h - blockUnits.y) * frac.y + blockUnits.y;
    const Affine2D& m = ctx.toScreen;
    if (m.b == 0 && m.c == 0 && m.a != 0 && m.d != 0) {
        // Whole pixels keep glyphs sharp when nothing rotates them.
        const Vec2 at = m.Apply({left, top, 0}).XY();
        left += (std::round(at.x) - at.x) / m.a;
        top += (std::round(at.y) - at.y) / m.d;
    }
    const auto quad = [&](const Texture& tex, float growPx, Vec2 offset) {
        const SizeI size = tex.Size();
        const float grow = growPx / ppu;
        const Affine2D unit{static_cast<float>(size.w) / ppu,
                            0,
                            0,
                            -static_cast<float>(size.h) / ppu,
                            left - grow + offset.x,
                            top + grow + offset.y,
                            0};
        return m * unit;
    };
    const float fade = color.a * StateTint().a * ctx.alpha;
    const Texture& body = c.ring ? *c.ring : *c.fill;
    const float bodyGrow = c.ring ? static_cast<float>(outlinePx) : 0.0f;
    if (shadow && shadowColor.a > 0)
        device.DrawQuad(&body, Whole(body), quad(body, bodyGrow, shadowOffset), ink(Faded(shadowColor, fade)));
    if (c.ring && outlineColor.a > 0)
        device.DrawQuad(c.ring.get(), Whole(*c.ring), quad(*c.ring, bodyGrow, {}), ink(Faded(outlineColor, fade)));
    device.DrawQuad(c.fill.get(), Whole(*c.fill), quad(*c.fill, 0, {}), fillColor);
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("outline", &Text::outline)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("shadow", &Text::shadow)
        .Field("shadowColor", &Text::shadowColor)
        .Field("shadowOffset", &Text::shadowOffset)
        .Field("shrinkToFit", &Text::shrinkToFit)
        .Method("SetText", &Text::SetText);
}
GEMFALL_REGISTER_COMPONENT(Text)

}  // namespace engine
