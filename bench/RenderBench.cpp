// One frame of a full board with the software renderer offscreen: the engine
// (scene, sprite renderers, world renderer) beside a bare SDL loop that copies
// the same textures to the same rectangles, scaling them every frame, and the
// floor: the same loop drawing textures made once at their on-screen size. Arg: output width (540 x 960 or
// 1080 x 1920). The pieces come from assets/Sprites/Bubble when they exist,
// otherwise from generated pictures; the labels stand in for text.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/SdlHandles.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldRenderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kDesignW = 1080, kDesignH = 1920;
// Ten pieces of 108 design pixels fill the design width of 1080 exactly.
constexpr int kBoard = 10, kPiece = 108, kLabels = 20;

// Pixels are four bytes in the order r, g, b, a, top row first, with no padding between rows.
struct Picture {
    SizeI size;
    std::vector<std::uint8_t> rgba;
};

// What is drawn, in design pixels (1080 x 1920, top left origin), in drawing order.
struct Placed {
    // Not owned: valid only while the picture stays at the same address.
    const Picture* picture;
    Rect rect;
};

// Calls pixel(x, y) row by row from the top left, the order in which the bytes are stored.
Picture Generated(SizeI size, auto&& pixel) {
    Picture p{size, {}};
    p.rgba.reserve(static_cast<size_t>(size.w * size.h * 4));
    for (int y = 0; y < size.h; ++y)
        for (int x = 0; x < size.w; ++x) {
            const Rgba8 c = pixel(x, y);
            p.rgba.insert(p.rgba.end(), {c.r, c.g, c.b, c.a});
        }
    return p;
}

Picture Disc(Rgba8 colour) {
    return Generated({128, 128}, [&](int x, int y) {
        // Pixel indices run from 0 to 127, so the centre lies at 63.5.
        const float d = std::hypot(static_cast<float>(x) - 63.5f, static_cast<float>(y) - 63.5f);
        // Opaque up to 59 pixels from the centre, clear from 60, with a one-pixel soft edge
        // between: a distance of 59.25 gives 0.75, stored as alpha 191.
        const float a = std::clamp(60.0f - d, 0.0f, 1.0f);
        return Rgba8{colour.r, colour.g, colour.b, static_cast<std::uint8_t>(a * 255)};
    });
}

// Returns nothing when the file can't be loaded or converted, so the caller can fall back on
// generated pictures.
std::optional<Picture> FromPng(const fs::path& file) {
    const sdl::SurfacePtr loaded(IMG_Load(file.c_str()));
    if (!loaded) return std::nullopt;
    // RGBA32 means r, g, b, a in memory on either byte order, which is the layout Picture keeps.
    const sdl::SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return std::nullopt;
    Picture p{{rgba->w, rgba->h}, {}};
    for (int y = 0; y < rgba->h; ++y) {
        // A surface row may be padded, so rows are found by pitch and only their w * 4 bytes of
        // pixels are copied.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        p.rgba.insert(p.rgba.end(), row, row + rgba->w * 4);
    }
    return p;
}

struct Content {
    std::vector<Picture> pieces;
    Picture background;
    std::vector<Picture> labels;
    std::vector<Placed> placed;
    std::string source;
};

