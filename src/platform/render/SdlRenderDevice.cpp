#include "platform/render/SdlRenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/app/Screen.h"
#include "platform/render/SoftwareBlit.h"
#include "platform/render/ScaledCopies.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/util/Log.h"

namespace engine {

namespace {

constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

class SdlTexture final : public Texture {
public:
    SdlTexture(sdl::TexturePtr texture, SizeI size, bool opaque, std::optional<SDL_Color> uniform,
               std::weak_ptr<const SdlRenderDevice*> owner, std::weak_ptr<ScaledCopies> copies)
        : texture_(std::move(texture)),
          size_(size),
          opaque_(opaque),
          uniform_(uniform),
          owner_(std::move(owner)),
          copies_(std::move(copies)) {}
    ~SdlTexture() override {
        // The renderer frees its textures when it goes; freeing again would be a double free.
        if (owner_.expired()) {
            (void)texture_.release();
            return;
        }
        if (const auto copies = copies_.lock()) copies->Forget(texture_.get());
    }

    SizeI Size() const override { return size_; }
    SDL_Texture* Native() const noexcept { return texture_.get(); }
    // Every pixel fully opaque: drawn untinted and unfaded it is a copy, not a blend.
    bool Opaque() const noexcept { return opaque_; }
    // The colour of every pixel, when they are all one.
    const std::optional<SDL_Color>& Uniform() const noexcept { return uniform_; }
    bool BelongsTo(const SdlRenderDevice* device) const {
        const auto owner = owner_.lock();
        return owner && *owner == device;
    }

private:
    sdl::TexturePtr texture_;
    SizeI size_;
    bool opaque_ = false;
    std::optional<SDL_Color> uniform_;
    std::weak_ptr<const SdlRenderDevice*> owner_;
    std::weak_ptr<ScaledCopies> copies_;
};

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// As the software loops take a colour: 0xAARRGGBB.
std::uint32_t Packed(SDL_Color c) {
    return (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

SDL_BlendMode ToSdl(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// No pixel with any transparency: pictures without an alpha channel, or
// whose alpha is 255 throughout (a background saved as RGBA).
bool IsOpaque(SDL_Surface& pixels) {
    if (!pixels.format || pixels.format->Amask == 0) return !SDL_HasColorKey(&pixels);
    if (SDL_MUSTLOCK(&pixels) && SDL_LockSurface(&pixels) != 0) return false;
    bool opaque = true;
    const Uint32 amask = pixels.format->Amask;
    if (pixels.format->BytesPerPixel == 4) {
        for (int y = 0; y < pixels.h && opaque; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels.pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * pixels.pitch);
            for (int x = 0; x < pixels.w; ++x)
                if ((row[x] & amask) != amask) {
                    opaque = false;
                    break;
                }
        }
    } else {
        opaque = false;
    }
    if (SDL_MUSTLOCK(&pixels)) SDL_UnlockSurface(&pixels);
    return opaque;
}

// The one colour of a picture whose pixels are all alike (as straight RGBA), else none.
std::optional<SDL_Color> UniformColour(SDL_Surface& pixels) {
    if (!pixels.format || pixels.format->BytesPerPixel != 4 || pixels.w <= 0 || pixels.h <= 0) return std::nullopt;
    if (SDL_MUSTLOCK(&pixels) && SDL_LockSurface(&pixels) != 0) return std::nullopt;
    const Uint32 first = *static_cast<const Uint32*>(pixels.pixels);
    bool same = true;
    for (int y = 0; y < pixels.h && same; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels.pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * pixels.pitch);
        for (int x = 0; x < pixels.w; ++x)
            if (row[x] != first) {
                same = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(&pixels)) SDL_UnlockSurface(&pixels);
    if (!same) return std::nullopt;
    SDL_Color c{};
    SDL_GetRGBA(first, pixels.format, &c.r, &c.g, &c.b, &c.a);
    if (pixels.format->Amask == 0) c.a = 255;
    return c;
}

std::string SdlReason() {
    return SDL_GetError();
}

bool RendererIsSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

sdl::WindowPtr MakeWindow(const WindowOptions& o) {
    // HiDPI: the renderer's output is the screen's real pixels, not points.
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    constexpr int centered = static_cast<int>(SDL_WINDOWPOS_CENTERED_MASK);
    const int x = o.x && o.y ? *o.x : centered;
    const int y = o.x && o.y ? *o.y : centered;
    return sdl::WindowPtr(SDL_CreateWindow(o.title.c_str(), x, y, o.size.w, o.size.h, flags));
}

SDL_Rect PixelRect(const Rect& r) {
    const int x0 = static_cast<int>(std::floor(r.x));
    const int y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.w));
    const int y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Where a quad lands: for a rigid map (rotation, scale, flips) the turn, the
// flip and the whole-pixel rectangle SDL copies into.
struct Placement {
    bool drawable = false;
    bool rigid = false;
    float angle = 0;
    int flip = SDL_FLIP_NONE;
    SDL_FRect dst{};
};

Placement Place(const Affine2D& m) {
    Placement p;
    // The unit square's edges on screen: u runs along the top edge, v down the left one.
    const float w = std::hypot(m.a, m.b);
    const float h = std::hypot(m.c, m.d);
    if (w == 0 || h == 0) return p;
    p.drawable = true;
    const float det = m.a * m.d - m.b * m.c;
    p.rigid = std::abs(m.a * m.c + m.b * m.d) <= 1e-4f * w * h;
    if (!p.rigid) return p;
    p.angle = std::atan2(m.b, m.a) * kRadToDeg;
    p.flip = det < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    if (p.flip != SDL_FLIP_NONE && std::abs(std::abs(p.angle) - 180.0f) < 1e-3f) {
        // A mirror in x reads as a half turn plus a vertical flip; the plain flip is far cheaper.
        p.angle = 0;
        p.flip = SDL_FLIP_HORIZONTAL;
    }
    if (std::abs(p.angle) < 1e-3f) p.angle = 0;
    const float cx = m.tx + (m.a + m.c) * 0.5f;
    const float cy = m.ty + (m.b + m.d) * 0.5f;
    // Whole pixels: SDL's software renderer truncates, which would shift
    // edges that land a hair below an integer by a pixel.
    const float x0 = std::round(cx - w * 0.5f), y0 = std::round(cy - h * 0.5f);
    p.dst = {x0, y0, std::round(cx + w * 0.5f) - x0, std::round(cy + h * 0.5f) - y0};
    return p;
}

// The source pixels and the size on screen of a quad drawn scaled, as its
// scaled copy is known by; none for any other quad.
struct CopyKey {
    SDL_Texture* native;
    SDL_Rect src;
    int w, h;
};

std::optional<CopyKey> ScaledCopyKey(const SdlRenderDevice* device, const Texture* texture, const Rect& src,
                                     const Affine2D& m) {
    if (!texture) return std::nullopt;
    const auto* t = dynamic_cast<const SdlTexture*>(texture);
    if (!t || !t->BelongsTo(device) || t->Uniform()) return std::nullopt;
    const Placement at = Place(m);
    if (!at.rigid) return std::nullopt;
    Rect source = src;
    if (source.w <= 0 || source.h <= 0) source = {0, 0, static_cast<float>(t->Size().w), static_cast<float>(t->Size().h)};
    const SDL_Rect s = PixelRect(source);
    const int w = static_cast<int>(at.dst.w), h = static_cast<int>(at.dst.h);
    if (s.w == w && s.h == h) return std::nullopt;
    return CopyKey{t->Native(), s, w, h};
}

// The output surface for the software loops, locked while this lives, after
// what SDL has queued (fills, clears) has landed on it; with the clip in
// whole pixels. Empty when there is no such surface or it cannot be locked.
class LockedOutput {
public:
    LockedOutput(SDL_Surface* out, SDL_Renderer* renderer, const std::optional<Rect>& clip) {
        if (!out) return;
        SDL_RenderFlush(renderer);
        if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return;
        out_ = out;
        pixels_ = {static_cast<std::uint32_t*>(out->pixels), out->w, out->h, out->pitch};
        clip_ = {0, 0, out->w, out->h};
        if (clip) {
            const SDL_Rect k = PixelRect(*clip);
            clip_ = {k.x, k.y, k.w, k.h};
        }
    }
    ~LockedOutput() {
        if (out_ && SDL_MUSTLOCK(out_)) SDL_UnlockSurface(out_);
    }
    LockedOutput(const LockedOutput&) = delete;
    LockedOutput& operator=(const LockedOutput&) = delete;
    explicit operator bool() const noexcept { return out_ != nullptr; }
    const ArgbPixels& Pixels() const noexcept { return pixels_; }
    PixelBox Clip() const noexcept { return clip_; }

private:
    SDL_Surface* out_ = nullptr;
    ArgbPixels pixels_;
    PixelBox clip_;
};

// The GL driver's own name when the renderer draws through OpenGL, else
// empty: the only way to tell a software rasterizer from a GPU, as both come
// back as an "accelerated" renderer.
std::string GlDriverName(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Mesa's CPU rasterizers: blending through them costs several times what
// SDL's own software renderer does, and a GL context's memory on top.
bool IsSoftwareRasterizer(std::string gl) {
    std::transform(gl.begin(), gl.end(), gl.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (gl.find(cpu) != std::string::npos) return true;
    return false;
}

// Whether the machine has a GPU the window could draw with. On Linux a GPU is
// a DRM node; without one, GL can only be a software rasterizer, and merely
// trying it loads that driver (tens of megabytes that stay mapped).
bool MayHaveGpu() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

std::string RendererName(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && info.name ? info.name : "unknown";
}

}  // namespace

SdlRenderDevice::SdlRenderDevice(Key, std::unique_ptr<sdl::VideoSubsystem> video, sdl::WindowPtr window,
                                 sdl::SurfacePtr surface, sdl::RendererPtr renderer)
    : video_(std::move(video)),
      window_(std::move(window)),
      surface_(std::move(surface)),
      renderer_(std::move(renderer)),
      alive_(std::make_shared<const SdlRenderDevice*>(this)),
      software_(RendererIsSoftware(renderer_.get())) {
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
    // A GPU scales for free; only the software renderer keeps scaled copies.
    if (software_) scaled_ = std::make_shared<ScaledCopies>(renderer_.get());
}

SdlRenderDevice::~SdlRenderDevice() {
    // Cached sprites must not keep drawing through a renderer that is gone.
    if (SpriteLibrary::Device() == this) SpriteLibrary::SetDevice(nullptr);
    alive_.reset();
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::OpenWindow(const WindowOptions& options) {
    if (options.size.w <= 0 || options.size.h <= 0) throw std::invalid_argument("window size must be positive");
    if (options.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto video = std::make_unique<sdl::VideoSubsystem>();
    // Without a display SDL quietly falls back to a driver that shows nothing;
    // a player would get an invisible game, so treat that as no display
    // unless someone asked for such a driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcmp(asked, driver) == 0)) {
        // Named, a display that does not answer is the likelier mistake than none at all.
        const char* x = SDL_getenv("DISPLAY");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        if (x && *x) throw RenderError(std::string("no X server answers on the display DISPLAY names (") + x + ")");
        if (wayland && *wayland)
            throw RenderError(std::string("no Wayland compositor answers on WAYLAND_DISPLAY (") + wayland + ")");
        throw RenderError("there is no display (no DISPLAY or WAYLAND_DISPLAY to show a window on)");
    }
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;

    sdl::WindowPtr window;
    sdl::RendererPtr renderer;
    const char* forced = SDL_getenv("SDL_RENDER_DRIVER");
    if (!options.software && forced && *forced) {
        // Whoever names a driver gets it, rasterizer or not.
        window = MakeWindow(options);
        if (!window) throw RenderError("cannot open a window: " + SdlReason());
        renderer.reset(SDL_CreateRenderer(window.get(), -1, vsync));
        if (!renderer) throw RenderError(std::string("cannot make the renderer SDL_RENDER_DRIVER names (") + forced +
                                         "): " + SdlReason());
        log::Debug("[Render] renderer " + RendererName(renderer.get()) + ", as SDL_RENDER_DRIVER asks");
    } else if (!options.software && !MayHaveGpu()) {
        log::Debug("[Render] no GPU device (/dev/dri); drawing in software");
    } else if (!options.software) {
        window = MakeWindow(options);
        if (!window) throw RenderError("cannot open a window: " + SdlReason());
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        const std::string gl = renderer ? GlDriverName(renderer.get()) : "";
        if (!renderer) {
            log::Debug("[Render] no accelerated renderer (" + SdlReason() + "); drawing in software");
            window.reset();
        } else if (IsSoftwareRasterizer(gl)) {
            log::Debug("[Render] the GL driver is a software rasterizer (" + gl + "); SDL's software renderer instead");
            renderer.reset();
            window.reset();
        } else {
            log::Debug("[Render] renderer " + RendererName(renderer.get()) + (gl.empty() ? "" : " on " + gl) +
                       ", with vsync");
        }
    }
    if (!renderer) {
        // Without this, SDL puts a software GL layer behind the window that
        // costs several milliseconds a frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window = MakeWindow(options);
        if (!window) throw RenderError("cannot open a window: " + SdlReason());
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE | vsync));
        if (!renderer) throw RenderError("cannot make a renderer for the window: " + SdlReason());
        log::Debug("[Render] renderer software");
    }
    auto device =
        std::make_unique<SdlRenderDevice>(Key{}, std::move(video), std::move(window), nullptr, std::move(renderer));
    device->windowed_ = WindowState{options.size.w, options.size.h, options.x, options.y, false};
    device->SyncScreenSize();
    return device;
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::Offscreen(SizeI size) {
    if (size.w <= 0 || size.h <= 0) throw std::invalid_argument("offscreen size must be positive");
    // The software renderer's own pixel format: blits into it need no conversion.
    sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) throw RenderError("cannot make an offscreen surface: " + SdlReason());
    sdl::RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) throw RenderError("cannot make a software renderer: " + SdlReason());
    return std::make_unique<SdlRenderDevice>(Key{}, nullptr, nullptr, std::move(surface), std::move(renderer));
}

SizeI SdlRenderDevice::OutputSize() const {
    SizeI s;
    if (SDL_GetRendererOutputSize(renderer_.get(), &s.w, &s.h) != 0) return {};
    return s;
}

void SdlRenderDevice::SyncScreenSize() const {
    const SizeI s = OutputSize();
    Screen::SetSize(s.w, s.h);
}

std::shared_ptr<Texture> SdlRenderDevice::MakeTexture(SDL_Surface& pixels, std::string name) {
    sdl::TexturePtr texture;
    if (software_) {
        // The software renderer's own format, so blits need no conversion;
        // streaming, so the turned-picture path can read the pixels.
        const sdl::SurfacePtr argb(SDL_ConvertSurfaceFormat(&pixels, SDL_PIXELFORMAT_ARGB8888, 0));
        if (argb) {
            texture.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                            pixels.w, pixels.h));
            if (texture && SDL_UpdateTexture(texture.get(), nullptr, argb->pixels, argb->pitch) != 0) texture.reset();
        }
    } else {
        // Lets SDL pick the renderer's preferred format, so copies need no conversion.
        texture.reset(SDL_CreateTextureFromSurface(renderer_.get(), &pixels));
    }
    if (!texture) throw RenderError("cannot make texture '" + name + "': " + SdlReason());
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    auto out = std::make_shared<SdlTexture>(std::move(texture), SizeI{pixels.w, pixels.h}, IsOpaque(pixels),
                                            UniformColour(pixels), alive_, scaled_);
    out->SetName(std::move(name));
    return out;
}

