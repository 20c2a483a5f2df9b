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
    // Writes what was drawn since the last Clear as a PNG.
    virtual void SavePng(const std::filesystem::path& file) = 0;
};

}  // namespace engine
