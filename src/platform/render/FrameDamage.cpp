#include "platform/render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace engine {

namespace {

// Quads looked ahead for a match before both sides count as changed: enough
// for a burst's pieces coming and going between two frames, and a bound on
// the work for frames that share nothing.
constexpr std::size_t kLookAhead = 24;
// Rectangles this close are merged: one pass over the quads costs more than
// the few pixels between them.
constexpr float kSlack = 8;

struct Item {
    const DrawCommand* quad;
    std::optional<Rect> clip;
    std::uint64_t hash;
    bool fresh;
};

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

// A float's bits (std::bit_cast, which the browser build's library lacks).
std::uint64_t Bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

std::uint64_t HashOf(const DrawCommand& q, const std::optional<Rect>& clip) {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(q.texture);
    for (const float f : {q.src.x, q.src.y, q.src.w, q.src.h, q.map.a, q.map.b, q.map.c, q.map.d, q.map.tx, q.map.ty,
                          q.color.r, q.color.g, q.color.b, q.color.a})
        h = Mix(h, Bits(f));
    h = Mix(h, static_cast<std::uint64_t>(q.blend));
    if (!clip) return Mix(h, 0xc1);
    for (const float f : {clip->x, clip->y, clip->w, clip->h}) h = Mix(h, Bits(f));
    return h;
}

// The quads with the clip each is drawn under; false when the frame does not
// start with its one clear or clears again (it is then drawn whole).
bool Flatten(const std::vector<DrawCommand>& frame, std::span<const Texture* const> fresh, std::vector<Item>& out) {
    if (frame.empty() || frame.front().kind != DrawCommand::Kind::Clear) return false;
    std::optional<Rect> clip;
    for (std::size_t i = 1; i < frame.size(); ++i) {
        const DrawCommand& c = frame[i];
        switch (c.kind) {
            case DrawCommand::Kind::Clear:
            case DrawCommand::Kind::ClearArea:
                return false;
            case DrawCommand::Kind::Clip:
                clip = c.clip;
                break;
            case DrawCommand::Kind::Quad:
                out.push_back(
                    {&c, clip, HashOf(c, clip), std::find(fresh.begin(), fresh.end(), c.texture) != fresh.end()});
                break;
        }
    }
    return true;
}

bool Same(const Item& x, const Item& y) {
    return x.hash == y.hash && !x.fresh && !y.fresh && *x.quad == *y.quad && x.clip == y.clip;
}

bool Near(const Rect& p, const Rect& q) {
    return p.x <= q.x + q.w + kSlack && q.x <= p.x + p.w + kSlack && p.y <= q.y + q.h + kSlack &&
           q.y <= p.y + p.h + kSlack;
}

// Damage rectangles kept apart and few.
class Region {
public:
    explicit Region(SizeI output) : bounds_{0, 0, static_cast<float>(output.w), static_cast<float>(output.h)} {}

    void Add(const Item& item) {
        Rect r = QuadBounds(item.quad->map).Intersect(bounds_);
        if (item.clip) r = r.Intersect(ClipBounds(*item.clip));
        if (r.Empty()) return;
        Insert(r);
        while (rects_.size() > FrameDamage::MAX_AREAS) MergeCheapestPair();
    }

    std::vector<Rect> Take() { return std::move(rects_); }

    float Area() const {
        float sum = 0;
        for (const Rect& r : rects_) sum += r.Area();
        return sum;
    }
    float OutputArea() const { return bounds_.Area(); }

private:
    void MergeCheapestPair() {
        std::size_t bi = 0, bj = 1;
        float best = -1;
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                const float cost = rects_[i].Union(rects_[j]).Area() - rects_[i].Area() - rects_[j].Area();
                if (best < 0 || cost < best) {
                    best = cost;
                    bi = i;
                    bj = j;
                }
            }
        const Rect merged = rects_[bi].Union(rects_[bj]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bi));
        Insert(merged);
    }

    // A new rectangle may bridge two old ones: merged until none is near.
    void Insert(Rect r) {
        for (bool merged = true; merged;) {
            merged = false;
            for (auto it = rects_.begin(); it != rects_.end(); ++it)
                if (Near(*it, r)) {
                    r = it->Union(r);
                    rects_.erase(it);
                    merged = true;
                    break;
                }
        }
        rects_.push_back(r);
    }

    Rect bounds_;
    std::vector<Rect> rects_;
};

// Beyond this share of the output the whole frame is drawn again.
bool TooLarge(const Region& region) { return region.Area() > FrameDamage::WHOLE_SHARE * region.OutputArea(); }

// Where the two frames meet again after a difference at was[i], now[j]: the old quad further on in the new
// frame (`came` quads came before it), or the new quad further on in the old one (`went` quads went); 0 for
// neither within the look-ahead.
struct Resync {
    std::size_t came = 0, went = 0;
};

Resync FindResync(const std::vector<Item>& was, std::size_t i, const std::vector<Item>& now, std::size_t j) {
    Resync r;
    for (std::size_t k = 1; k <= kLookAhead && j + k < now.size(); ++k)
        if (Same(was[i], now[j + k])) {
            r.came = k;
            break;
        }
    for (std::size_t k = 1; k <= kLookAhead && i + k < was.size(); ++k)
        if (Same(was[i + k], now[j])) {
            r.went = k;
            break;
        }
    return r;
}

// The quads of a difference at was[i], now[j] into `region`, the nearer meeting first; i and j move past them.
void AddDifference(const std::vector<Item>& was, std::size_t& i, const std::vector<Item>& now, std::size_t& j,
                   Region& region) {
    const Resync r = FindResync(was, i, now, j);
    if (r.came != 0 && (r.went == 0 || r.came <= r.went)) {
        for (std::size_t k = 0; k < r.came; ++k) region.Add(now[j + k]);
        j += r.came;
    } else if (r.went != 0) {
        for (std::size_t k = 0; k < r.went; ++k) region.Add(was[i + k]);
        i += r.went;
    } else {
        region.Add(was[i++]);
        region.Add(now[j++]);
    }
}

}  // namespace

FrameDamage CompareFrames(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, SizeI output,
                          std::span<const Texture* const> fresh) {
    FrameDamage damage;
    std::vector<Item> was, now;
    was.reserve(before.size());
    now.reserve(after.size());
    if (!Flatten(before, fresh, was) || !Flatten(after, fresh, now) || !(before.front() == after.front())) {
        damage.whole = true;
        return damage;
    }
    Region region(output);
    std::size_t i = 0, j = 0;
    while (i < was.size() && j < now.size()) {
        if (Same(was[i], now[j])) {
            ++i;
            ++j;
            continue;
        }
        AddDifference(was, i, now, j, region);
        if (TooLarge(region)) {
            damage.whole = true;
            return damage;
        }
    }
    for (; i < was.size(); ++i) region.Add(was[i]);
    for (; j < now.size(); ++j) region.Add(now[j]);
    if (TooLarge(region)) {
        damage.whole = true;
        return damage;
    }
    damage.areas = region.Take();
    return damage;
}

}  // namespace engine
