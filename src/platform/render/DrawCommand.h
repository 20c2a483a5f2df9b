#pragma once
// One drawing call as the redraw filter records it: a clear (of the whole
// output or of an area, kept in `src`), a quad or a change of the clip, with
// everything that decides the pixels it makes.
#include <cstdint>
#include <optional>

#include "platform/render/RenderDevice.h"

namespace engine {

struct DrawCommand {
    enum class Kind : std::uint8_t { Clear, ClearArea, Quad, Clip } kind = Kind::Quad;
    // Owned by its sprite or label, which keep it while its frame is drawn; in a frame recorded earlier it may
    // be gone, so only its identity counts there.
    const Texture* texture = nullptr;
    Rect src;
    Affine2D map;
    Color color;
    BlendMode blend = BlendMode::Alpha;
    std::optional<Rect> clip;
    bool operator==(const DrawCommand& o) const;
};

// The screen pixels a quad drawn by `unitToScreen` may touch: the box around
// its corners, widened to whole pixels and by one more each way, as edges are
// rounded and turned pictures spill a pixel.
Rect QuadBounds(const Affine2D& unitToScreen);

// The pixels a clip lets through, widened to whole pixels as it is applied.
Rect ClipBounds(const Rect& clip);

}  // namespace engine
