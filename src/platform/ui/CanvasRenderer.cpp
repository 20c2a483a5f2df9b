#include "platform/ui/CanvasRenderer.h"

#include <algorithm>

#include "platform/render/WorldRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/DrawGate.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

namespace engine {

namespace {
using VisitFn = std::function<void(Graphic&, const GraphicDrawContext&, bool)>;

struct WalkFrame {
    Affine2D toScreen;
    Rect rect;  // own space
    float alpha = 1;
    bool raycasts = true;
    bool disabled = false;  // below a button that cannot be pressed now
};

// The same values as every level of the tree sees them.
struct CanvasInfo {
    float pixelsPerUnit = 1;
    float referencePixelsPerUnit = 100;
};

// A pivot is a fraction of the rectangle: for {10, 20, 100, 40} and pivot (0.5, 0.5) the point is
// (60, 40).
Vec2 PivotPoint(const Rect& r, Vec2 pivot) {
    return {r.x + pivot.x * r.w, r.y + pivot.y * r.h};
}

// Applies a node's groups and graphics, then its children, depth-first.
void WalkNode(const Node& node, const WalkFrame& frame, Vec2 pivot, const CanvasInfo& info, const VisitFn& visit) {
    WalkFrame here = frame;
    for (const auto& c : node.Components()) {
        if (const auto* g = As<CanvasGroup>(c.Get()); g && c && g->Enabled()) {
            here.alpha *= g->alpha;
            here.raycasts = here.raycasts && g->blocksRaycasts;
        }
        if (const auto* gate = As<DrawGate>(c.Get());
            gate && c && c->Enabled() && gate->HoldsBackDrawing())
            here.alpha = 0;
        if (const auto* b = As<Button>(c.Get()); b && c && b->ShowsDisabled()) here.disabled = true;
    }
    for (const auto& c : node.Components())
        if (auto* g = As<Graphic>(c.Get()); g && c && g->Enabled())
            visit(*g,
                  {here.toScreen, here.rect, pivot, here.alpha, info.pixelsPerUnit, info.referencePixelsPerUnit,
                   here.disabled},
                  here.raycasts);

    for (const auto& child : node.Children()) {
        if (!child || !child->ActiveSelf()) continue;
        const Node& n = *child;
        const Vec3 local = n.LocalPosition();
        Rect inParent{local.x, local.y, 0, 0};
        Vec2 childPivot{};
        Vec2 at{local.x, local.y};
        float pressScale = 1;
        for (const auto& c : n.Components()) {
            if (!c) continue;
            if (const auto* rt = As<RectTransform>(c.Get())) {
                inParent = rt->RectIn(here.rect);
                childPivot = rt->pivot;
                at = PivotPoint(inParent, childPivot) + rt->PendingMove();
            } else if (const auto* b = As<Button>(c.Get())) {
                pressScale = b->VisualScale();
            }
        }
        const Vec3 s = n.LocalScale();
        Affine2D toParent =
            Affine2D::FromTRS({at.x, at.y, local.z}, n.LocalRotation(), {s.x * pressScale, s.y * pressScale, s.z});
        WalkFrame next = here;
        next.toScreen = here.toScreen * toParent;
        next.rect = {-childPivot.x * inParent.w, -childPivot.y * inParent.h, inParent.w, inParent.h};
        WalkNode(n, next, childPivot, info, visit);
    }
}

// Places every rectangle below `node` (whose own rectangle is `rect`) and refreshes button looks.
void SyncNode(Node& node, const Rect& rect) {
    // Copy: size listeners may change the tree.
    const std::vector<Ref<Node>> children = node.Children();  // NOLINT(performance-unnecessary-copy-initialization)
    for (const auto& child : children) {
        if (!child || !child->ActiveSelf()) continue;
        Rect own{};
        if (const auto rt = child->GetComponent<RectTransform>()) {
            // Parents are synced before their children, because each child's rectangle is worked
            // out from the one handed down.
            rt->Sync(rect);
            const Rect r = rt->RectIn(rect);
            own = {-rt->pivot.x * r.w, -rt->pivot.y * r.h, r.w, r.h};
        }
        for (const auto& b : child->GetComponents<Button>()) b->RefreshLook();
        SyncNode(*child, own);
    }
}

// Depth-first order of two nodes of one tree.
bool TreeBefore(const Node* a, const Node* b) {
    auto chain = [](const Node* n) {
        std::vector<const Node*> out;
        for (; n; n = n->ParentPtr()) out.push_back(n);
        std::reverse(out.begin(), out.end());
        return out;
    };
    const auto ca = chain(a), cb = chain(b);
    // Index 0 is the shared root, so comparison starts below it. For R-A-B against R-C, the
    // sibling order of A and C decides. If no step differs, the shorter chain is the ancestor and
    // comes first; a node is not before itself, as std::sort requires.
    for (size_t i = 1; i < std::min(ca.size(), cb.size()); ++i)
        if (ca[i] != cb[i]) return ca[i]->SiblingIndex() < cb[i]->SiblingIndex();
    return ca.size() < cb.size();
}
}  // namespace

CanvasRenderer::CanvasRenderer(Scene& scene) : scene_(scene), world_(scene.Service<WorldRenderer>()) {
    layoutHook_ = scene_.AddHook(FramePhase::Late, [this] { Layout(); });
    pass_ = world_.AddPass(WorldRenderer::kOverlayPass, [this](RenderDevice& device) { Draw(device); });
}

CanvasRenderer::~CanvasRenderer() {
    // Services go in reverse order of creation and the world renderer was made first.
    world_.RemovePass(pass_);
    scene_.RemoveHook(layoutHook_);
}

void CanvasRenderer::Register(const Ref<Canvas>& canvas) {
    // Dropping dead references here keeps the list from growing as canvases come and go; the loop
    // below makes a second registration harmless.
    std::erase_if(canvases_, [](const WeakRef<Canvas>& c) { return !c; });
    for (const auto& c : canvases_)
        if (c.Lock() == canvas) return;
    canvases_.emplace_back(canvas);
}

std::vector<Ref<Canvas>> CanvasRenderer::Canvases() const {
    std::vector<Ref<Canvas>> out;
    for (const auto& weak : canvases_) {
        auto c = weak.Lock();
        if (!c || !c->Enabled()) continue;
        const Node* n = c->NodePtr();
        // Tested per call rather than at registration, so a canvas that is deactivated, moved to
        // another scene or nested drops out, and comes back when the conditions hold again.
        if (!n || n->GetScene() != &scene_ || !n->ActiveInHierarchy() || !c->IsRoot()) continue;
        out.push_back(std::move(c));
    }
    std::sort(out.begin(), out.end(), [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return TreeBefore(a->NodePtr(), b->NodePtr());
    });
    return out;
}

void CanvasRenderer::Layout() {
    for (const auto& canvas : Canvases()) {
        if (!canvas) continue;  // destroyed by a listener of an earlier canvas
        // The root's size has to be set before layouts are rebuilt, and those before SyncNode
        // reads the resulting rectangles.
        canvas->SyncRootTransform();
        Node& root = *canvas->NodePtr();
        RebuildLayout(root);
        SyncNode(root, canvas->GetRect());
    }
}

void CanvasRenderer::Walk(const Canvas& canvas, const VisitFn& visit) const {
    CanvasInfo info;
    info.pixelsPerUnit = canvas.ScaleFactor();
    // Without a scaler the default of 100 stays, matching the factor of 1 that ScaleFactor
    // returns.
    if (const auto scaler = canvas.GetComponent<CanvasScaler>())
        info.referencePixelsPerUnit = scaler->referencePixelsPerUnit;
    WalkFrame frame;
    frame.toScreen = canvas.CanvasToScreenMatrix();
    frame.rect = canvas.GetRect();
    WalkNode(*canvas.NodePtr(), frame, canvas.Pivot(), info, visit);
}

void CanvasRenderer::Draw(RenderDevice& device) {
    for (const auto& canvas : Canvases())
        Walk(*canvas, [&device](Graphic& g, const GraphicDrawContext& ctx, bool) {
            if (ctx.alpha > 0) g.Draw(device, ctx);
        });
}

std::vector<Ref<Graphic>> CanvasRenderer::DrawList() const {
    std::vector<Ref<Graphic>> out;
    for (const auto& canvas : Canvases())
        Walk(*canvas, [&out](Graphic& g, const GraphicDrawContext&, bool) { out.push_back(SelfRef(&g)); });
    return out;
}

Ref<Graphic> CanvasRenderer::Raycast(Vec2 screenPx) const {
    Graphic* hit = nullptr;
    // The walk follows drawing order and each match overwrites the last, so the topmost graphic
    // remains at the end.
    for (const auto& canvas : Canvases())
        Walk(*canvas, [&](Graphic& g, const GraphicDrawContext& ctx, bool raycasts) {
            if (!raycasts || !g.raycastTarget) return;
            const Affine2D& m = ctx.toScreen;
            // A zero determinant means the matrix has no inverse, as when a node's x or y scale is
            // 0.
            if (m.a * m.d - m.b * m.c == 0) return;  // scaled to nothing
            // Testing in the graphic's own space lets a plain rectangle check work for rotated and
            // scaled graphics; points on the edges count as hits.
            const Vec2 p = ctx.toScreen.Inverse().Apply(Vec3(screenPx)).XY();
            const Rect& r = ctx.rect;
            if (p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h) hit = &g;
        });
    return hit ? SelfRef(hit) : nullptr;
}

}  // namespace engine
