#pragma once
// The drawing interface everything on screen goes through. Screen space is in
// pixels of the output, origin at the top left, y down. The SDL backend draws
// to a window or, for headless runs and tests, to an offscreen surface with
// the software renderer.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    constexpr bool Empty() const { return w <= 0 || h <= 0; }
    constexpr bool Overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    // The common part; empty (at the nearer corner) when there is none.
    constexpr Rect Intersect(const Rect& o) const {
        const float x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
        const float x1 = x + w < o.x + o.w ? x + w : o.x + o.w, y1 = y + h < o.y + o.h ? y + h : o.y + o.h;
        return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
    }
    // The smallest rectangle holding both.
    constexpr Rect Union(const Rect& o) const {
        const float x0 = x < o.x ? x : o.x, y0 = y < o.y ? y : o.y;
        const float x1 = x + w > o.x + o.w ? x + w : o.x + o.w, y1 = y + h > o.y + o.h ? y + h : o.y + o.h;
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr float Area() const { return w * h; }
    constexpr bool operator==(const Rect&) const = default;
};

struct SizeI {
    int w = 0, h = 0;
    constexpr bool operator==(const SizeI&) const = default;
};

enum class BlendMode { Alpha, Additive };

// A picture in the device's memory. Made by the device that draws it.
class Texture {
public:
    virtual ~Texture() = default;
    virtual SizeI Size() const = 0;
    const std::string& Name() const noexcept { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

private:
    std::string name_;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual SizeI OutputSize() const = 0;

    // Loads a PNG; throws with the path and the reason when it cannot.
    virtual std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& png) = 0;
    // A texture from straight (not premultiplied) RGBA8 pixels, row-major.
    virtual std::shared_ptr<Texture> CreateTexture(SizeI size, const std::uint8_t* rgba) = 0;

    virtual void Clear(Color c) = 0;
    // Draws the `src` pixel rectangle of `texture` (none: a solid quad) onto the
    // unit square (0,0)-(1,1) mapped to the screen by `unitToScreen`. The unit
    // square's (0,0) is the top-left corner of `src`.
    virtual void DrawQuad(const Texture* texture, const Rect& src, const Affine2D& unitToScreen, Color tint,
                          BlendMode blend = BlendMode::Alpha) = 0;
    // Limits drawing to a screen rectangle (none: the whole output).
    virtual void SetClip(std::optional<Rect> clip) = 0;
    virtual void Present() = 0;
    // Sets every pixel of `area` inside the clip to `c`, blending nothing: a
    // clear of part of the output.
    virtual void ClearArea(Color c, const Rect& area) = 0;
    // True when what was presented stays in the output until drawn over (a
    // software renderer's surface; not a GPU's swapped buffers), so a frame
    // may be drawn only where it differs from the last.
    virtual bool KeepsPresentedPicture() const { return false; }
    // Whether the quad, drawn under a clip, gives inside it exactly the pixels
    // it gives drawn unclipped. (SDL's software renderer resamples a scaled
    // picture from the part left by the clip, which shifts its pixels.)
    virtual bool ClipsExactly(const Texture* /*texture*/, const Rect& /*src*/, const Affine2D& /*unitToScreen*/) const {
        return true;
    }
    // The whole pixels the quad paints over, whatever was under them (an
    // opaque picture, drawn upright and unfaded): what was drawn there before
    // it need not be drawn. None when it blends with what is under it.
    virtual std::optional<Rect> PaintsOver(const Texture* /*texture*/, const Rect& /*src*/,
                                           const Affine2D& /*unitToScreen*/, Color /*tint*/,
                                           BlendMode /*blend*/) const {
        return std::nullopt;
    }
    // Grows whenever some quad may come out in other pixels than before (a
    // picture's scaled copy was made or freed); for one texture, the
    // revision at which that last happened to it (0: never).
    virtual std::uint64_t DrawingRevision() const { return 0; }
    virtual std::uint64_t DrawingRevision(const Texture* /*texture*/) const { return 0; }
    // A quad still on screen that this frame does not draw (it is drawn
    // only where it changed): whatever the device keeps for drawing it stays.
    virtual void KeepQuad(const Texture* /*texture*/, const Rect& /*src*/, const Affine2D& /*unitToScreen*/) {}
    // Writes what was drawn since the last Clear as a PNG.
    virtual void SavePng(const std::filesystem::path& file) = 0;
};

}  // namespace engine
