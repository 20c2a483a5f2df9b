#pragma once
// Owning handles of SDL objects. Each SDL type is released in exactly one
// place, the deleter below; everything else holds these handles.
#include <memory>

#include "platform/render/SoftwareBlit.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine::sdl {

struct Deleter {
    void operator()(SDL_Window* p) const noexcept;
    void operator()(SDL_Renderer* p) const noexcept;
    void operator()(SDL_Texture* p) const noexcept;
    void operator()(SDL_Surface* p) const noexcept;
};

using WindowPtr = std::unique_ptr<SDL_Window, Deleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, Deleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, Deleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, Deleter>;

// Keeps SDL's video subsystem initialised for as long as it lives
// (SDL counts initialisations, so nested owners are fine).
class VideoSubsystem {
public:
    // Throws RenderError with SDL's reason when there is no usable video driver.
    VideoSubsystem();
    ~VideoSubsystem();
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

// The pixels of a streaming ARGB8888 texture, locked while this lives; empty
// for no texture or any other kind. Only for SDL's software renderer, whose
// lock hands out the texture's own pixels, so that they can be read.
class LockedPixels {
public:
    explicit LockedPixels(SDL_Texture* texture);
    ~LockedPixels();
    LockedPixels(const LockedPixels&) = delete;
    LockedPixels& operator=(const LockedPixels&) = delete;
    explicit operator bool() const noexcept { return pixels_.pixels != nullptr; }
    const ArgbPixels& Pixels() const noexcept { return pixels_; }

private:
    SDL_Texture* texture_ = nullptr;
    ArgbPixels pixels_;
};

}  // namespace engine::sdl
