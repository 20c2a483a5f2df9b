#include "platform/render/SoftwareBlit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

constexpr std::uint32_t kRedBlue = 0x00ff00ffu;

// p and q mixed per channel, f / 256 of q (f in 0..256); two channels in each
// half word at once, which cannot carry into the next.
inline std::uint32_t Mix(std::uint32_t p, std::uint32_t q, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((p & kRedBlue) * g + (q & kRedBlue) * f) >> 8) & kRedBlue;
    const std::uint32_t ag = ((((p >> 8) & kRedBlue) * g + ((q >> 8) & kRedBlue) * f) >> 8) & kRedBlue;
    return rb | (ag << 8);
}

// A channel value 0..255 as a weight 0..256: 0 keeps nothing, 255 all.
constexpr std::uint32_t Weight(std::uint32_t v) {
    return v + (v >> 7);
}

// Each channel scaled by the tint's.
inline std::uint32_t Tinted(std::uint32_t p, std::uint32_t tint) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t c = (p >> shift) & 0xffu, t = (tint >> shift) & 0xffu;
        out |= ((c * Weight(t)) >> 8) << shift;
    }
    return out;
}

// One pixel, already tinted. The vector loop below gives the same results.
inline void Put(std::uint32_t s, std::uint32_t& d, BlitOp op) {
    const std::uint32_t a = s >> 24;
    switch (op) {
        case BlitOp::Copy:
            d = s;
            return;
        case BlitOp::Alpha:
            // The alpha channel mixed as the colours, with a source alpha of one.
            if (a != 0) d = Mix(d, s | 0xff000000u, Weight(a));
            return;
        case BlitOp::Additive: {
            if (a == 0) return;
            std::uint32_t sum = d & 0xff000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t add = (((s >> shift) & 0xffu) * Weight(a)) >> 8;
                sum |= std::min<std::uint32_t>(((d >> shift) & 0xffu) + add, 255u) << shift;
            }
            d = sum;
            return;
        }
    }
}

void Row(const std::uint32_t* src, std::uint32_t* dst, int n, std::uint32_t tint, BlitOp op) {
    const bool tinted = tint != kNoTint;
    if (op == BlitOp::Copy && !tinted) {
        std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    // The weight of a channel value, v + v / 128, as in Weight.
    const auto weight = [](__m128i v) { return _mm_add_epi16(v, _mm_srli_epi16(v, 7)); };
    // 16-bit lanes hold B, G, R, A of two pixels.
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i t8 = _mm_set1_epi32(static_cast<int>(tint));
    const __m128i t16 = weight(_mm_unpacklo_epi8(t8, zero));
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
        if (tinted) {
            sl = _mm_srli_epi16(_mm_mullo_epi16(sl, t16), 8);
            sh = _mm_srli_epi16(_mm_mullo_epi16(sh, t16), 8);
            s = _mm_packus_epi16(sl, sh);
        }
        auto* out = reinterpret_cast<__m128i*>(dst + i);
        if (op == BlitOp::Copy) {
            _mm_storeu_si128(out, s);
            continue;
        }
        const __m128i alpha = _mm_srli_epi32(s, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xffff) continue;  // all clear
        const __m128i al = weight(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sl, 0xff), 0xff));
        const __m128i ah = weight(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sh, 0xff), 0xff));
        const __m128i d = _mm_loadu_si128(out);
        if (op == BlitOp::Alpha) {
            const __m128i dl = _mm_unpacklo_epi8(d, zero), dh = _mm_unpackhi_epi8(d, zero);
            const __m128i ol = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(sl, alphaLanes), al),
                                                            _mm_mullo_epi16(dl, _mm_sub_epi16(full, al))),
                                              8);
            const __m128i oh = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(sh, alphaLanes), ah),
                                                            _mm_mullo_epi16(dh, _mm_sub_epi16(full, ah))),
                                              8);
            _mm_storeu_si128(out, _mm_packus_epi16(ol, oh));
        } else {
            const __m128i addl = _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(sl, al), 8), colourLanes);
            const __m128i addh = _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(sh, ah), 8), colourLanes);
            _mm_storeu_si128(out, _mm_adds_epu8(d, _mm_packus_epi16(addl, addh)));
        }
    }
#endif
    for (; i < n; ++i) Put(tinted ? Tinted(src[i], tint) : src[i], dst[i], op);
}

