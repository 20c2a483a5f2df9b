#pragma once
// Multi-line text laid out as one block: lines split at '\n', one line skip
// apart, each placed across the block's width by an alignment fraction.
#include <string_view>

#include "platform/ui/Font.h"

namespace engine {

class TextRaster {
public:
    // The block's size in pixels as `font` lays it out.
    static SizeI Measure(const Font& font, std::string_view text);
    // The block laid out by `layout` and drawn with `glyphs` (the same face at
    // the same size, possibly outlined: each line then grows by the outline on
    // every side, and so does the block). alignX: 0 left, 0.5 centre, 1 right.
    static RgbaImage Render(const Font& layout, const Font& glyphs, std::string_view text, float alignX);
};

}  // namespace engine
