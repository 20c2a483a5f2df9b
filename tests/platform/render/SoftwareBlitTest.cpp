// The software pixel loops: blends as SDL defines them (within a level of
// rounding), four-pixel blocks and single pixels alike, turns and flips that
// move whole texels, and a clip that changes no pixel inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/SoftwareBlit.h"

namespace engine {
namespace {

// The result is 0xAARRGGBB, so Pack(255, 10, 20, 30) is 0xFF0A141E. Arguments must lie in 0..255:
// nothing is masked, and a larger or negative one would spill into the channels above it.
constexpr std::uint32_t Pack(int a, int r, int g, int b) {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// The shift is 0 for blue, 8 for green, 16 for red and 24 for alpha. The result is signed so that
// WithinLevels can subtract two channels without wrapping.
int ChannelOf(std::uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xffu);
}

// SDL's straight-alpha blends in exact arithmetic.
std::uint32_t SdlBlend(std::uint32_t src, std::uint32_t dst, std::uint32_t tint, BlitOp op) {
    // Index i is the byte of the pixel: 0 blue, 1 green, 2 red, 3 alpha, each scaled to 0..1.
    double s[4], d[4];
    for (int i = 0; i < 4; ++i) {
        s[i] = ChannelOf(src, 8 * i) * ChannelOf(tint, 8 * i) / 255.0 / 255.0;
        d[i] = ChannelOf(dst, 8 * i) / 255.0;
    }
    // Alpha is taken after the tint, so a tint alpha of 77 over an opaque source blends at 77/255.
    const double a = s[3];
    double o[4];
    // Copy stores the tinted colour without weighting it by alpha. In "half over", red is 200 *
    // 128/255 + 10 * 127/255 = 105.4, stored as 105.
    for (int i = 0; i < 3; ++i)
        o[i] = op == BlitOp::Copy    ? s[i]
               : op == BlitOp::Alpha ? s[i] * a + d[i] * (1 - a)
                                     : std::min(1.0, d[i] + s[i] * a);
    // Adding leaves the target's alpha alone: the "added and faded" case keeps its 90.
    o[3] = op == BlitOp::Copy ? a : op == BlitOp::Alpha ? a + d[3] * (1 - a) : d[3];
    std::uint32_t out = 0;
    // Each o[i] is at most 1 here, so the rounded value fits its byte and the OR cannot disturb a
    // neighbour.
    for (int i = 0; i < 4; ++i) out |= static_cast<std::uint32_t>(std::lround(o[i] * 255)) << (8 * i);
    return out;
}

// Channels are compared one by one, because as plain integers 0x00FF and 0x0100 differ by only 1
// although blue is off by 255.
bool WithinLevels(std::uint32_t got, std::uint32_t want, int levels) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(ChannelOf(got, shift) - ChannelOf(want, shift)) > levels) return false;
    return true;
}

// The view borrows the vector's memory, with rows packed at four bytes a pixel. The vector must
// outlive it and must not grow meanwhile.
ArgbPixels ViewOf(std::vector<std::uint32_t>& px, int w, int h) {
    return {px.data(), w, h, w * 4};
}