// The bilinear sample of four texels, f of the way across (fx) and down
// (fy) in 256ths, tinted and put into `out`. The vector form computes the
// same sums in the same order, channel by channel.
inline void Sample(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t fx,
                   std::uint32_t fy, bool tinted, std::uint32_t tint, BlitOp op, std::uint32_t& out) {
    // Four clear corners make a clear pixel: most of a glow's box.
    if (((a | b | c | d) >> 24) == 0) {
        if (op == BlitOp::Copy) out = 0;
        return;
    }
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto wide = [&](std::uint32_t p) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), zero); };
    const auto mix = [](__m128i p, __m128i q, __m128i f) {
        const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(p, g), _mm_mullo_epi16(q, f)), 8);
    };
    const __m128i x = _mm_set1_epi16(static_cast<short>(fx)), y = _mm_set1_epi16(static_cast<short>(fy));
    __m128i px = mix(mix(wide(a), wide(b), x), mix(wide(c), wide(d), x), y);
    if (tinted) {
        const __m128i t = wide(tint);
        px = _mm_srli_epi16(_mm_mullo_epi16(px, _mm_add_epi16(t, _mm_srli_epi16(t, 7))), 8);
    }
    const auto sa = static_cast<std::uint32_t>(_mm_extract_epi16(px, 3));
    if (op == BlitOp::Copy) {
        out = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(px, zero)));
        return;
    }
    if (sa == 0) return;
    const __m128i w = _mm_set1_epi16(static_cast<short>(Weight(sa)));
    const __m128i dst = wide(out);
    if (op == BlitOp::Alpha) {
        // The alpha channel mixed as the colours, with a source alpha of one.
        const __m128i src = _mm_or_si128(px, _mm_set_epi16(0, 0, 0, 0, 255, 0, 0, 0));
        out = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mix(dst, src, w), zero)));
    } else {
        const __m128i add =
            _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(px, w), 8), _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1));
        out = static_cast<std::uint32_t>(
            _mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(out)), _mm_packus_epi16(add, zero))));
    }
#else
    std::uint32_t px = Mix(Mix(a, b, fx), Mix(c, d, fx), fy);
    if (tinted) px = Tinted(px, tint);
    Put(px, out, op);
#endif
}

template <typename T>
T* RowOf(const ArgbPixels& p, int y) {
    return reinterpret_cast<T*>(reinterpret_cast<std::uint8_t*>(p.pixels) + static_cast<std::ptrdiff_t>(y) * p.pitch);
}

// The clip inside the target.
PixelBox Within(const ArgbPixels& target, PixelBox clip) {
    const int x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
    const int x1 = std::min(clip.x + clip.w, target.w), y1 = std::min(clip.y + clip.h, target.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Narrows [from, to) to the pixels x whose centre x + 0.5 has 0 <= o + k * (x + 0.5) < 1.
void Narrow(double o, double k, int& from, int& to) {
    if (k == 0) {
        if (o < 0 || o >= 1) to = from;
        return;
    }
    double lo = -o / k, hi = (1 - o) / k;
    if (k < 0) std::swap(lo, hi);
    from = std::max(from, static_cast<int>(std::ceil(lo - 0.5)));
    to = std::min(to, static_cast<int>(std::ceil(hi - 0.5)));
}

}  // namespace

void Blit(const ArgbPixels& source, PixelBox src, int x, int y, std::uint32_t tint, BlitOp op, const ArgbPixels& target,
          PixelBox clip) {
    src.w = std::min(src.w, source.w - src.x);
    src.h = std::min(src.h, source.h - src.y);
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0) return;
    const PixelBox c = Within(target, clip);
    const int x0 = std::max(x, c.x), y0 = std::max(y, c.y);
    const int x1 = std::min(x + src.w, c.x + c.w), y1 = std::min(y + src.h, c.y + c.h);
    if (x0 >= x1 || y0 >= y1) return;
    for (int row = y0; row < y1; ++row)
        Row(RowOf<const std::uint32_t>(source, src.y + row - y) + src.x + (x0 - x),
            RowOf<std::uint32_t>(target, row) + x0, x1 - x0, tint, op);
}

void Fill(std::uint32_t colour, PixelBox box, BlitOp op, const ArgbPixels& target, PixelBox clip) {
    const PixelBox c = Within(target, clip);
    const int x0 = std::max(box.x, c.x), y0 = std::max(box.y, c.y);
    const int x1 = std::min(box.x + box.w, c.x + c.w), y1 = std::min(box.y + box.h, c.y + c.h);
    if (x0 >= x1 || y0 >= y1) return;
    // A row of the colour, blended as a picture row is.
    const std::vector<std::uint32_t> row(static_cast<std::size_t>(x1 - x0), colour);
    for (int y = y0; y < y1; ++y) Row(row.data(), RowOf<std::uint32_t>(target, y) + x0, x1 - x0, kNoTint, op);
}

