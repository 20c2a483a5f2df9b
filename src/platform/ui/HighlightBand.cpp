#include "platform/ui/HighlightBand.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

namespace engine {

namespace {
// Strip thickness in screen pixels: the band's edges are staircases of this step.
constexpr float kStripPixels = 3;
constexpr int kMaxStrips = 256;
// At most this many nested bands, stacked to approximate a linear fall-off across the soft edge.
constexpr int kSoftLevels = 4;

bool IsHighlightShader(std::string_view shader) {
    constexpr std::string_view kName = "highlight";
    return shader.size() == kName.size() && std::equal(shader.begin(), shader.end(), kName.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

std::optional<Rect> Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
    const float y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Draws the part `area` (own space) of each piece, additively.
void DrawArea(RenderDevice& device, const Texture* texture, std::span<const ImagePiece> pieces, const Rect& area,
              const Affine2D& toScreen, Color tint) {
    for (const ImagePiece& p : pieces) {
        const auto part = Intersect(area, p.dst);
        if (!part) continue;
        Rect src;
        if (texture) {
            const float kx = p.src.w / p.dst.w, ky = p.src.h / p.dst.h;
            // Source rows run down from the piece's top edge.
            src = {p.src.x + (part->x - p.dst.x) * kx, p.src.y + (p.dst.y + p.dst.h - (part->y + part->h)) * ky,
                   part->w * kx, part->h * ky};
        }
        device.DrawQuad(texture, src, toScreen * UnitOnto(*part), tint, BlendMode::Additive);
    }
}

// Own-space coordinates moved onto whole screen pixels, so that neighbouring
// strips neither overlap nor leave a gap once the device rounds them. Only for
// maps without rotation; others are left as they are.
struct PixelSnap {
    const Affine2D& m;
    bool axisAligned;
    explicit PixelSnap(const Affine2D& map)
        : m(map), axisAligned(std::abs(map.b) < 1e-6f && std::abs(map.c) < 1e-6f && map.a != 0 && map.d != 0) {}
    float X(float x) const { return axisAligned ? (std::round(m.a * x + m.tx) - m.tx) / m.a : x; }
    float Y(float y) const { return axisAligned ? (std::round(m.d * y + m.ty) - m.ty) / m.d : y; }
};
}  // namespace

std::optional<HighlightBand> HighlightBand::FromMaterial(const Material& m) {
    const bool enabled = m.GetInt("_Enabled", IsHighlightShader(m.Shader()) ? 1 : 0) != 0;
    if (!enabled) return std::nullopt;
    HighlightBand band;
    band.slope = m.GetFloat("_LineSlope", band.slope);
    band.moveX = m.GetFloat("_LineMoveX", band.moveX);
    band.moveY = m.GetFloat("_LineMoveY", band.moveY);
    band.range = std::max(0.0f, m.GetFloat("_HighLightRange", band.range));
    band.softRange = std::max(0.0f, m.GetFloat("_HighLightBoardRange", band.softRange));
    band.hardEdge = m.GetInt("_RenderMode", 1) == 0;
    band.color = m.GetColor("_HighLightColor", band.color);
    if (band.hardEdge) band.softRange = 0;
    if (band.range + band.softRange <= 0 || band.color.a <= 0 || !std::isfinite(band.slope)) return std::nullopt;
    return band;
}

void DrawHighlightBand(RenderDevice& device, const Texture* texture, std::span<const ImagePiece> pieces,
                       const Rect& bounds, const Affine2D& toScreen, const HighlightBand& band, float alpha) {
    if (bounds.w <= 0 || bounds.h <= 0 || alpha <= 0) return;
    const float screenW = std::hypot(toScreen.a, toScreen.b) * bounds.w;
    const float screenH = std::hypot(toScreen.c, toScreen.d) * bounds.h;
    if (screenW <= 0 || screenH <= 0) return;

    // Slice across the line's shallower screen direction: columns for flat
    // lines, rows for steep ones. a is the slicing axis, b the band's extent.
    const float screenSlope = std::abs(band.slope) * screenH / screenW;
    const bool columns = screenSlope <= 1;
    const float along = columns ? screenW : screenH;
    const int strips = std::clamp(static_cast<int>(std::ceil(along / kStripPixels)), 1, kMaxStrips);

    // Centre line b = c0 + k (a - a0) in normalised coordinates, and how far
    // along b a distance across the line reaches.
    const float cu = 0.5f + band.moveX, cv = 0.5f + band.moveY;
    const float a0 = columns ? cu : cv, c0 = columns ? cv : cu;
    const float k = columns ? band.slope : 1 / band.slope;
    const float stretch = std::sqrt(1 + k * k);

    // About one level per few pixels of soft edge: each level costs a quad per strip.
    const float softPixels = band.softRange * stretch * (columns ? screenH : screenW);
    const int levels = band.softRange > 0 ? std::clamp(static_cast<int>(softPixels / 3), 1, kSoftLevels) : 1;
    const Color tint{band.color.r, band.color.g, band.color.b, band.color.a * alpha / static_cast<float>(levels)};

    const PixelSnap snap(toScreen);
    const auto areaOf = [&](float a0n, float a1n, float b0n, float b1n) {
        const float u0 = columns ? a0n : b0n, u1 = columns ? a1n : b1n;
        const float v0 = columns ? b0n : a0n, v1 = columns ? b1n : a1n;
        const float x0 = snap.X(bounds.x + u0 * bounds.w), x1 = snap.X(bounds.x + u1 * bounds.w);
        const float y0 = snap.Y(bounds.y + v0 * bounds.h), y1 = snap.Y(bounds.y + v1 * bounds.h);
        return Rect{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    };

    for (int i = 0; i < strips; ++i) {
        const float s0 = static_cast<float>(i) / static_cast<float>(strips);
        const float s1 = static_cast<float>(i + 1) / static_cast<float>(strips);
        const float centre = c0 + k * ((s0 + s1) * 0.5f - a0);
        for (int level = 0; level < levels; ++level) {
            const float reach = band.range * 0.5f + band.softRange * (static_cast<float>(level) + 0.5f) /
                                                        static_cast<float>(levels);
            const float e0 = std::max(0.0f, centre - reach * stretch);
            const float e1 = std::min(1.0f, centre + reach * stretch);
            if (e1 <= e0) continue;
            const Rect area = areaOf(s0, s1, e0, e1);
            if (area.w > 0 && area.h > 0) DrawArea(device, texture, pieces, area, toScreen, tint);
        }
    }
}

}  // namespace engine
