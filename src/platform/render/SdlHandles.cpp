/*
 * Ties SDL releases to C++ lifetimes: windows, renderers, textures, surfaces, the video subsystem
 * and pixel locks end with their owners.
 */
#include "platform/render/SdlHandles.h"

#include <SDL.h>

#include <string>

#include "platform/render/RenderError.h"

namespace engine::sdl {

void Deleter::operator()(SDL_Window* p) const noexcept {
    SDL_DestroyWindow(p);
}
void Deleter::operator()(SDL_Renderer* p) const noexcept {
    SDL_DestroyRenderer(p);
}
void Deleter::operator()(SDL_Texture* p) const noexcept {
    SDL_DestroyTexture(p);
}
void Deleter::operator()(SDL_Surface* p) const noexcept {
    SDL_FreeSurface(p);
}

VideoSubsystem::VideoSubsystem() {
    // A throw here skips the destructor, so a failed start gets no matching quit.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw RenderError(std::string("cannot start SDL video: ") + SDL_GetError());
}

VideoSubsystem::~VideoSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

LockedPixels::LockedPixels(SDL_Texture* texture) {
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    // The pixels are handed out as 32-bit words, so any other format leaves the object empty.
    if (!texture || SDL_QueryTexture(texture, &format, &access, &w, &h) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING)
        return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    // Set only once locked, so the destructor unlocks nothing after an early return.
    texture_ = texture;
    pixels_ = {static_cast<std::uint32_t*>(pixels), w, h, pitch};
}

LockedPixels::~LockedPixels() {
    if (texture_) SDL_UnlockTexture(texture_);
}

}  // namespace engine::sdl
