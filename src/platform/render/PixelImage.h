#pragma once
// Straight (not premultiplied) RGBA8 pixels read back from a device:
// row-major, top row first.
#include <cstdint>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace engine {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

struct PixelImage {
    SizeI size;
    std::vector<std::uint8_t> rgba;

    // The pixel at (x, y); (0, 0) is the top left. Outside the image: all zero.
    Rgba8 At(int x, int y) const {
        if (x < 0 || y < 0 || x >= size.w || y >= size.h) return {};
        const auto* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size.w) + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace engine
