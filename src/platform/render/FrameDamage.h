#pragma once
// What differs between two recorded frames, as screen rectangles: drawing
// the newer frame inside them over the older one's picture gives the newer
// picture.
//
// The quads of both frames are matched in order. A quad that moved, changed,
// came or went is damage where it was and where it is; the quads left
// matched are alike in both frames and stacked in the same order, so outside
// the rectangles every pixel is made by the same quads as before.
#include <span>
#include <vector>

#include "platform/render/DrawCommand.h"

namespace engine {

struct FrameDamage {
    // At most this many rectangles; more are merged, nearest first.
    static constexpr std::size_t MAX_AREAS = 6;
    // Damage over this share of the output is drawn as a whole frame: one
    // pass over the quads costs less than several passes over most of them.
    static constexpr float WHOLE_SHARE = 0.5f;

    bool whole = false;       // draw the whole frame
    std::vector<Rect> areas;  // else these, whole pixels, apart (none: the frames look alike)
};

// `fresh`: textures made since `before` was drawn. One of them may sit where
// a freed one was, so a quad drawing it matches no quad.
FrameDamage CompareFrames(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, SizeI output,
                          std::span<const Texture* const> fresh = {});

}  // namespace engine
