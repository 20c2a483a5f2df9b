/*
 * Compares recorded drawing calls and bounds the pixels they touch, so that two frames can be
 * checked for what changed; a quad is the unit square put through its map.
 */
#include "platform/render/DrawCommand.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr bool SameMap(const Affine2D& x, const Affine2D& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

}  // namespace

// Looks only at the fields its kind uses, so leftovers in the others do not matter. Floats must
// match exactly.
bool DrawCommand::operator==(const DrawCommand& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case Kind::Clear:
            return color == o.color;
        case Kind::ClearArea:
            return color == o.color && src == o.src;
        case Kind::Clip:
            return clip == o.clip;
        case Kind::Quad:
            return texture == o.texture && src == o.src && SameMap(map, o.map) && color == o.color && blend == o.blend;
    }
    return false;
}

Rect QuadBounds(const Affine2D& m) {
    // The four corners of the unit square, so turned and mirrored quads work too. With a 10, c 0
    // and tx 5.5, x runs from 5.5 to 15.5 and the box from 4 to 17.
    const float xs[] = {m.tx, m.tx + m.a, m.tx + m.c, m.tx + m.a + m.c};
    const float ys[] = {m.ty, m.ty + m.b, m.ty + m.d, m.ty + m.b + m.d};
    const float x0 = std::floor(*std::min_element(std::begin(xs), std::end(xs))) - 1;
    const float y0 = std::floor(*std::min_element(std::begin(ys), std::end(ys))) - 1;
    const float x1 = std::ceil(*std::max_element(std::begin(xs), std::end(xs))) + 1;
    const float y1 = std::ceil(*std::max_element(std::begin(ys), std::end(ys))) + 1;
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect ClipBounds(const Rect& clip) {
    // The extra 1 makes up for the floor: x 2.7 and w 3.5 end at 6.2, where 2 + 4 would stop at 6.
    return {std::floor(clip.x), std::floor(clip.y), std::ceil(clip.w) + 1, std::ceil(clip.h) + 1};
}

}  // namespace engine