std::shared_ptr<Texture> SdlRenderDevice::LoadTexture(const std::filesystem::path& png) {
    const sdl::SurfacePtr surface(IMG_Load(png.c_str()));
    if (!surface) throw RenderError("cannot load texture " + png.string() + ": " + IMG_GetError());
    return MakeTexture(*surface, png.stem().string());
}

std::shared_ptr<Texture> SdlRenderDevice::CreateTexture(SizeI size, const std::uint8_t* rgba) {
    if (size.w <= 0 || size.h <= 0 || !rgba) throw std::invalid_argument("a texture needs a positive size and pixels");
    // SDL only reads the pixels here; the surface does not own them.
    const sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), size.w, size.h,
                                                                     32, size.w * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) throw RenderError("cannot wrap texture pixels: " + SdlReason());
    return MakeTexture(*surface, {});
}

void SdlRenderDevice::Clear(Color c) {
    const SDL_Color s = ToSdl(c);
    SDL_SetRenderDrawColor(renderer_.get(), s.r, s.g, s.b, s.a);
    SDL_RenderClear(renderer_.get());
}

namespace {

// What SDL draws of a quad the software loops did not: a rectangle of one colour;
void FillWithSdl(SDL_Renderer* r, SDL_Color fill, const SDL_FRect& dst, BlendMode blend) {
    SDL_SetRenderDrawBlendMode(r, ToSdl(blend));
    SDL_SetRenderDrawColor(r, fill.r, fill.g, fill.b, fill.a);
    SDL_RenderFillRectF(r, &dst);
}

// an upright or turned copy of a picture, from its copy at that size when there is one;
void CopyWithSdl(SDL_Renderer* r, ScaledCopies* scaled, SDL_Texture* native, const Rect& source,
                 const Placement& placed, SDL_Color colour, SDL_BlendMode mode) {
    const SDL_FRect& dst = placed.dst;
    SDL_SetTextureColorMod(native, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(native, colour.a);
    SDL_SetTextureBlendMode(native, mode);
    const SDL_Rect s = PixelRect(source);
    SDL_Texture* drawn = native;
    const SDL_Rect* from = &s;
    // A steady size is drawn from a copy made at that size; a turned
    // picture then is only turned, not scaled too.
    if (scaled && (s.w != static_cast<int>(dst.w) || s.h != static_cast<int>(dst.h)))
        if (SDL_Texture* copy = scaled->Find(native, s, static_cast<int>(dst.w), static_cast<int>(dst.h))) {
            SDL_SetTextureColorMod(copy, colour.r, colour.g, colour.b);
            SDL_SetTextureAlphaMod(copy, colour.a);
            SDL_SetTextureBlendMode(copy, mode);
            drawn = copy;
            from = nullptr;
        }
    // SDL's software renderer rotates through a scratch surface even at 0 degrees.
    if (placed.angle == 0 && placed.flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(r, drawn, from, &dst);
    else
        SDL_RenderCopyExF(r, drawn, from, &dst, static_cast<double>(placed.angle), nullptr, static_cast<SDL_RendererFlip>(placed.flip));
}

// any other shape, as geometry whose vertex colours carry the tint.
void DrawGeometryWithSdl(SDL_Renderer* r, SDL_Texture* native, SizeI textureSize, const Rect& source,
                         const Affine2D& m, SDL_Color colour, BlendMode blend) {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (native) {
        u0 = source.x / static_cast<float>(textureSize.w);
        v0 = source.y / static_cast<float>(textureSize.h);
        u1 = (source.x + source.w) / static_cast<float>(textureSize.w);
        v1 = (source.y + source.h) / static_cast<float>(textureSize.h);
        // SDL ignores the texture's modulation here: the vertex colours carry the tint.
        SDL_SetTextureBlendMode(native, ToSdl(blend));
    } else {
        SDL_SetRenderDrawBlendMode(r, ToSdl(blend));
    }
    const auto at = [&](float u, float v) { return SDL_FPoint{m.a * u + m.c * v + m.tx, m.b * u + m.d * v + m.ty}; };
    const std::array<SDL_Vertex, 4> vertices{{
        {at(0, 0), colour, {u0, v0}},
        {at(1, 0), colour, {u1, v0}},
        {at(1, 1), colour, {u1, v1}},
        {at(0, 1), colour, {u0, v1}},
    }};
    static constexpr std::array<int, 6> kIndices{0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, native, vertices.data(), static_cast<int>(vertices.size()), kIndices.data(),
                       static_cast<int>(kIndices.size()));
}

}  // namespace

void SdlRenderDevice::DrawQuad(const Texture* texture, const Rect& src, const Affine2D& m, Color tint,
                               BlendMode blend) {
    const SDL_Color colour = ToSdl(tint);
    if (colour.a == 0) return;
    SDL_Renderer* r = renderer_.get();

    SDL_Texture* native = nullptr;
    bool opaque = false;
    std::optional<SDL_Color> uniform;
    Rect source = src;
    if (texture) {
        const auto* t = dynamic_cast<const SdlTexture*>(texture);
        if (!t || !t->BelongsTo(this)) return;
        native = t->Native();
        opaque = t->Opaque();
        uniform = t->Uniform();
        if (source.w <= 0 || source.h <= 0)
            source = {0, 0, static_cast<float>(t->Size().w), static_cast<float>(t->Size().h)};
    }

    const Placement placed = Place(m);
    if (!placed.drawable) return;
    const bool copyOnly = blend == BlendMode::Alpha && colour.a == 255 && opaque;
    if (native && !uniform && software_ && DrawInSoftware(native, source, m, tint, blend, copyOnly)) return;
    if (placed.rigid) {
        const SDL_FRect& dst = placed.dst;
        if (dst.w <= 0 || dst.h <= 0) return;
        const Rect area{dst.x, dst.y, dst.w, dst.h};
        if (native && uniform && placed.angle == 0) {
            // A picture of one colour (a dim, a backing) is a filled rectangle:
            // one blend per pixel instead of a scaled blit.
            const auto mul = [](Uint8 a, Uint8 b) { return static_cast<Uint8>((a * b + 127) / 255); };
            const SDL_Color fill{mul(uniform->r, colour.r), mul(uniform->g, colour.g), mul(uniform->b, colour.b),
                                 mul(uniform->a, colour.a)};
            if (!FillInSoftware(Packed(fill), area, blend)) FillWithSdl(r, fill, dst, blend);
            return;
        }
        if (native) {
            CopyWithSdl(r, scaled_.get(), native, source, placed, colour, copyOnly ? SDL_BLENDMODE_NONE : ToSdl(blend));
            return;
        }
        if (placed.angle == 0) {
            if (!FillInSoftware(Packed(colour), area, blend)) FillWithSdl(r, colour, dst, blend);
            return;
        }
    }
    DrawGeometryWithSdl(r, native, native ? texture->Size() : SizeI{}, source, m, colour, blend);
}

bool SdlRenderDevice::ClipsExactly(const Texture* texture, const Rect& src, const Affine2D& m) const {
    // A GPU samples each pixel where it lies, and so do the software loops;
    // with SDL's blitters, a turned picture is turned whole before it is
    // clipped, a flat colour is only filled, and an unscaled picture, or one
    // drawn from its copy at its size, is cut in whole pixels.
    if (!software_ || SoftwareOutput()) return true;
    const Placement at = Place(m);
    if (!at.rigid || at.angle != 0 || at.flip != SDL_FLIP_NONE) return true;
    const auto key = ScaledCopyKey(this, texture, src, m);
    return !key || (scaled_ && scaled_->Has(key->native, key->src, key->w, key->h));
}

std::optional<Rect> SdlRenderDevice::PaintsOver(const Texture* texture, const Rect&, const Affine2D& m, Color tint,
                                                BlendMode blend) const {
    const auto* t = dynamic_cast<const SdlTexture*>(texture);
    if (!t || !t->BelongsTo(this) || !t->Opaque() || blend != BlendMode::Alpha || ToSdl(tint).a != 255)
        return std::nullopt;
    const Placement at = Place(m);
    if (!at.rigid || at.angle != 0 || at.dst.w <= 0 || at.dst.h <= 0) return std::nullopt;
    return Rect{at.dst.x, at.dst.y, at.dst.w, at.dst.h};
}

void SdlRenderDevice::KeepQuad(const Texture* texture, const Rect& src, const Affine2D& m) {
    if (!scaled_) return;
    if (const auto key = ScaledCopyKey(this, texture, src, m)) scaled_->Keep(key->native, key->src, key->w, key->h);
}

std::uint64_t SdlRenderDevice::DrawingRevision(const Texture* texture) const {
    const auto* t = dynamic_cast<const SdlTexture*>(texture);
    return scaled_ && t ? scaled_->ChangedAt(t->Native()) : 0;
}

SDL_Surface* SdlRenderDevice::SoftwareOutput() const {
    if (!software_ || SDL_GetRenderTarget(renderer_.get()) != nullptr) return nullptr;
    SDL_Surface* out = window_ ? SDL_GetWindowSurface(window_.get()) : surface_.get();
    if (!out || !out->format ||
        (out->format->format != SDL_PIXELFORMAT_ARGB8888 && out->format->format != SDL_PIXELFORMAT_RGB888))
        return nullptr;
    return out;
}

bool SdlRenderDevice::FillInSoftware(std::uint32_t argb, const Rect& dst, BlendMode blend) {
    const LockedOutput out(SoftwareOutput(), renderer_.get(), clip_);
    if (!out) return false;
    // The rectangle's whole pixels, as SDL fills them.
    const SDL_Rect box = PixelRect(dst);
    Fill(argb, {box.x, box.y, box.w, box.h}, blend == BlendMode::Additive ? BlitOp::Additive : BlitOp::Alpha,
         out.Pixels(), out.Clip());
    return true;
}

bool SdlRenderDevice::DrawInSoftware(SDL_Texture* native, const Rect& source, const Affine2D& m, Color tint,
                                     BlendMode blend, bool copyOnly) {
    const sdl::LockedPixels from(native);
    if (!from) return false;
    const LockedOutput out(SoftwareOutput(), renderer_.get(), clip_);
    if (!out) return false;
    const ArgbPixels& to = out.Pixels();
    const PixelBox clip = out.Clip();
    const std::uint32_t argb = Packed(ToSdl(tint));
    const BlitOp op = copyOnly ? BlitOp::Copy : blend == BlendMode::Additive ? BlitOp::Additive : BlitOp::Alpha;
    const SDL_Rect s = PixelRect(source);
    const PixelBox box{s.x, s.y, s.w, s.h};
    const Placement placed = Place(m);
    if (placed.rigid && placed.angle == 0 && placed.flip == SDL_FLIP_NONE) {
        const int x = static_cast<int>(placed.dst.x), y = static_cast<int>(placed.dst.y);
        const int w = static_cast<int>(placed.dst.w), h = static_cast<int>(placed.dst.h);
        if (s.w == w && s.h == h) {
            Blit(from.Pixels(), box, x, y, argb, op, to, clip);
        } else {
            // A steady size is drawn from a copy made at that size, which
            // holds the very samples the scaled drawing takes.
            SDL_Texture* copy = scaled_ ? scaled_->Find(native, s, w, h) : nullptr;
            const sdl::LockedPixels scaled(copy);
            if (scaled)
                Blit(scaled.Pixels(), {0, 0, w, h}, x, y, argb, op, to, clip);
            else
                DrawAffine(from.Pixels(), box, Affine2D{static_cast<float>(w), 0, 0, static_cast<float>(h),
                                                        static_cast<float>(x), static_cast<float>(y)},
                           argb, op, to, clip);
        }
    } else {
        DrawAffine(from.Pixels(), box, m, argb, op, to, clip);
    }
    return true;
}

void SdlRenderDevice::SetClip(std::optional<Rect> clip) {
    clip_ = clip;
    if (!clip) {
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
        return;
    }
    const SDL_Rect r = PixelRect(*clip);
    SDL_RenderSetClipRect(renderer_.get(), &r);
}

void SdlRenderDevice::ClearArea(Color c, const Rect& area) {
    const SDL_Color s = ToSdl(c);
    const SDL_Rect r = PixelRect(area);
    if (r.w <= 0 || r.h <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_.get(), s.r, s.g, s.b, s.a);
    SDL_RenderFillRect(renderer_.get(), &r);
}

std::uint64_t SdlRenderDevice::DrawingRevision() const {
    return scaled_ ? scaled_->Revision() : 0;
}

void SdlRenderDevice::Present() {
    SDL_RenderPresent(renderer_.get());
    if (scaled_) {
        const SizeI out = OutputSize();
        scaled_->FitBudgetTo(static_cast<long long>(out.w) * out.h, copyBudgetScreens_);
        scaled_->EndFrame();
    }
}

WindowState SdlRenderDevice::CurrentWindowState() {
    if (!window_) return windowed_;
    const Uint32 flags = SDL_GetWindowFlags(window_.get());
    const bool full = (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    if (!full && (flags & SDL_WINDOW_MAXIMIZED) == 0) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_.get(), &x, &y);
        SDL_GetWindowSize(window_.get(), &windowed_.width, &windowed_.height);
        windowed_.x = x;
        windowed_.y = y;
    }
    WindowState out = windowed_;
    out.fullscreen = full;
    return out;
}

bool SdlRenderDevice::ToggleFullscreen() {
    if (!window_) return false;
    const bool full = !CurrentWindowState().fullscreen;
    if (SDL_SetWindowFullscreen(window_.get(), full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::Warning("cannot " + std::string(full ? "enter" : "leave") + " fullscreen: " + SdlReason());
        return !full;
    }
    return full;
}

bool SdlRenderDevice::SetIcon(const std::filesystem::path& png) {
    if (!window_) return false;
    const sdl::SurfacePtr icon(IMG_Load(png.c_str()));
    if (!icon) return false;
    SDL_SetWindowIcon(window_.get(), icon.get());
    return true;
}

std::size_t SdlRenderDevice::ScaledCopyCount() const noexcept {
    return scaled_ ? scaled_->Copies() : 0;
}

long long SdlRenderDevice::ScaledCopyBytes() const noexcept {
    return scaled_ ? scaled_->Bytes() : 0;
}

PixelImage SdlRenderDevice::ReadPixels() const {
    PixelImage image;
    image.size = OutputSize();
    image.rgba.resize(static_cast<size_t>(image.size.w) * static_cast<size_t>(image.size.h) * 4);
    if (image.rgba.empty()) return image;
    const int pitch = image.size.w * 4;
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), pitch) != 0)
        throw RenderError("cannot read back pixels: " + SdlReason());
    return image;
}

void SdlRenderDevice::SavePng(const std::filesystem::path& file) {
    PixelImage image = ReadPixels();
    const sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.size.w, image.size.h, 32,
                                                                     image.size.w * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) throw RenderError("cannot save " + file.string() + ": " + SdlReason());
    if (IMG_SavePNG(surface.get(), file.c_str()) != 0)
        throw RenderError("cannot save " + file.string() + ": " + IMG_GetError());
}

}  // namespace engine
