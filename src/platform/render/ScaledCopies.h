#pragma once
// Copies of textures scaled once to the size they are drawn at, for the
// software renderer: a picture drawn scaled is sampled pixel by pixel, several
// times the cost of blitting a copy, and most sprites are drawn at the same
// size frame after frame. A size
// becomes a copy once it has been drawn in STEADY_FRAMES frames in a row (a
// piece that grows or shrinks through a clip keeps being scaled per frame,
// which is cheaper than a copy a frame); a copy unused for KEEP_FRAMES frames
// goes, so a resize leaves nothing behind for long.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>

#include "platform/render/SdlHandles.h"

namespace engine {

class ScaledCopies {
public:
    static constexpr int STEADY_FRAMES = 3;
    static constexpr std::uint64_t KEEP_FRAMES = 120;
    // No copy larger than this (a full 1440 x 2560 screen): a quad much larger
    // than the screen is clipped by the blit, and its copy would be all memory.
    static constexpr long long MAX_PIXELS = 1LL << 22;
    // All copies together stay under a budget, by default twice the bytes of
    // the output: the first steady pictures of a screen get copies, the rest
    // are scaled per frame as before.
    static constexpr long long BUDGET_SCREENS = 2;

    explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // The `src` pixels of `texture` scaled to w x h, or none while that size
    // is not yet steady (or the copy cannot be made). The copy carries no
    // colour or alpha modulation of its own; the caller sets them.
    SDL_Texture* Find(SDL_Texture* texture, const SDL_Rect& src, int w, int h);
    // The picture is still on screen at that size, though not drawn this
    // frame (a frame drawn only where it changed): it counts as drawn, so its
    // copy is neither freed nor given up to make room for another.
    void Keep(SDL_Texture* texture, const SDL_Rect& src, int w, int h);
    // Whether that copy is made, without counting a draw of it.
    bool Has(SDL_Texture* texture, const SDL_Rect& src, int w, int h) const;
    // `texture` is about to be freed: its copies go with it.
    void Forget(SDL_Texture* texture);
    // Ends a frame: copies unused for KEEP_FRAMES frames are freed.
    void EndFrame();
    std::size_t Copies() const noexcept;
    // Counts copies made and freed: a quad drawn before and after a change
    // may come out in slightly other pixels.
    std::uint64_t Revision() const noexcept { return revision_; }
    // The revision at which a copy of `texture` was last made or freed (0: never).
    std::uint64_t ChangedAt(SDL_Texture* texture) const;
    long long Bytes() const noexcept { return bytes_; }
    // The budget for an output of this many pixels.
    void FitBudgetTo(long long outputPixels, long long screens = BUDGET_SCREENS) noexcept {
        budget_ = screens * 4 * outputPixels;
    }
    long long Budget() const noexcept { return budget_; }

private:
    struct Key {
        SDL_Texture* texture;  // the source's identity; the copy is dropped with its source
        int x, y, sw, sh, w, h;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };
    struct Entry {
        sdl::TexturePtr copy;
        std::uint64_t lastFrame = 0;
        int streak = 0;
        bool tried = false;  // a copy that cannot be made is not tried every frame
    };
    // The entry of that size, with this frame's draw counted.
    Entry& Touch(SDL_Texture* texture, const SDL_Rect& src, int w, int h);
    void Changed(SDL_Texture* texture);
    sdl::TexturePtr Make(SDL_Texture* texture, const SDL_Rect& src, int w, int h) const;
    // Frees the least recently drawn copies not drawn in the last frame until
    // `bytes` more fit the budget, or none is left to free.
    void MakeRoom(long long bytes);
    // Accounts for an entry about to be erased; always true.
    bool Drop(const std::pair<const Key, Entry>& entry);

    SDL_Renderer* renderer_;  // the device's, which owns this cache and outlives it
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::uint64_t frame_ = 1;
    long long bytes_ = 0;
    std::uint64_t revision_ = 0;
    std::unordered_map<SDL_Texture*, std::uint64_t> changedAt_;
    long long budget_ = 4LL << 20;
};

}  // namespace engine
