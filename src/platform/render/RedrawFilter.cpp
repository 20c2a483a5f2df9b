#include "platform/render/RedrawFilter.h"

namespace engine {

namespace {

constexpr bool SameMap(const Affine2D& x, const Affine2D& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

}  // namespace

bool RedrawFilter::Command::operator==(const Command& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case Kind::Clear:
            return color == o.color;
        case Kind::Clip:
            return clip == o.clip;
        case Kind::Quad:
            return texture == o.texture && src == o.src && SameMap(map, o.map) && color == o.color && blend == o.blend;
    }
    return false;
}

std::shared_ptr<Texture> RedrawFilter::LoadTexture(const std::filesystem::path& png) {
    stale_ = true;
    return target_.LoadTexture(png);
}

std::shared_ptr<Texture> RedrawFilter::CreateTexture(SizeI size, const std::uint8_t* rgba) {
    stale_ = true;
    return target_.CreateTexture(size, rgba);
}

void RedrawFilter::Clear(Color c) {
    frame_.clear();
    Command cmd;
    cmd.kind = Command::Kind::Clear;
    cmd.color = c;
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

void RedrawFilter::Replay(const std::vector<Command>& frame) const {
    for (const Command& cmd : frame) switch (cmd.kind) {
            case Command::Kind::Clear:
                target_.Clear(cmd.color);
                break;
            case Command::Kind::Clip:
                target_.SetClip(cmd.clip);
                break;
            case Command::Kind::Quad:
                target_.DrawQuad(cmd.texture, cmd.src, cmd.map, cmd.color, cmd.blend);
                break;
        }
}

void RedrawFilter::Present() {
    if (!stale_ && frame_ == shown_) {
        ++skipped_;
        ++streak_;
        frame_.clear();
        return;
    }
    Replay(frame_);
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
}

}  // namespace engine

namespace engine {

void RedrawFilter::DrawLastShown() const {
    Replay(shown_);
}

std::size_t RedrawFilter::LastShownQuads() const noexcept {
    std::size_t n = 0;
    for (const Command& cmd : shown_) n += cmd.kind == Command::Kind::Quad;
    return n;
}

}  // namespace engine
