#include "platform/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/render/SdlHandles.h"

namespace engine {

struct Font::Session {
    Session() {
        if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    }
    ~Session() { TTF_Quit(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // One session for all fonts alive at a time; SDL_ttf counts nested inits, but one is enough.
    static std::shared_ptr<Session> Acquire() {
        // The static reference is weak, so SDL_ttf shuts down with the last font and starts again
        // when another is opened.
        static std::weak_ptr<Session> current;
        if (auto s = current.lock()) return s;
        auto s = std::make_shared<Session>();
        current = s;
        return s;
    }
};

struct Font::Handle {
    TTF_Font* font = nullptr;
    ~Handle() {
        if (font) TTF_CloseFont(font);
    }
};

// session_ is declared before handle_ and so destroyed after it: the font is closed before
// TTF_Quit can run, also when this constructor throws.
Font::Font(const std::filesystem::path& file, int pixelSize, int outline)
    : session_(Session::Acquire()), handle_(std::make_unique<Handle>()), pixelSize_(pixelSize), outline_(outline) {
    handle_->font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!handle_->font)
        throw std::runtime_error("cannot open font " + file.string() + " at " + std::to_string(pixelSize) +
                                 " px: " + TTF_GetError());
    if (outline > 0) TTF_SetFontOutline(handle_->font, outline);
    // Light hinting keeps glyph spacing close to the unhinted design at small sizes.
    TTF_SetFontHinting(handle_->font, TTF_HINTING_LIGHT);
}

// Defined here because unique_ptr needs the complete Handle type to delete it.
Font::~Font() = default;

int Font::LineSkip() const {
    return TTF_FontLineSkip(handle_->font);
}

int Font::Height() const {
    return TTF_FontHeight(handle_->font);
}

SizeI Font::Measure(std::string_view line) const {
    // An empty line has no width but keeps its height, so blank lines still take up room.
    if (line.empty()) return {0, Height()};
    // SDL_ttf expects a terminating zero, which a string_view does not promise.
    const std::string text(line);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(handle_->font, text.c_str(), &w, &h) != 0) return {0, Height()};
    return {w, h};
}

RgbaImage Font::Render(std::string_view line) const {
    RgbaImage out;
    if (line.empty()) return out;
    const std::string text(line);
    const sdl::SurfacePtr rendered(TTF_RenderUTF8_Blended(handle_->font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!rendered) return out;
    const sdl::SurfacePtr rgba(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return out;
    out.size = {rgba->w, rgba->h};
    const auto width = static_cast<size_t>(rgba->w);
    const auto pitch = static_cast<size_t>(rgba->pitch);
    out.pixels.resize(width * static_cast<size_t>(rgba->h) * 4);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        const auto row = static_cast<size_t>(y);
        std::memcpy(out.pixels.data() + row * width * 4, src + row * pitch, width * 4);
    }
    return out;
}

}  // namespace engine
