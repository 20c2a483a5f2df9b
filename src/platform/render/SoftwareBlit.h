#pragma once
// Pixel loops for drawing in software, in place of SDL's blitters: a copy
// at a picture's own size, tinted and blended four pixels at a time, and a
// picture through any affine map (turned, flipped, scaled), sampled
// bilinearly at each covered pixel's centre and blended in the same pass.
//
// SDL's software renderer blends with plain per-pixel loops and turns a
// picture by rotating all of it into a scratch surface every frame before
// blending that surface's whole bounding box; these do the same work in a
// fraction of the time. Every path samples at pixel centres from the whole
// map, so a clip cuts whole pixels: drawing inside a clip gives exactly the
// pixels the unclipped drawing gives there.
#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

// Pixels as 0xAARRGGBB words (SDL's ARGB8888; XRGB8888 leaves the top byte
// unused), `pitch` bytes from one row to the next.
struct ArgbPixels {
    std::uint32_t* pixels = nullptr;
    int w = 0, h = 0;
    int pitch = 0;
};

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// As SDL blends straight alpha: Copy replaces, Alpha mixes by the source's
// alpha (dst = src * a + dst * (1 - a)), Additive adds the source times its
// alpha to the colour and keeps the target's alpha.
enum class BlitOp { Copy, Alpha, Additive };

// `tint` scales each channel of the source (0xAARRGGBB; 0xffffffff: none).
constexpr std::uint32_t kNoTint = 0xffffffffu;

// The `src` box of `source` with its top-left corner at (x, y) of `target`,
// drawn only inside `clip`.
void Blit(const ArgbPixels& source, PixelBox src, int x, int y, std::uint32_t tint, BlitOp op, const ArgbPixels& target,
          PixelBox clip);

// `box` of `target` (inside `clip`) filled with one colour (0xAARRGGBB),
// blended as a picture of that colour would be.
void Fill(std::uint32_t colour, PixelBox box, BlitOp op, const ArgbPixels& target, PixelBox clip);

// The `src` box of `source` onto the unit square (0,0)-(1,1) mapped to the
// target by `unitToScreen` (the square's (0,0) is `src`'s top-left corner),
// drawn only inside `clip`.
void DrawAffine(const ArgbPixels& source, PixelBox src, const Affine2D& unitToScreen, std::uint32_t tint, BlitOp op,
                const ArgbPixels& target, PixelBox clip);

}  // namespace engine
