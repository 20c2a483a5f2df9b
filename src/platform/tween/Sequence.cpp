#include "platform/tween/Sequence.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/async/Error.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenManager.h"

namespace engine {

namespace {
constexpr double kEps = detail::kTweenTimeEpsilon;

void RequireTime(float seconds, const char* what) {
    // A NaN is refused as well.
    if (!(seconds >= 0)) throw std::invalid_argument(std::string(what) + ": the time cannot be negative");
}
}  // namespace

std::shared_ptr<Sequence> Sequence::Create() {
    Scene* scene = Scene::Current();
    if (!scene) throw InvalidOperationError("a sequence needs a running scene (Scene::Current() is none)");
    auto sequence = std::make_shared<Sequence>(Key{});
    scene->Service<TweenManager>().Add(sequence);
    return sequence;
}

std::shared_ptr<Sequence> Sequence::Append(const std::shared_ptr<Playable>& item) {
    AddChild(end_, item, "Append");
    return Me();
}

// After an Append of 2 seconds and a Join of 3, both start at 0 and the next Append starts at 3.
std::shared_ptr<Sequence> Sequence::Join(const std::shared_ptr<Playable>& item) {
    AddChild(lastStart_, item, "Join");
    return Me();
}

std::shared_ptr<Sequence> Sequence::Insert(float atTime, const std::shared_ptr<Playable>& item) {
    RequireTime(atTime, "Insert");
    AddChild(static_cast<double>(atTime), item, "Insert");
    return Me();
}

std::shared_ptr<Sequence> Sequence::AppendInterval(float seconds) {
    RequireEditable("AppendInterval");
    RequireTime(seconds, "AppendInterval");
    lastStart_ = end_;
    end_ += static_cast<double>(seconds);
    return Me();
}

std::shared_ptr<Sequence> Sequence::PrependInterval(float seconds) {
    RequireEditable("PrependInterval");
    RequireTime(seconds, "PrependInterval");
    const auto shift = static_cast<double>(seconds);
    for (auto& item : items_) item.start += shift;
    lastStart_ += shift;
    end_ += shift;
    return Me();
}

std::shared_ptr<Sequence> Sequence::AppendCallback(std::function<void()> fn) {
    RequireEditable("AppendCallback");
    Place(end_, 0, nullptr, std::move(fn));
    return Me();
}

std::shared_ptr<Sequence> Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    RequireEditable("InsertCallback");
    RequireTime(atTime, "InsertCallback");
    Place(static_cast<double>(atTime), 0, nullptr, std::move(fn));
    return Me();
}

std::shared_ptr<Sequence> Sequence::SetLink(const Ref<Node>& node) {
    if (!node) throw MissingArgumentError("node");
    Bind(node, node);
    return Me();
}

void Sequence::RequireEditable(const char* what) const {
    if (Ended()) throw InvalidOperationError(std::string(what) + ": the sequence has ended");
    if (HasStarted()) throw InvalidOperationError(std::string(what) + ": the sequence has started playing");
    if (IsNested()) throw InvalidOperationError(std::string(what) + ": the sequence is inside another one");
}

void Sequence::AddChild(double at, const std::shared_ptr<Playable>& item, const char* what) {
    RequireEditable(what);
    if (!item) throw MissingArgumentError("item");
    // Containing itself would make the sequence own itself and walk itself without end.
    for (auto p = shared_from_this(); p; p = p->parent_.lock())
        if (p == item) throw InvalidOperationError(std::string(what) + ": a sequence cannot contain itself");
    if (item->nested_) throw InvalidOperationError(std::string(what) + ": the item is already in a sequence");
    if (item->entered_ || item->ended_)
        throw InvalidOperationError(std::string(what) + ": the item has already started playing");
    // Its total would be infinite, and so would end_.
    if (item->loops_ < 0)
        throw InvalidOperationError(std::string(what) + ": an item inside a sequence cannot loop for ever");
    // The checks come first, so a refused item is left unchanged. From here on nested_ makes the
    // item refuse timing changes, which keeps the length stored below valid.
    item->nested_ = true;
    // Weak, because the parent already owns the child and a strong pointer back would keep both
    // alive.
    item->parent_ = weak_from_this();
    // Total() covers delay and loops: a delay of 1 and 3 loops of 2 seconds take up 7.
    Place(at, item->Total(), item, {});
}

void Sequence::Place(double at, double length, std::shared_ptr<Playable> child, std::function<void()> callback) {
    // upper_bound lands behind items with the same start, so equal starts keep the order they were
    // added in.
    const auto pos =
        std::upper_bound(items_.begin(), items_.end(), at, [](double t, const Item& item) { return t < item.start; });
    items_.insert(pos, Item{at, length, std::move(child), std::move(callback)});
    lastStart_ = at;
    // An item placed inside the existing span does not shorten the sequence.
    end_ = std::max(end_, at + length);
}