// Built on the first call and shared by the benchmarks here, so they draw the same pictures, and
// decoding stays out of the timed loops.
const Content& TheContent() {
    static const Content content = [] {
        Content c;
        const fs::path bubbles = engine::Resources::Root() / "Sprites" / "Bubble";
        for (const char* colour : {"blue", "green", "orange", "purple", "red"})
            if (auto p = FromPng(bubbles / ("bubble_" + std::string(colour) + ".png")))
                c.pieces.push_back(*std::move(p));
        // Decided before the fallback runs, since that also leaves five pieces and the two cases
        // would look alike.
        c.source = c.pieces.size() == 5 ? "asset pieces" : "generated pieces";
        // All five files or none: if one is missing, the loaded ones are dropped too, so a run
        // never mixes assets with discs.
        if (c.pieces.size() != 5) {
            c.pieces.clear();
            for (const Rgba8 colour : {Rgba8{40, 110, 230, 255}, Rgba8{60, 190, 80, 255}, Rgba8{250, 160, 30, 255},
                                       Rgba8{150, 70, 210, 255}, Rgba8{230, 50, 60, 255}})
                c.pieces.push_back(Disc(colour));
        }
        // Half the design size, so it is drawn one to one at an output width of 540 and doubled at
        // 1080. From top to bottom red rises from 40 to 103 and blue falls from 200 to 73.
        c.background = Generated({kDesignW / 2, kDesignH / 2}, [](int, int y) {
            const auto t = static_cast<std::uint8_t>(y * 255 / (kDesignH / 2));
            return Rgba8{static_cast<std::uint8_t>(40 + t / 4), 80, static_cast<std::uint8_t>(200 - t / 2), 255};
        });
        for (int i = 0; i < kLabels; ++i)
            c.labels.push_back(Generated({240, 64}, [i](int x, int y) {
                // Cells of 12 x 16 pixels, one in three opaque white and the rest translucent
                // dark, so labels need blending. Adding i shifts the pattern from one label to the
                // next.
                const bool ink = ((x / 12) + (y / 16) + i) % 3 == 0;
                return ink ? Rgba8{255, 255, 255, 255} : Rgba8{20, 20, 20, 96};
            }));

        // Must come first: later entries are drawn over it, and the engine benchmark puts the
        // first entry beneath the others.
        c.placed.push_back({&c.background, {0, 0, kDesignW, kDesignH}});
        const float boardTop = 520;
        // The picture index steps by 3 along a row and by 2 up a column, modulo 5, so side-by-side
        // pieces always differ: row 0 starts 0, 3, 1, 4, 2 and row 1 starts at 2.
        for (int row = 0; row < kBoard; ++row)
            for (int col = 0; col < kBoard; ++col)
                c.placed.push_back(
                    {&c.pieces[static_cast<size_t>((row * 7 + col * 3) % 5)],
                     {static_cast<float>(col * kPiece), boardTop + static_cast<float>(row * kPiece), kPiece, kPiece}});
        // Four labels across and five down. The last row ends at 60 + 4 * 88 + 64 = 476, above the
        // board's top at 520.
        for (int i = 0; i < kLabels; ++i)
            c.placed.push_back(
                {&c.labels[static_cast<size_t>(i)],
                 {static_cast<float>(40 + (i % 4) * 260), static_cast<float>(60 + (i / 4) * 88), 240, 64}});
        return c;
    }();
    return content;
}

SizeI Output(const benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    // Multiplies before dividing, as 1920 / 1080 would truncate to 1: a width of 540 gives 540 *
    // 1920 / 1080 = 960.
    return {w, w * kDesignH / kDesignW};
}

