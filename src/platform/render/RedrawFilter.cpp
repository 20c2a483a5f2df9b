#include "platform/render/RedrawFilter.h"

#include <algorithm>

#include "platform/render/FrameDamage.h"

namespace engine {

std::shared_ptr<Texture> RedrawFilter::LoadTexture(const std::filesystem::path& png) {
    auto texture = target_.LoadTexture(png);
    fresh_.push_back(texture.get());
    return texture;
}

std::shared_ptr<Texture> RedrawFilter::CreateTexture(SizeI size, const std::uint8_t* rgba) {
    auto texture = target_.CreateTexture(size, rgba);
    fresh_.push_back(texture.get());
    return texture;
}

void RedrawFilter::Clear(Color c) {
    frame_.clear();
    Command cmd;
    cmd.kind = Command::Kind::Clear;
    cmd.color = c;
    frame_.push_back(cmd);
}

void RedrawFilter::ClearArea(Color c, const Rect& area) {
    Command cmd;
    cmd.kind = Command::Kind::ClearArea;
    cmd.color = c;
    cmd.src = area;
    frame_.push_back(cmd);
}

void RedrawFilter::DrawQuad(const Texture* texture, const Rect& src, const Affine2D& unitToScreen, Color tint,
                            BlendMode blend) {
    Command cmd;
    cmd.texture = texture;
    cmd.src = src;
    cmd.map = unitToScreen;
    cmd.color = tint;
    cmd.blend = blend;
    frame_.push_back(cmd);
}

void RedrawFilter::SetClip(std::optional<Rect> clip) {
    Command cmd;
    cmd.kind = Command::Kind::Clip;
    cmd.clip = clip;
    frame_.push_back(cmd);
}

std::size_t RedrawFilter::FirstVisible(const std::vector<Command>& frame, const Rect& area) const {
    // The last quad drawn with no clip that paints over all of the area
    // hides everything before it there; the clip it is drawn under is none.
    std::size_t first = 0;
    bool clipped = false;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const Command& cmd = frame[i];
        if (cmd.kind == Command::Kind::Clip) clipped = cmd.clip.has_value();
        if (cmd.kind != Command::Kind::Quad || clipped) continue;
        const auto over = target_.PaintsOver(cmd.texture, cmd.src, cmd.map, cmd.color, cmd.blend);
        if (over && over->Intersect(area) == area) first = i;
    }
    return first;
}

void RedrawFilter::Replay(const std::vector<Command>& frame) const {
    const SizeI out = target_.OutputSize();
    const std::size_t first = FirstVisible(frame, {0, 0, static_cast<float>(out.w), static_cast<float>(out.h)});
    if (first > 0) target_.SetClip(std::nullopt);
    for (std::size_t i = first; i < frame.size(); ++i) switch (const Command& cmd = frame[i]; cmd.kind) {
            case Command::Kind::Clear:
                target_.Clear(cmd.color);
                break;
            case Command::Kind::ClearArea:
                target_.ClearArea(cmd.color, cmd.src);
                break;
            case Command::Kind::Clip:
                target_.SetClip(cmd.clip);
                break;
            case Command::Kind::Quad:
                target_.DrawQuad(cmd.texture, cmd.src, cmd.map, cmd.color, cmd.blend);
                break;
        }
}

void RedrawFilter::ReplayInside(const std::vector<Command>& frame, const std::vector<Rect>& areas) const {
    for (const Rect& area : areas) {
        // Quads outside the area are skipped, not just clipped: each costs
        // the device its setup (a lock, a map's inverse) even where nothing lands.
        Rect limit = area;
        target_.SetClip(limit);
        for (std::size_t i = FirstVisible(frame, area); i < frame.size(); ++i) switch (const Command& cmd = frame[i]; cmd.kind) {
                case Command::Kind::Clear:
                    target_.ClearArea(cmd.color, area);
                    break;
                case Command::Kind::ClearArea:
                    target_.ClearArea(cmd.color, cmd.src.Intersect(area));
                    break;
                case Command::Kind::Clip:
                    limit = cmd.clip ? cmd.clip->Intersect(area) : area;
                    target_.SetClip(limit);
                    break;
                case Command::Kind::Quad:
                    if (!limit.Empty() && QuadBounds(cmd.map).Overlaps(limit))
                        target_.DrawQuad(cmd.texture, cmd.src, cmd.map, cmd.color, cmd.blend);
                    break;
            }
    }
    target_.SetClip(std::nullopt);
}

