#pragma once
// The SDL2 drawing backend. Made on a window (accelerated renderer, else the
// software one) or offscreen: a surface drawn by SDL's software renderer,
// which needs no video driver, for headless runs and tests.
//
// Textures belong to the device that made them. Drawing a texture of another
// device draws nothing; a texture that outlives its device stays safe to
// release (the device frees the SDL side when it goes).
#include <memory>
#include <optional>
#include <string>

#include "platform/app/WindowState.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderError.h"
#include "platform/render/SdlHandles.h"

namespace engine {

class ScaledCopies;

struct WindowOptions {
    std::string title = "Gemfall";
    SizeI size{540, 960};
    bool resizable = true;
    // Goes straight to the software renderer (machines without a GPU).
    bool software = false;
    bool vsync = false;
    // Where the window's top-left corner goes; none: centred.
    std::optional<int> x, y;
    bool fullscreen = false;
};

class SdlRenderDevice final : public RenderDevice {
    struct Key {};

public:
    // Opens a window and sets Screen's size to its output. Throws RenderError
    // with SDL's reason when there is no display or no renderer at all.
    static std::unique_ptr<SdlRenderDevice> OpenWindow(const WindowOptions& options = {});
    // An offscreen picture of `size` pixels (cleared to transparent black).
    // Leaves Screen alone: the headless runner sets it. Throws RenderError.
    static std::unique_ptr<SdlRenderDevice> Offscreen(SizeI size);

    SdlRenderDevice(Key, std::unique_ptr<sdl::VideoSubsystem> video, sdl::WindowPtr window, sdl::SurfacePtr surface,
                    sdl::RendererPtr renderer);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    SizeI OutputSize() const override;
    // Linear filtering; the texture's name is the file's stem.
    std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& png) override;
    std::shared_ptr<Texture> CreateTexture(SizeI size, const std::uint8_t* rgba) override;
    void Clear(Color c) override;
    // Rotation and scale (flips included) copy the texture directly; any other
    // map (skew, non-uniform scale after rotation) draws two triangles. An
    // empty `src` stands for the whole texture.
    void DrawQuad(const Texture* texture, const Rect& src, const Affine2D& unitToScreen, Color tint,
                  BlendMode blend = BlendMode::Alpha) override;
    void SetClip(std::optional<Rect> clip) override;
    void Present() override;
    void ClearArea(Color c, const Rect& area) override;
    // The software renderer draws into a surface that stays as presented.
    bool KeepsPresentedPicture() const override { return software_; }
    std::uint64_t DrawingRevision() const override;
    std::uint64_t DrawingRevision(const Texture* texture) const override;
    void KeepQuad(const Texture* texture, const Rect& src, const Affine2D& unitToScreen) override;
    std::optional<Rect> PaintsOver(const Texture* texture, const Rect& src, const Affine2D& unitToScreen, Color tint,
                                   BlendMode blend) const override;
    // False for a picture scaled as it is drawn (no copy at its size) by the software renderer.
    bool ClipsExactly(const Texture* texture, const Rect& src, const Affine2D& unitToScreen) const override;
    // On a window, call it before Present: the back buffer is undefined after.
    void SavePng(const std::filesystem::path& file) override;

    // What was drawn since the last Clear. Throws RenderError.
    PixelImage ReadPixels() const;
    bool IsSoftware() const noexcept { return software_; }
    bool HasWindow() const noexcept { return window_ != nullptr; }
    // After the window's size changed: copies the output size into Screen.
    void SyncScreenSize() const;
    // The windowed rectangle (the last one before fullscreen) and whether
    // the window is fullscreen now; the defaults without a window.
    WindowState CurrentWindowState();
    // Between the window and the whole screen (the desktop's resolution);
    // returns the new state. False without a window.
    bool ToggleFullscreen();
    // The window's icon; false (and the window unchanged) when the picture cannot be read.
    bool SetIcon(const std::filesystem::path& png);

    // Textures kept scaled to the size they are drawn at (software renderer only).
    std::size_t ScaledCopyCount() const noexcept;
    long long ScaledCopyBytes() const noexcept;
    // Screens' worth of pixels the scaled copies may take (2 unless changed):
    // a measurement of the drawing alone lifts it.
    void SetScaledCopyBudget(long long screens) noexcept { copyBudgetScreens_ = screens; }

private:
    std::shared_ptr<Texture> MakeTexture(SDL_Surface& pixels, std::string name);
    // Software only: the surface the renderer draws on, when the software
    // loops can draw on it too (32-bit RGB, no render target); else none.
    SDL_Surface* SoftwareOutput() const;
    // A rectangle of one colour filled by the software loops; false when they cannot.
    // `argb` is 0xAARRGGBB.
    bool FillInSoftware(std::uint32_t argb, const Rect& dst, BlendMode blend);
    // A picture drawn by the software loops; false when they cannot draw it
    // (SDL draws it then).
    bool DrawInSoftware(SDL_Texture* native, const Rect& source, const Affine2D& m, Color tint, BlendMode blend,
                        bool copyOnly);

    // Declared in release order, reversed: the renderer goes before what it draws on.
    std::unique_ptr<sdl::VideoSubsystem> video_;
    sdl::WindowPtr window_;
    sdl::SurfacePtr surface_;
    sdl::RendererPtr renderer_;
    // Textures watch it to learn that the renderer (and their SDL side) is gone.
    std::shared_ptr<const SdlRenderDevice*> alive_;
    bool software_ = false;
    // After the renderer, so its copies go first.
    std::shared_ptr<ScaledCopies> scaled_;
    long long copyBudgetScreens_ = 2;
    std::optional<Rect> clip_;
    WindowState windowed_;
};

}  // namespace engine
