/*
 * Converts between screen pixels and canvas units and keeps a canvas's node placed over the
 * screen. The scale factor and pivot are read anew from the node's components on every call, and
 * the size, rectangle and matrix are derived from them, so a changed screen or scaler shows at the
 * next call. Awake places the node and hands the canvas to the scene's CanvasRenderer, whose
 * Layout repeats SyncRootTransform for root canvases.
 */
#include "platform/ui/Canvas.h"

#include "platform/app/Screen.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace engine {

Vec2 Canvas::ScreenSize() {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

float Canvas::ScaleFactor() const {
    const auto scaler = GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFactor(ScreenSize()) : 1.0f;
}

Vec2 Canvas::Size() const {
    const float s = ScaleFactor();
    const Vec2 screen = ScreenSize();
    return {screen.x / s, screen.y / s};
}

Vec2 Canvas::Pivot() const {
    const auto rt = GetComponent<RectTransform>();
    return rt ? rt->pivot : Vec2{0.5f, 0.5f};
}

Rect Canvas::GetRect() const {
    const Vec2 size = Size();
    const Vec2 p = Pivot();
    return {-p.x * size.x, -p.y * size.y, size.x, size.y};
}

Affine2D Canvas::CanvasToScreenMatrix() const {
    // Canvas units scale to pixels about the pivot's place on the screen; the screen's y runs down.
    const float s = ScaleFactor();
    const Vec2 screen = ScreenSize();
    const Vec2 p = Pivot();
    // With factor 1 and a centre pivot on a 1080x1920 screen, canvas point (0, 100) lands on pixel
    // (540, 860): 100 above the middle, hence a smaller y.
    return {s, 0, 0, -s, p.x * screen.x, (1 - p.y) * screen.y, 0};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screenPx) const {
    return CanvasToScreenMatrix().Inverse().Apply(Vec3(screenPx)).XY();
}

Vec2 Canvas::CanvasToScreen(Vec2 canvasPoint) const {
    return CanvasToScreenMatrix().Apply(Vec3(canvasPoint)).XY();
}

bool Canvas::IsRoot() const {
    const Node* n = NodePtr();
    if (!n) return false;
    for (const Node* p = n->ParentPtr(); p; p = p->ParentPtr())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Ref<Canvas> Canvas::RootOf(const Node& node) {
    Ref<Canvas> found;
    // The climb goes on past the first match, so a later, outer canvas replaces an inner one.
    for (const Node* n = &node; n; n = n->ParentPtr())
        if (auto c = n->GetComponent<Canvas>()) found = c;
    return found;
}

void Canvas::SyncRootTransform() {
    Node* n = NodePtr();
    if (!n) return;
    const float s = ScaleFactor();
    const Vec2 screen = ScreenSize();
    const Vec2 p = Pivot();
    // World space of a root canvas is the screen in pixels with y up, so node
    // positions under it read as pixels.
    n->SetLocalPosition({p.x * screen.x, p.y * screen.y, n->LocalPosition().z});
    // Size() is the screen divided by s, so this scale brings the rectangle back to exactly the
    // screen's pixels.
    n->SetLocalScale({s, s, 1});
    n->SetLocalRotation(0);
    if (const auto rt = GetComponent<RectTransform>()) {
        rt->anchorMin = rt->anchorMax = Vec2{};
        rt->anchoredPosition = Vec2{};
        rt->sizeDelta = Size();
    }
}

void Canvas::Awake() {
    // Must come first: SyncRootTransform only fills in a RectTransform that already exists.
    if (!GetComponent<RectTransform>()) GetNode()->AddComponent<RectTransform>();
    SyncRootTransform();
    // Nested canvases register too; CanvasRenderer::Canvases tests IsRoot at each call, so moving
    // a canvas in the tree needs no new registration.
    if (Scene* scene = NodePtr()->GetScene()) scene->Service<CanvasRenderer>().Register(SelfRef(this));
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
}
GEMFALL_REGISTER_COMPONENT(Canvas)

}  // namespace engine
