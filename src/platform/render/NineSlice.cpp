#include "platform/render/NineSlice.h"

#include <cmath>

namespace engine {

std::size_t NineSlice(const Sprite& sprite, const Rect& r, float k, bool fillCenter, std::array<SlicePiece, 9>& out) {
    const SpriteBorder& b = sprite.border;
    const float fitX = (b.left + b.right) * k > std::abs(r.w) ? std::abs(r.w) / ((b.left + b.right) * k) : 1;
    const float fitY = (b.bottom + b.top) * k > std::abs(r.h) ? std::abs(r.h) / ((b.bottom + b.top) * k) : 1;
    const std::array<float, 4> dx = {r.x, r.x + b.left * k * fitX, r.x + r.w - b.right * k * fitX, r.x + r.w};
    const std::array<float, 4> dy = {r.y, r.y + b.bottom * k * fitY, r.y + r.h - b.top * k * fitY, r.y + r.h};
    const Rect& sr = sprite.rect;
    const std::array<float, 4> sx = {sr.x, sr.x + b.left, sr.x + sr.w - b.right, sr.x + sr.w};
    // Source rows run down from the top; destination rows up from the bottom.
    const std::array<float, 4> sy = {sr.y + sr.h, sr.y + sr.h - b.bottom, sr.y + b.top, sr.y};
    std::size_t count = 0;
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter) continue;
            const Rect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            const Rect src{sx[col], sy[row + 1], sx[col + 1] - sx[col], sy[row] - sy[row + 1]};
            if (dst.w == 0 || dst.h == 0 || src.w <= 0 || src.h <= 0) continue;
            out[count++] = {dst, src};
        }
    return count;
}

}  // namespace engine
