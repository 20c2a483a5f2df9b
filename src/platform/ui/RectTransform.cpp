/*
 * Derives a node's rectangle from its anchors, pivot, size and offset within the parent's
 * rectangle, and writes the resulting pivot point into the node's local position. A setter records
 * the old size, stores its value and calls Changed, which places the node and tells the listeners
 * if the size differs. Sync does the same for a parent rectangle it is handed, but first takes in
 * moves made directly on the node. Rectangles are worked out afresh on each query by going up
 * through the parents; only the last placement and last seen size are remembered.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <limits>

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"

namespace engine {

namespace {
Vec2 PivotPoint(const Rect& r, Vec2 pivot) {
    return {r.x + pivot.x * r.w, r.y + pivot.y * r.h};
}

bool IsRootCanvasNode(const Node& n) {
    const auto c = n.GetComponent<Canvas>();
    return c && c->IsRoot();
}
}  // namespace

void RectTransform::SetAnchorMin(Vec2 v) {
    // Must come before the write: the first observation only records a size, so without it a first
    // change would become the baseline and listeners would not hear of it. The other setters rely
    // on the same order.
    ObserveSize(GetSize());
    anchorMin = v;
    Changed();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    ObserveSize(GetSize());
    anchorMax = v;
    Changed();
}

void RectTransform::SetPivot(Vec2 v) {
    ObserveSize(GetSize());
    pivot = v;
    Changed();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    ObserveSize(GetSize());
    sizeDelta = v;
    Changed();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    ObserveSize(GetSize());
    anchoredPosition = v;
    Changed();
}

void RectTransform::SetSize(Vec2 size) {
    const Rect parent = ParentRect();
    // sizeDelta is what the size has beyond the anchors' span: with anchors 0 to 1 in a parent 400
    // wide, a width of 300 needs a sizeDelta of -100.
    const Vec2 span{(anchorMax.x - anchorMin.x) * parent.w, (anchorMax.y - anchorMin.y) * parent.h};
    SetSizeDelta(size - span);
}

// Example along x: a parent from -200 to 200, anchors 0 and 1, pivot 0.5, sizeDelta -20 and offset
// 10 give a width of 380, a pivot point at 10 and a left edge at -180.
Rect RectTransform::RectIn(const Rect& parent) const {
    const Vec2 lo{parent.x + anchorMin.x * parent.w, parent.y + anchorMin.y * parent.h};
    const Vec2 hi{parent.x + anchorMax.x * parent.w, parent.y + anchorMax.y * parent.h};
    const Vec2 size = (hi - lo) + sizeDelta;
    const Vec2 at = lo + Vec2{(hi.x - lo.x) * pivot.x, (hi.y - lo.y) * pivot.y} + anchoredPosition;
    return {at.x - pivot.x * size.x, at.y - pivot.y * size.y, size.x, size.y};
}

// A root canvas takes precedence over a RectTransform on the same node. A node with neither counts
// as an empty rectangle at its origin, so anchors below it have no effect.
Rect RectTransform::LocalRectOf(const Node& node) {
    if (const auto c = node.GetComponent<Canvas>(); c && c->IsRoot()) return c->GetRect();
    if (const auto rt = node.GetComponent<RectTransform>()) return rt->GetRect();
    return {};
}

Rect RectTransform::ParentRect() const {
    const Node* n = NodePtr();
    const Node* parent = n ? n->ParentPtr() : nullptr;
    return parent ? LocalRectOf(*parent) : Rect{};
}

Rect RectTransform::GetRect() const {
    if (const Node* n = NodePtr(); n && IsRootCanvasNode(*n)) return n->GetComponent<Canvas>()->GetRect();
    const Rect r = RectIn(ParentRect());
    // In the node's own space the pivot is the origin: a width of 200 with pivot.x 0.25 runs from
    // -50 to 150.
    return {-pivot.x * r.w, -pivot.y * r.h, r.w, r.h};
}

Vec2 RectTransform::GetSize() const {
    const Rect r = GetRect();
    return {r.w, r.h};
}

Rect RectTransform::RectInParent() const {
    return RectIn(ParentRect());
}

Vec2 RectTransform::PivotInParent() const {
    return PivotPoint(RectInParent(), pivot);
}

Affine2D RectTransform::LocalToScreen() const {
    const Node* n = NodePtr();
    if (!n) return {};
    const auto canvas = Canvas::RootOf(*n);
    const Node* top = canvas ? canvas->NodePtr() : nullptr;
    Affine2D m;
    // Each ancestor's matrix is multiplied on the left, so the innermost applies first. The root
    // canvas's node is left out, as the canvas's own matrix is applied at the end.
    for (const Node* cur = n; cur && cur != top; cur = cur->ParentPtr()) {
        Vec3 at = cur->LocalPosition();
        if (const auto rt = cur->GetComponent<RectTransform>()) {
            const Vec2 p = rt->PivotInParent();
            // The position is recomputed from the anchors, so the result does not wait for the
            // node to be placed again after a parent's resize.
            at = {p.x, p.y, at.z};
        }
        m = Affine2D::FromTRS(at, cur->LocalRotation(), cur->LocalScale()) * m;
    }
    return canvas ? canvas->CanvasToScreenMatrix() * m : m;
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
    const Rect r = GetRect();
    const Affine2D m = LocalToScreen();
    auto at = [&](float x, float y) { return m.Apply({x, y, 0}).XY(); };
    return {at(r.x, r.y), at(r.x, r.y + r.h), at(r.x + r.w, r.y + r.h), at(r.x + r.w, r.y)};
}

// The smallest upright rectangle around the four corners, hence larger than the element itself
// when that is rotated.
Rect RectTransform::ScreenRect() const {
    const auto corners = ScreenCorners();
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const Vec2 c : corners) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

RectTransform::ListenerId RectTransform::AddSizeListener(SizeListener listener) {
    // Later changes are measured from the size it sees now.
    ObserveSize(GetSize());
    listeners_.push_back({nextListener_, std::move(listener)});
    return nextListener_++;
}

void RectTransform::RemoveSizeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void RectTransform::Awake() {
    const Node* n = NodePtr();
    if (n && !IsRootCanvasNode(*n)) Place(PivotPoint(RectInParent(), pivot), false);
}

void RectTransform::Changed() {
    ++version_;
    const Node* n = NodePtr();
    if (n && IsRootCanvasNode(*n)) return;  // the canvas places its own node
    const Rect r = RectInParent();
    Place(PivotPoint(r, pivot), false);
    ObserveSize({r.w, r.h});
}

void RectTransform::Sync(const Rect& parentRect) {
    const Rect r = RectIn(parentRect);
    Place(PivotPoint(r, pivot), true);
    ObserveSize({r.w, r.h});
}

Vec2 RectTransform::PendingMove() const {
    const Node* n = NodePtr();
    if (!n || !placed_) return {};
    const Vec3 local = n->LocalPosition();
    return {local.x - placedAt_.x, local.y - placedAt_.y};
}

// Without absorbExternalMove the computed position wins over whatever the node holds. The node's z
// is kept in both cases.
void RectTransform::Place(Vec2 pivotPos, bool absorbExternalMove) {
    Node* n = NodePtr();
    if (!n) return;
    const Vec3 local = n->LocalPosition();
    if (absorbExternalMove && placed_ && (local.x != placedAt_.x || local.y != placedAt_.y)) {
        // If the node was placed at x 10 and now stands at 25, anchoredPosition.x and the target
        // both grow by 15, so the node stays where it was moved.
        const Vec2 moved{local.x - placedAt_.x, local.y - placedAt_.y};
        anchoredPosition = anchoredPosition + moved;
        pivotPos = pivotPos + moved;
        ++version_;
    }
    n->SetLocalPosition({pivotPos.x, pivotPos.y, local.z});
    placedAt_ = pivotPos;
    placed_ = true;
}

// The first call only sets the baseline. The new size is stored before the listeners run, so a
// nested call with the same size returns at once instead of notifying again. Listeners added
// during the round are not in the list of ids and wait for the next change.
void RectTransform::ObserveSize(Vec2 size) {
    if (sizeKnown_ && size == lastSize_) return;
    const bool changed = sizeKnown_;
    lastSize_ = size;
    sizeKnown_ = true;
    if (!changed) return;
    ++version_;
    // By id, so a listener removed by an earlier one is not called.
    std::vector<ListenerId> ids;
    ids.reserve(listeners_.size());
    for (const auto& l : listeners_) ids.push_back(l.id);
    const auto self = SelfRef(this);  // a listener may destroy the node
    for (const ListenerId id : ids) {
        const auto it =
            std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
        if (it == listeners_.end()) continue;
        // A copy, because the listener may add or remove listeners and so move or destroy the
        // stored function while it runs.
        const SizeListener fn = it->fn;
        fn(*this);
    }
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
}
GEMFALL_REGISTER_COMPONENT(RectTransform)

}  // namespace engine
