#pragma once
// One TrueType face opened at one pixel size (and outline width). Owns its
// SDL_ttf handle; made by FontLibrary, which opens each combination once.
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/ui/RgbaImage.h"

namespace engine {

class Font {
public:
    // Throws std::runtime_error naming the file and SDL_ttf's reason.
    Font(const std::filesystem::path& file, int pixelSize, int outline);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int PixelSize() const noexcept { return pixelSize_; }
    int Outline() const noexcept { return outline_; }
    // Distance between the baselines of two lines, and the height of one line, in pixels.
    int LineSkip() const;
    int Height() const;
    // Size of one line of UTF-8 text as rendered (no line breaks inside).
    SizeI Measure(std::string_view line) const;
    // One line in white with anti-aliased alpha, to be tinted when drawn; empty for empty text.
    RgbaImage Render(std::string_view line) const;

private:
    struct Session;
    struct Handle;
    std::shared_ptr<Session> session_;  // keeps SDL_ttf initialised while any font lives
    std::unique_ptr<Handle> handle_;
    int pixelSize_;
    int outline_;
};

}  // namespace engine
