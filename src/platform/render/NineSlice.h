#pragma once
// Stretching a picture by its nine-slice borders, shared by the canvas's
// images and the world's sprites.
#include <array>
#include <cstddef>

#include "platform/core/Math.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Sprite.h"

namespace engine {

// One quad of a picture as it is drawn: `dst` in the node's own space (y up),
// `src` in texture pixels (rows down), the unit square's top-left at dst's top-left.
struct SlicePiece {
    Rect dst;
    Rect src;
};

// The unit square (top-left origin) onto `r` (own space, y up).
inline Affine2D UnitOnto(const Rect& r) {
    return {r.w, 0, 0, -r.h, r.x, r.y + r.h, 0};
}

// The parts of `sprite` stretched onto `dst` by its borders: the borders keep
// `unitsPerPixel` units per sprite pixel and shrink together when `dst` is
// smaller than they are; the middle only when `fillCenter`. Parts with no
// area are left out. Returns how many of `out` were written.
std::size_t NineSlice(const Sprite& sprite, const Rect& dst, float unitsPerPixel, bool fillCenter,
                      std::array<SlicePiece, 9>& out);

}  // namespace engine