// Collects the boundaries strictly inside the range; callers add the final stop themselves. With
// items at 0 to 1 and 1 to 3, a move from 0.5 to 2 gives the single mark 1, as times within the
// epsilon merge.
std::vector<double> Sequence::Marks(double low, double high) const {
    std::vector<double> marks;
    for (const auto& item : items_)
        for (const double t : {item.start, item.start + item.length})
            if (t > low + kEps && t < high - kEps) marks.push_back(t);
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end(), [](double a, double b) { return b - a <= kEps; }), marks.end());
    return marks;
}

void Sequence::Render(double from, double to, bool fresh, bool fire) {
    if (to >= from)
        PlayForward(from, to, fresh, fire);
    else
        PlayBackward(from, to);
}

// Stops at every start and end between `from` and `to`, so that what a frame
// passes over happens in timeline order, and a tween that starts where another
// ends captures its start value after the other has finished.
void Sequence::PlayForward(double from, double to, bool fresh, bool fire) {
    auto marks = Marks(from, to);
    marks.push_back(to);
    double previous = from;
    for (const double x : marks) {
        for (auto& item : items_) {
            // Items are sorted by start, so none of the later ones has begun either.
            if (item.start > x + kEps) break;
            if (item.child) {
                const auto child = item.child;  // a callback may drop the item's hold
                if (child->ended_) continue;
                const double local = std::clamp(x - item.start, 0.0, item.length);
                // A child already at this time is skipped, so finished ones are not walked again.
                // One not yet entered is walked even at local time 0, which is what starts it.
                if (!child->entered_ || local > child->position_) child->Walk(local, fire);
            } else if (fire && (fresh || item.start > previous + kEps) && item.start <= x + kEps) {
                // A stop covers the times after the previous stop up to and including its own, so
                // a callback on a boundary fires once. A fresh pass also takes in its starting
                // point; otherwise a callback at 0 would be missed.
                Invoke(item);
            }
            if (Ended()) return;
        }
        previous = x;
        fresh = false;
    }
}

// Visits stops and items in reverse, so where several items drive one value, the earliest is
// applied last. Children that were not entered have nothing to undo.
void Sequence::PlayBackward(double from, double to) {
    auto marks = Marks(to, from);
    std::reverse(marks.begin(), marks.end());
    marks.push_back(to);
    for (const double x : marks) {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
            const auto child = it->child;
            if (!child || child->ended_ || !child->entered_) continue;
            const double local = std::clamp(x - it->start, 0.0, it->length);
            if (local < child->position_) child->Walk(local, false);
            if (Ended()) return;
        }
    }
}

void Sequence::Invoke(Item& item) {
    // Run from a local: the callback may kill the sequence, which releases the slot.
    auto fn = std::exchange(item.callback, nullptr);
    if (!fn) return;
    fn();
    // Put back so that the next loop can fire it again.
    if (!Ended() && !item.callback) item.callback = std::move(fn);
}

// The restart left the children rewound, and PlayBackward skips those not entered. Walking each
// silently to its full length, in start order, restores the end state it steps back from.
void Sequence::OnUnrestart() {
    for (auto& item : items_)
        if (const auto child = item.child; child && !child->ended_) child->Walk(item.length, false);
}

void Sequence::RewindContent() {
    // Latest first, so a value shared by several items ends at the earliest one's start.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (const auto child = it->child) child->Rewind();
}

// Uses End rather than Kill(true), so children do not play on or fire. The items themselves stay,
// since a loop over them may still be running.
void Sequence::OnEnd() {
    for (auto& item : items_) {
        item.callback = nullptr;
        if (const auto child = item.child) child->End();
    }
}

int Sequence::KillBoundInside(const Node* node, bool complete) {
    // Completing a child can run callbacks, so the children are held in a local list meanwhile.
    std::vector<std::shared_ptr<Playable>> children;
    for (const auto& item : items_)
        if (item.child) children.push_back(item.child);
    int killed = 0;
    for (const auto& child : children) {
        if (child->ended_) continue;
        // A bound child counts as one, whatever it contains; only an unbound match is searched
        // inside. Its slot stays on the timeline, so later items keep their times.
        if (child->BoundTo(node)) {
            child->Kill(complete);
            ++killed;
        } else {
            killed += child->KillBoundInside(node, complete);
        }
    }
    return killed;
}

}  // namespace engine
