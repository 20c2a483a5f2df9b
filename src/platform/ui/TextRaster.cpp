#include "platform/ui/TextRaster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
// Always gives at least one line, so Measure can subtract 1 from the count: "" is one empty line
// and "a\n" is two. The views point into `text` and must not outlive it.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

// The first of pixel (x, y)'s four bytes in an image of this size.
size_t PixelAt(SizeI size, int x, int y) {
    return (static_cast<size_t>(y) * static_cast<size_t>(size.w) + static_cast<size_t>(x)) * 4;
}

// Source-over of white coverage: only the alpha needs combining.
void Blit(RgbaImage& dst, const RgbaImage& src, int x0, int y0) {
    for (int y = 0; y < src.size.h; ++y) {
        const int dy = y0 + y;
        if (dy < 0 || dy >= dst.size.h) continue;
        for (int x = 0; x < src.size.w; ++x) {
            const int dx = x0 + x;
            if (dx < 0 || dx >= dst.size.w) continue;
            const std::uint8_t* s = &src.pixels[PixelAt(src.size, x, y)];
            std::uint8_t* d = &dst.pixels[PixelAt(dst.size, dx, dy)];
            const int a = s[3] + d[3] * (255 - s[3]) / 255;
            d[0] = d[1] = d[2] = 255;
            d[3] = static_cast<std::uint8_t>(std::min(a, 255));
        }
    }
}
}  // namespace

SizeI TextRaster::Measure(const Font& font, std::string_view text) {
    const auto lines = Lines(text);
    int w = 0;
    for (const auto line : lines) w = std::max(w, font.Measure(line).w);
    // The last line adds its height, not a skip: three lines with skip 50 and height 48 make 148.
    const int h = static_cast<int>(lines.size() - 1) * font.LineSkip() + font.Height();
    return {w, h};
}

RgbaImage TextRaster::Render(const Font& layout, const Font& glyphs, std::string_view text, float alignX) {
    const SizeI block = Measure(layout, text);
    const int grow = glyphs.Outline();
    RgbaImage out;
    if (block.w <= 0) return out;
    out.size = {block.w + 2 * grow, block.h + 2 * grow};
    out.pixels.assign(PixelAt(out.size, 0, out.size.h), 0);
    const auto lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const int lineW = layout.Measure(lines[i]).w;
        const int x = static_cast<int>(std::lround(static_cast<float>(block.w - lineW) * alignX));
        const int y = static_cast<int>(i) * layout.LineSkip();
        Blit(out, glyphs.Render(lines[i]), x, y);
    }
    return out;
}

}  // namespace engine
