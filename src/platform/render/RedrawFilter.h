#pragma once
// A drawing device in front of the window's: it records each frame's drawing
// and draws and presents it only when it differs from the frame last shown.
// An idle menu or a paused board then costs the logic frame alone, not a full
// redraw by the software blitters; whatever moves, fades or changes shows up
// as a different list of quads, so nothing has to report its changes.
//
// A frame is drawn anyway after Invalidate (the window was exposed or
// resized) and after any texture was made: a new texture may sit where a
// freed one was, so the same pointer in the list is no proof of the same
// picture.
#include <cstdint>
#include <optional>
#include <vector>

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
    // Frames drawn and presented, and frames skipped as unchanged.
    std::uint64_t Presented() const noexcept { return presented_; }
    std::uint64_t Skipped() const noexcept { return skipped_; }
    // Presents in a row that were skipped, up to the last one.
    std::uint64_t UnchangedStreak() const noexcept { return streak_; }

private:
    struct Command {
        enum class Kind : std::uint8_t { Clear, Quad, Clip } kind = Kind::Quad;
        const Texture* texture = nullptr;
        Rect src;
        Affine2D map;
        Color color;
        BlendMode blend = BlendMode::Alpha;
        std::optional<Rect> clip;
        bool operator==(const Command& o) const;
    };
    void Replay(const std::vector<Command>& frame) const;

    RenderDevice& target_;
    std::vector<Command> frame_;
    std::vector<Command> shown_;
    bool stale_ = true;
    std::uint64_t presented_ = 0;
    std::uint64_t skipped_ = 0;
    std::uint64_t streak_ = 0;
};

}  // namespace engine
