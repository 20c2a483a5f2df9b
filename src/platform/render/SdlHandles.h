#pragma once
// Owning handles of SDL objects. Each SDL type is released in exactly one
// place, the deleter below; everything else holds these handles.
#include <memory>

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

}  // namespace engine::sdl
