#pragma once
// Straight (not premultiplied) RGBA8 pixels, row-major, as RenderDevice::CreateTexture takes them.
#include <cstdint>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace engine {

struct RgbaImage {
    SizeI size;
    std::vector<std::uint8_t> pixels;  // size.w * size.h * 4 bytes

    bool Empty() const noexcept { return size.w <= 0 || size.h <= 0; }
};

}  // namespace engine
