#include "platform/render/ScaledCopies.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

std::size_t ScaledCopies::KeyHash::operator()(const Key& k) const noexcept {
    std::size_t h = std::hash<const void*>()(k.texture);
    for (const int v : {k.x, k.y, k.sw, k.sh, k.w, k.h}) h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

ScaledCopies::Entry& ScaledCopies::Touch(SDL_Texture* texture, const SDL_Rect& src, int w, int h) {
    Entry& e = entries_[Key{texture, src.x, src.y, src.w, src.h, w, h}];
    if (e.lastFrame != frame_) {
        e.streak = e.lastFrame + 1 == frame_ ? e.streak + 1 : 1;
        e.lastFrame = frame_;
    }
    return e;
}

void ScaledCopies::Keep(SDL_Texture* texture, const SDL_Rect& src, int w, int h) {
    if (static_cast<long long>(w) * h <= MAX_PIXELS) Touch(texture, src, w, h);
}

void ScaledCopies::Changed(SDL_Texture* texture) {
    changedAt_[texture] = ++revision_;
}

std::uint64_t ScaledCopies::ChangedAt(SDL_Texture* texture) const {
    const auto it = changedAt_.find(texture);
    return it == changedAt_.end() ? 0 : it->second;
}

SDL_Texture* ScaledCopies::Find(SDL_Texture* texture, const SDL_Rect& src, int w, int h) {
    if (static_cast<long long>(w) * h > MAX_PIXELS) return nullptr;
    Entry& e = Touch(texture, src, w, h);
    const long long bytes = 4LL * w * h;
    if (!e.tried && e.streak >= STEADY_FRAMES && bytes_ + bytes > budget_) MakeRoom(bytes);
    if (!e.tried && e.streak >= STEADY_FRAMES && bytes_ + bytes <= budget_) {
        e.tried = true;
        e.copy = Make(texture, src, w, h);
        if (e.copy) {
            bytes_ += bytes;
            Changed(texture);
        }
    }
    return e.copy.get();
}

bool ScaledCopies::Has(SDL_Texture* texture, const SDL_Rect& src, int w, int h) const {
    const auto it = entries_.find(Key{texture, src.x, src.y, src.w, src.h, w, h});
    return it != entries_.end() && it->second.copy != nullptr;
}

sdl::TexturePtr ScaledCopies::Make(SDL_Texture* texture, const SDL_Rect& src, int w, int h) const {
    // Every software texture is streaming ARGB8888 (SdlRenderDevice makes
    // them so), which the loops can read.
    const sdl::LockedPixels from(texture);
    if (!from) return nullptr;
    // Sampled by the software loops as they sample a picture drawn scaled,
    // pixel for pixel, so a picture looks the same before and after its
    // copy; streaming, so the loops can read the copy too.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    DrawAffine(from.Pixels(), {src.x, src.y, src.w, src.h},
               Affine2D{static_cast<float>(w), 0, 0, static_cast<float>(h), 0, 0}, kNoTint, BlitOp::Copy,
               {pixels.data(), w, h, w * 4}, {0, 0, w, h});
    sdl::TexturePtr copy(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!copy || SDL_UpdateTexture(copy.get(), nullptr, pixels.data(), w * 4) != 0) return nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_SetTextureBlendMode(copy.get(), blend);
    return copy;
}

void ScaledCopies::MakeRoom(long long bytes) {
    if (bytes > budget_) return;  // would never fit: keep what there is
    // Only copies off the screen for a frame or more: those drawn now are the
    // working set, and trading them would remake copies every frame.
    std::vector<std::pair<const Key, Entry>*> idle;
    for (auto& entry : entries_)
        if (entry.second.copy && entry.second.lastFrame + 1 < frame_) idle.push_back(&entry);
    std::sort(idle.begin(), idle.end(),
              [](const auto* a, const auto* b) { return a->second.lastFrame < b->second.lastFrame; });
    for (auto* entry : idle) {
        if (bytes_ + bytes <= budget_) break;
        bytes_ -= 4LL * entry->first.w * entry->first.h;
        Changed(entry->first.texture);
        entry->second.copy.reset();
        entry->second.tried = false;
    }
}

void ScaledCopies::Forget(SDL_Texture* texture) {
    std::erase_if(entries_,
                  [this, texture](const auto& entry) { return entry.first.texture == texture && Drop(entry); });
    // A texture made later may get its address.
    changedAt_.erase(texture);
}

void ScaledCopies::EndFrame() {
    ++frame_;
    if (frame_ % 30 != 0) return;
    // Sizes that never settled go soon (a growing piece leaves one a frame);
    // copies when unused for KEEP_FRAMES frames.
    std::erase_if(entries_, [this](const auto& entry) {
        const Entry& e = entry.second;
        return (e.copy ? e.lastFrame + KEEP_FRAMES < frame_ : e.lastFrame + 2 < frame_) && Drop(entry);
    });
}

bool ScaledCopies::Drop(const std::pair<const Key, Entry>& entry) {
    if (entry.second.copy) {
        bytes_ -= 4LL * entry.first.w * entry.first.h;
        Changed(entry.first.texture);
    }
    return true;
}

std::size_t ScaledCopies::Copies() const noexcept {
    std::size_t n = 0;
    for (const auto& [key, entry] : entries_) n += entry.copy != nullptr;
    return n;
}

}  // namespace engine
