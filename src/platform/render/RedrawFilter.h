#pragma once
// A drawing device in front of the window's: it records each frame's drawing
// and draws and presents it only when it differs from the frame last shown.
// An idle menu or a paused board then costs the logic frame alone, not a full
// redraw by the software blitters; whatever moves, fades or changes shows up
// as a different list of quads, so nothing has to report its changes.
//
// On a device that keeps the picture it presented (SDL's software renderer)
// a changed frame is drawn only inside the rectangles where it differs from
// the last one shown: a hint playing under the pause panel redraws its
// pieces, not the screen.
//
// A frame is drawn in full after Invalidate (the window was exposed or
// resized). A quad counts as changed when its texture was made since the
// last frame (it may sit where a freed one was: the same pointer is no proof
// of the same picture) or the device now draws it otherwise (a scaled copy
// of it was made or freed).
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/DrawCommand.h"
#include "platform/render/RenderDevice.h"

namespace engine {

class RedrawFilter final : public RenderDevice {
public:
    explicit RedrawFilter(RenderDevice& target) : target_(target) {}

    SizeI OutputSize() const override { return target_.OutputSize(); }
    std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& png) override;
    std::shared_ptr<Texture> CreateTexture(SizeI size, const std::uint8_t* rgba) override;
    void Clear(Color c) override;
    void DrawQuad(const Texture* texture, const Rect& src, const Affine2D& unitToScreen, Color tint,
                  BlendMode blend = BlendMode::Alpha) override;
    void SetClip(std::optional<Rect> clip) override;
    void ClearArea(Color c, const Rect& area) override;
    // Draws and presents the recorded frame unless it equals the last one shown.
    void Present() override;
    // Draws the frame recorded since the last Clear and saves it.
    void SavePng(const std::filesystem::path& file) override;

    // The next Present draws, whatever it holds.
    void Invalidate() noexcept { stale_ = true; }
    // Draws the frame last shown onto the target again, without presenting:
    // the quads alone, for measuring what the drawing itself costs.
    void DrawLastShown() const;
    // Quads of the frame last shown.
    std::size_t LastShownQuads() const noexcept;
    // Frames drawn and presented (of them, drawn only where they changed),
    // and frames skipped as unchanged.
    std::uint64_t Presented() const noexcept { return presented_; }
    std::uint64_t PresentedInPart() const noexcept { return partial_; }
    std::uint64_t Skipped() const noexcept { return skipped_; }
    // Presents in a row that were skipped, up to the last one.
    std::uint64_t UnchangedStreak() const noexcept { return streak_; }

private:
    using Command = DrawCommand;
    void Replay(const std::vector<Command>& frame) const;
    // The first command that shows in `area`: the last quad that paints over
    // all of it, or the start.
    std::size_t FirstVisible(const std::vector<Command>& frame, const Rect& area) const;
    // Draws `frame` inside each of `areas` alone, over the picture shown.
    void ReplayInside(const std::vector<Command>& frame, const std::vector<Rect>& areas) const;
    // Grows the areas over each quad they cut that the device cannot draw
    // cut exactly; false when they come to be most of the output.
    bool GrowOverInexactQuads(const std::vector<Command>& frame, std::vector<Rect>& areas) const;
    // Textures made since the last frame, and those the device draws
    // otherwise since (by its revisions), sorted.
    std::vector<const Texture*> ChangedTextures(std::uint64_t revision) const;
    static bool Draws(const std::vector<Command>& frame, const std::vector<const Texture*>& textures);

    RenderDevice& target_;
    std::vector<Command> frame_;
    std::vector<Command> shown_;
    // Textures made since the frame shown was drawn.
    std::vector<const Texture*> fresh_;
    bool stale_ = true;
    std::uint64_t revision_ = 0;
    std::uint64_t presented_ = 0;
    std::uint64_t partial_ = 0;
    std::uint64_t skipped_ = 0;
    std::uint64_t streak_ = 0;
};

}  // namespace engine