void DrawAffine(const ArgbPixels& source, PixelBox src, const Affine2D& m, std::uint32_t tint, BlitOp op,
                const ArgbPixels& target, PixelBox clip) {
    src.w = std::min(src.w, source.w - src.x);
    src.h = std::min(src.h, source.h - src.y);
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0) return;
    const PixelBox c = Within(target, clip);
    if (c.w <= 0 || c.h <= 0) return;
    const auto ma = static_cast<double>(m.a), mb = static_cast<double>(m.b), mc = static_cast<double>(m.c),
               md = static_cast<double>(m.d), mtx = static_cast<double>(m.tx), mty = static_cast<double>(m.ty);
    const double det = ma * md - mb * mc;
    if (det == 0) return;
    // Screen to unit square.
    const double ia = md / det, ib = -mb / det, ic = -mc / det, id = ma / det;
    const double itx = -(ia * mtx + ic * mty), ity = -(ib * mtx + id * mty);

    // The rows the quad's corners span, and its left edge: each row's samples
    // step on from there, so where a clip starts a row changes none of them.
    const float xs[] = {m.tx, m.tx + m.a, m.tx + m.c, m.tx + m.a + m.c};
    const float ys[] = {m.ty, m.ty + m.b, m.ty + m.d, m.ty + m.b + m.d};
    const int origin = static_cast<int>(std::floor(*std::min_element(std::begin(xs), std::end(xs))));
    const int y0 = std::max(c.y, static_cast<int>(std::floor(*std::min_element(std::begin(ys), std::end(ys)))));
    const int y1 =
        std::min(c.y + c.h, static_cast<int>(std::ceil(*std::max_element(std::begin(ys), std::end(ys)))) + 1);

    const bool tinted = tint != kNoTint;
    const int maxX = src.x + src.w - 1, maxY = src.y + src.h - 1;
    // Source steps per target pixel, in 1/65536 of a source pixel.
    const auto du = static_cast<std::int64_t>(std::llround(ia * src.w * 65536.0));
    const auto dv = static_cast<std::int64_t>(std::llround(ib * src.h * 65536.0));
    for (int y = y0; y < y1; ++y) {
        const double cy = y + 0.5;
        const double u0 = ic * cy + itx, v0 = id * cy + ity;  // at x + 0.5 = 0
        int from = c.x, to = c.x + c.w;
        Narrow(u0, ia, from, to);
        Narrow(v0, ib, from, to);
        if (from >= to) continue;
        // Texel centres sit at half pixels: the sample point less a half.
        const double left = origin + 0.5;
        auto su = static_cast<std::int64_t>(std::llround(((u0 + ia * left) * src.w + src.x - 0.5) * 65536.0)) +
                  (from - origin) * du;
        auto sv = static_cast<std::int64_t>(std::llround(((v0 + ib * left) * src.h + src.y - 0.5) * 65536.0)) +
                  (from - origin) * dv;
        std::uint32_t* out = RowOf<std::uint32_t>(target, y);
        if (dv == 0) {
            // Upright (scaled or mirrored): one pair of source rows for the whole row.
            const int ty = static_cast<int>(sv >> 16);
            const auto fy = static_cast<std::uint32_t>((sv >> 8) & 0xff);
            const auto* rowA = RowOf<const std::uint32_t>(source, std::clamp(ty, src.y, maxY));
            const auto* rowB = RowOf<const std::uint32_t>(source, std::clamp(ty + 1, src.y, maxY));
            for (int x = from; x < to; ++x, su += du) {
                const int tx = static_cast<int>(su >> 16);
                const int xa = std::clamp(tx, src.x, maxX), xb = std::clamp(tx + 1, src.x, maxX);
                Sample(rowA[xa], rowA[xb], rowB[xa], rowB[xb], static_cast<std::uint32_t>((su >> 8) & 0xff), fy, tinted,
                       tint, op, out[x]);
            }
            continue;
        }
        for (int x = from; x < to; ++x, su += du, sv += dv) {
            const int tx = static_cast<int>(su >> 16), ty = static_cast<int>(sv >> 16);
            const int xa = std::clamp(tx, src.x, maxX), xb = std::clamp(tx + 1, src.x, maxX);
            const auto* rowA = RowOf<const std::uint32_t>(source, std::clamp(ty, src.y, maxY));
            const auto* rowB = RowOf<const std::uint32_t>(source, std::clamp(ty + 1, src.y, maxY));
            Sample(rowA[xa], rowA[xb], rowB[xa], rowB[xb], static_cast<std::uint32_t>((su >> 8) & 0xff),
                   static_cast<std::uint32_t>((sv >> 8) & 0xff), tinted, tint, op, out[x]);
        }
    }
}

}  // namespace engine