void BM_EngineFrame(benchmark::State& state) {
    const Content& content = TheContent();
    const SizeI out = Output(state);
    // Declared before the scene and the textures, so it is destroyed after them.
    const auto device = SdlRenderDevice::Offscreen(out);
    Scene scene(std::make_unique<ManualClock>());
    auto& world = scene.Service<WorldRenderer>();
    world.SetDevice(device.get());
    auto cam = Node::Create("Camera", scene.Root())->AddComponent<Camera>();
    // Half the view height in world units: 1920 pixels at 100 per unit are 19.2 units, so 9.6.
    cam->orthographicSize = kDesignH / 200.0f;

    std::vector<std::shared_ptr<Texture>> textures;
    int order = 0;
    for (const Placed& p : content.placed) {
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = device->CreateTexture(p.picture->size, p.picture->rgba.data());
        textures.push_back(sprite->texture);
        sprite->rect = {0, 0, static_cast<float>(p.picture->size.w), static_cast<float>(p.picture->size.h)};
        // Sized so the picture covers its design rectangle at 100 design pixels per unit.
        sprite->pixelsPerUnit = static_cast<float>(p.picture->size.w) * 100 / p.rect.w;
        auto node = Node::Create("sprite", scene.Root());
        // Turns a top-left origin with y down into a centred one with y up, and places the node by
        // the rectangle's centre. The first piece, at (0, 520) and 108 square, lands at (-4.86,
        // 3.86).
        node->SetLocalPosition(
            {(p.rect.x + p.rect.w / 2 - kDesignW / 2.0f) / 100, (kDesignH / 2.0f - p.rect.y - p.rect.h / 2) / 100});
        auto r = node->AddComponent<SpriteRenderer>();
        r->sprite = std::move(sprite);
        // Only the first entry, the background, gets -1; the rest share order 0 above it.
        r->sortingOrder = order++ == 0 ? -1 : 0;
    }
    // An untimed frame first, so start-up work isn't measured.
    scene.RunFrame();
    for (auto _ : state) scene.RunFrame();
    world.SetDevice(nullptr);
    state.counters["sprites"] = static_cast<double>(world.LastDrawCount());
    state.SetLabel(content.source);
}
BENCHMARK(BM_EngineFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

// A bare SDL loop over the same pictures at the same rectangles: scaled per
// frame from their design size, or (the floor) from copies made once at
// their on-screen size.
void BareLoop(benchmark::State& state, bool prescaled) {
    const Content& content = TheContent();
    const SizeI out = Output(state);
    // The renderer draws into this surface, so it is declared first and outlives the renderer.
    const sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, out.w, out.h, 32, SDL_PIXELFORMAT_ARGB8888));
    const sdl::RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) throw std::runtime_error(SDL_GetError());

    struct Copy {
        sdl::TexturePtr texture;
        SDL_Rect dst;
    };
    // Declared after the renderer, so the textures are released before it is.
    std::vector<Copy> copies;
    const float scale = static_cast<float>(out.w) / kDesignW;
    for (const Placed& p : content.placed) {
        // Wraps the picture's bytes without copying them. SDL asks for a non-const pointer, but
        // the pixels are only read here.
        const sdl::SurfacePtr pixels(
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(p.picture->rgba.data()), p.picture->size.w,
                                               p.picture->size.h, 32, p.picture->size.w * 4, SDL_PIXELFORMAT_RGBA32));
        sdl::TexturePtr texture(SDL_CreateTextureFromSurface(renderer.get(), pixels.get()));
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
        const auto px = [&](float v) { return static_cast<int>(std::lround(v * scale)); };
        // Sizes are differences of rounded edges, so neighbours meet without gap or overlap. At a
        // width of 364 a piece is 36.4 pixels: edges 0, 36 and 73 give widths 36 and 37. At 540 it
        // is exactly 54.
        const SDL_Rect dst{px(p.rect.x), px(p.rect.y), px(p.rect.x + p.rect.w) - px(p.rect.x),
                           px(p.rect.y + p.rect.h) - px(p.rect.y)};
        if (prescaled) {
            // Scaled once, into a texture of its own at the size it is drawn.
            sdl::TexturePtr sized(
                SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, dst.w, dst.h));
            // Copies colour and alpha as they are. Blending here would mix them with the new
            // target's undefined contents and lose the picture's own alpha.
            SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
            SDL_SetRenderTarget(renderer.get(), sized.get());
            SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
            // Back to the surface, or the timed frames would be drawn into the last sized texture.
            SDL_SetRenderTarget(renderer.get(), nullptr);
            texture = std::move(sized);
        }
        // Set after the swap, so it applies to whichever texture is kept; a newly created target
        // doesn't blend by default.
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        copies.push_back({std::move(texture), dst});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer.get());
        for (const Copy& c : copies) SDL_RenderCopy(renderer.get(), c.texture.get(), nullptr, &c.dst);
        SDL_RenderPresent(renderer.get());
    }
    // One background, 100 pieces and 20 labels: 121.
    state.counters["sprites"] = static_cast<double>(copies.size());
}

void BM_BareSdlFrame(benchmark::State& state) {
    BareLoop(state, false);
}
BENCHMARK(BM_BareSdlFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

// The sized copies are made during set-up, so the timed loop copies and blends but doesn't scale.
void BM_FloorFrame(benchmark::State& state) {
    BareLoop(state, true);
}
BENCHMARK(BM_FloorFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

}  // namespace