TEST(SoftwareBlitTest, EachBlendGivesSdlsResultCopiedOrSampled) {
    const struct {
        const char* what;
        std::uint32_t src, dst, tint;
        BlitOp op;
    } cases[] = {
        {"opaque over", Pack(255, 200, 100, 50), Pack(255, 10, 20, 30), kNoTint, BlitOp::Alpha},
        {"half over", Pack(128, 200, 100, 50), Pack(255, 10, 20, 30), kNoTint, BlitOp::Alpha},
        {"clear over", Pack(0, 200, 100, 50), Pack(255, 10, 20, 30), kNoTint, BlitOp::Alpha},
        {"over a clear target", Pack(100, 255, 0, 0), Pack(0, 0, 0, 0), kNoTint, BlitOp::Alpha},
        {"faded", Pack(255, 200, 100, 50), Pack(255, 10, 20, 30), Pack(77, 255, 255, 255), BlitOp::Alpha},
        {"tinted", Pack(200, 200, 100, 50), Pack(255, 10, 20, 30), Pack(255, 128, 0, 255), BlitOp::Alpha},
        {"added", Pack(128, 200, 100, 50), Pack(255, 10, 20, 30), kNoTint, BlitOp::Additive},
        {"added past white", Pack(255, 200, 200, 200), Pack(255, 100, 150, 250), kNoTint, BlitOp::Additive},
        {"added and faded", Pack(255, 200, 200, 200), Pack(90, 100, 150, 250), Pack(128, 255, 255, 255),
         BlitOp::Additive},
        {"copied", Pack(255, 1, 2, 3), Pack(255, 10, 20, 30), kNoTint, BlitOp::Copy},
        {"copied tinted", Pack(255, 200, 100, 50), Pack(255, 10, 20, 30), Pack(255, 128, 128, 128), BlitOp::Copy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Seven pixels: one block of four, then three alone.
        std::vector<std::uint32_t> src(7, c.src), dst(7, c.dst);
        Blit(ViewOf(src, 7, 1), {0, 0, 7, 1}, 0, 0, c.tint, c.op, ViewOf(dst, 7, 1), {0, 0, 7, 1});
        const std::uint32_t want = SdlBlend(c.src, c.dst, c.tint, c.op);
        EXPECT_TRUE(WithinLevels(dst[0], want, 1)) << std::hex << dst[0] << " want " << want;
        for (std::size_t i = 1; i < dst.size(); ++i) EXPECT_EQ(dst[i], dst[0]) << "pixel " << i;

        // The same blend of a picture sampled through a map (scaled and turned).
        std::vector<std::uint32_t> pic(4, c.src), out(16 * 16, c.dst);
        DrawAffine(ViewOf(pic, 2, 2), {0, 0, 2, 2}, Affine2D::FromTRS({8, 2, 0}, 30, {9, 9, 1}), c.tint, c.op,
                   ViewOf(out, 16, 16), {0, 0, 16, 16});
        EXPECT_EQ(out[8 * 16 + 8], dst[0]) << "at the middle of the turned picture";
        EXPECT_EQ(out[0], c.dst) << "outside it";
    }
}

// A 4 x 2 picture of distinct pixels.
std::vector<std::uint32_t> TexelGrid() {
    std::vector<std::uint32_t> px;
    // At i = 7 the channels are 210, 45 and 49, still in range. Full alpha lets an Alpha blend
    // store the texels unchanged.
    for (int i = 0; i < 8; ++i) px.push_back(Pack(255, 30 * i, 255 - 30 * i, 7 * i));
    return px;
}

TEST(SoftwareBlitTest, QuarterTurnsAndFlipsMoveWholeTexels) {
    auto pic = TexelGrid();
    const ArgbPixels source = ViewOf(pic, 4, 2);
    const struct {
        const char* what;
        // Six numbers a, b, c, d, x, y take (u, v) in 0..1 to (a*u + c*v + x, b*u + d*v + y). For
        // the quarter turn, the centre of texel (0, 0) is (1/8, 1/4) and lands on (1.5, 0.5), the
        // centre of pixel (1, 0).
        Affine2D map;
        int w, h;
        // Where texel (u, v) lands.
        int (*x)(int u, int v);
        int (*y)(int u, int v);
    } cases[] = {
        {"upright", {4, 0, 0, 2, 0, 0}, 4, 2, [](int u, int) { return u; }, [](int, int v) { return v; }},
        {"a quarter turn", {0, 4, -2, 0, 2, 0}, 2, 4, [](int, int v) { return 1 - v; }, [](int u, int) { return u; }},
        {"a half turn", {-4, 0, 0, -2, 4, 2}, 4, 2, [](int u, int) { return 3 - u; }, [](int, int v) { return 1 - v; }},
        {"mirrored", {-4, 0, 0, 2, 4, 0}, 4, 2, [](int u, int) { return 3 - u; }, [](int, int v) { return v; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Zero differs from every texel, as they are all opaque, so a pixel left undrawn is
        // noticed.
        std::vector<std::uint32_t> out(static_cast<std::size_t>(c.w * c.h), 0);
        DrawAffine(source, {0, 0, 4, 2}, c.map, kNoTint, BlitOp::Alpha, ViewOf(out, c.w, c.h), {0, 0, c.w, c.h});
        for (int v = 0; v < 2; ++v)
            for (int u = 0; u < 4; ++u)
                EXPECT_EQ(out[static_cast<std::size_t>(c.y(u, v) * c.w + c.x(u, v))],
                          pic[static_cast<std::size_t>(v * 4 + u)])
                    << "texel " << u << "," << v;
    }
}

TEST(SoftwareBlitTest, AClipChangesNoPixelInsideIt) {
    // A soft disc, turned by an odd angle and scaled, over a patterned target.
    std::vector<std::uint32_t> disc;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Alpha falls by 30 a pixel and reaches zero 8.5 pixels from the centre. The corners
            // are 10.6 away and would go negative without the max.
            const double d = std::hypot(x - 7.5, y - 7.5);
            disc.push_back(Pack(static_cast<int>(std::max(0.0, 255 - d * 30)), 250, 16 * x, 16 * y));
        }
    // The right-hand map applies first: the unit square grows to 23 pixels, then is turned and
    // moved.
    const Affine2D map = Affine2D::FromTRS({20, 4, 0}, 37, {1, 1, 1}) * Affine2D{23, 0, 0, 23, 0, 0};
    const auto draw = [&](PixelBox clip) {
        // Each call starts from a fresh target, since additive draws on a shared one would pile
        // up.
        std::vector<std::uint32_t> out(48 * 40);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = Pack(255, static_cast<int>(i % 251), 40, 90);
        DrawAffine(ViewOf(disc, 16, 16), {0, 0, 16, 16}, map, Pack(200, 255, 220, 255), BlitOp::Additive,
                   ViewOf(out, 48, 40), clip);
        return out;
    };
    const auto whole = draw({0, 0, 48, 40});
    // An empty clip leaves the bare pattern. Without this check, a draw that did nothing would
    // pass every comparison below.
    ASSERT_NE(whole, draw({0, 0, 0, 0})) << "the disc is drawn at all";
    // Widths of 7 and 1 are no multiple of four, so the clipped rows split into blocks differently
    // from the whole picture.
    for (const PixelBox clip : {PixelBox{13, 9, 7, 11}, PixelBox{0, 20, 48, 3}, PixelBox{25, 0, 1, 40}}) {
        const auto part = draw(clip);
        for (int y = clip.y; y < clip.y + clip.h; ++y)
            for (int x = clip.x; x < clip.x + clip.w; ++x)
                ASSERT_EQ(part[static_cast<std::size_t>(y * 48 + x)], whole[static_cast<std::size_t>(y * 48 + x)])
                    << "at " << x << "," << y;
    }
}

}  // namespace
}  // namespace engine
