#pragma once
// A PNG the game wrote (a headless screenshot), read back as RGBA pixels for
// tests that look at what was drawn. An unreadable file is a test failure and
// an empty image.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/render/PixelImage.h"

namespace testing_support {

inline engine::PixelImage ReadPng(const std::filesystem::path& png) {
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(IMG_Load(png.string().c_str()),
                                                                          SDL_FreeSurface);
    if (!loaded) {
        ADD_FAILURE() << "cannot read " << png << ": " << IMG_GetError();
        return {};
    }
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    engine::PixelImage out{{rgba->w, rgba->h}, {}};
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        out.rgba.insert(out.rgba.end(), row, row + 4 * rgba->w);
    }
    return out;
}

}  // namespace testing_support
