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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw RenderError(std::string("cannot start SDL video: ") + SDL_GetError());
}

VideoSubsystem::~VideoSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace engine::sdl