bool RedrawFilter::GrowOverInexactQuads(const std::vector<Command>& frame, std::vector<Rect>& areas) const {
    const SizeI out = target_.OutputSize();
    const Rect screen{0, 0, static_cast<float>(out.w), static_cast<float>(out.h)};
    // A quad that an area cuts, and that the device would not cut exactly,
    // is drawn whole: the area grows over it, which may make it cut others.
    for (bool grew = true; grew;) {
        grew = false;
        std::optional<Rect> clip;
        for (const Command& cmd : frame) {
            if (cmd.kind == Command::Kind::Clip) clip = cmd.clip;
            if (cmd.kind != Command::Kind::Quad) continue;
            Rect bounds = QuadBounds(cmd.map).Intersect(screen);
            if (clip) bounds = bounds.Intersect(ClipBounds(*clip));
            if (bounds.Empty()) continue;
            for (Rect& area : areas) {
                if (!area.Overlaps(bounds) || area.Union(bounds) == area) continue;
                if (target_.ClipsExactly(cmd.texture, cmd.src, cmd.map)) break;
                area = area.Union(bounds);
                grew = true;
            }
        }
        float sum = 0;
        for (const Rect& area : areas) sum += area.Area();
        if (sum > FrameDamage::WHOLE_SHARE * screen.Area()) return false;
    }
    return true;
}

std::vector<const Texture*> RedrawFilter::ChangedTextures(std::uint64_t revision) const {
    std::vector<const Texture*> changed = fresh_;
    // Only this frame's textures are asked: one of the frame shown may be
    // freed by now. One drawn then and not now is a change anyway.
    if (revision != revision_)
        for (const Command& cmd : frame_)
            if (cmd.kind == Command::Kind::Quad && target_.DrawingRevision(cmd.texture) > revision_)
                changed.push_back(cmd.texture);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

bool RedrawFilter::Draws(const std::vector<Command>& frame, const std::vector<const Texture*>& textures) {
    if (textures.empty()) return false;
    return std::any_of(frame.begin(), frame.end(), [&](const Command& cmd) {
        return cmd.kind == Command::Kind::Quad && std::binary_search(textures.begin(), textures.end(), cmd.texture);
    });
}

void RedrawFilter::Present() {
    // Textures made since the last frame, and those whose scaled copies were
    // made or freed while it was drawn: their quads may look otherwise now.
    const std::uint64_t revision = target_.DrawingRevision();
    const std::vector<const Texture*> changed = ChangedTextures(revision);
    revision_ = revision;
    fresh_.clear();
    if (!stale_ && frame_ == shown_ && !Draws(shown_, changed)) {
        ++skipped_;
        ++streak_;
        frame_.clear();
        return;
    }
    bool inPart = false;
    if (!stale_ && target_.KeepsPresentedPicture()) {
        const FrameDamage damage = CompareFrames(shown_, frame_, target_.OutputSize(), changed);
        std::vector<Rect> areas = damage.areas;
        if (!damage.whole && GrowOverInexactQuads(frame_, areas)) {
            // What stays on screen undrawn keeps what the device needs to draw it.
            for (const Command& cmd : frame_)
                if (cmd.kind == Command::Kind::Quad) target_.KeepQuad(cmd.texture, cmd.src, cmd.map);
            ReplayInside(frame_, areas);
            inPart = true;
            ++partial_;
        }
    }
    if (!inPart) Replay(frame_);
    target_.Present();
    stale_ = false;
    ++presented_;
    streak_ = 0;
    shown_.swap(frame_);
    frame_.clear();
}

void RedrawFilter::SavePng(const std::filesystem::path& file) {
    Replay(frame_);
    target_.SavePng(file);
    // The output now holds this frame, not the one shown.
    stale_ = true;
}

void RedrawFilter::DrawLastShown() const {
    Replay(shown_);
}

std::size_t RedrawFilter::LastShownQuads() const noexcept {
    std::size_t n = 0;
    for (const Command& cmd : shown_) n += cmd.kind == Command::Kind::Quad;
    return n;
}

}  // namespace engine
