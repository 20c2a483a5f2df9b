/*
 * Converts between world units, output pixels and viewport fractions, and picks the camera to view
 * through. Awake and OnDestroy keep a process-wide list that Main searches. Screen points come
 * from WorldToScreenMatrix or go back through its inverse, and viewport points are worked out by
 * way of screen points. Overloads without a size use Screen's.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/app/Screen.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"

namespace engine {

namespace {
// Weak: a camera on a node dropped without being destroyed must not dangle here.
std::vector<WeakRef<Camera>>& Cameras() {
    static std::vector<WeakRef<Camera>> cameras;
    return cameras;
}

SizeI ScreenSize() {
    return {Screen::Width(), Screen::Height()};
}
}  // namespace

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("isMain", &Camera::isMain);
}
GEMFALL_REGISTER_COMPONENT(Camera)

void Camera::Awake() {
    Cameras().emplace_back(SelfRef(this));
}

void Camera::OnDestroy() {
    // Dead entries go along with this one, so it makes no difference whether the weak reference
    // still locks during destruction.
    std::erase_if(Cameras(), [this](const WeakRef<Camera>& c) {
        const auto cam = c.Lock();
        return !cam || cam.Get() == this;
    });
}

Ref<Camera> Camera::Main() {
    auto& cameras = Cameras();
    std::erase_if(cameras, [](const WeakRef<Camera>& c) { return !c; });
    Ref<Camera> first;
    for (const auto& weak : cameras) {
        auto cam = weak.Lock();
        if (!cam || !cam->Enabled()) continue;
        const Node* n = cam->NodePtr();
        if (!n || !n->ActiveInHierarchy()) continue;
        // A flagged camera wins at once wherever it stands; `first` is used only when the whole
        // list had none.
        if (cam->isMain) return cam;
        if (!first) first = cam;
    }
    return first;
}

Vec2 Camera::Centre() const {
    const Node* n = NodePtr();
    return n ? n->Position().XY() : Vec2{};
}

float Camera::PixelsPerUnit() const {
    return PixelsPerUnit(ScreenSize());
}

float Camera::PixelsPerUnit(SizeI output) const {
    // A zero size would divide by zero everywhere downstream.
    const float size = std::max(orthographicSize, 1e-6f);
    // At 800 pixels high and size 5 this gives 80 pixels per unit, and a 1000 pixel width shows
    // 12.5 units.
    return static_cast<float>(output.h) / (2 * size);
}

Vec2 Camera::ViewSize() const {
    return ViewSize(ScreenSize());
}

Vec2 Camera::ViewSize(SizeI output) const {
    const float ppu = PixelsPerUnit(output);
    return {static_cast<float>(output.w) / ppu, static_cast<float>(output.h) / ppu};
}

// World y goes up and screen y down, hence the -ppu and the plus sign in ty. At 1000 by 800, 80
// pixels per unit and centre (1, 2), tx is 420 and ty is 560, so the centre lands on (500, 400).
Affine2D Camera::WorldToScreenMatrix(SizeI output) const {
    const float ppu = PixelsPerUnit(output);
    const Vec2 c = Centre();
    const float tx = static_cast<float>(output.w) * 0.5f - c.x * ppu;
    const float ty = static_cast<float>(output.h) * 0.5f + c.y * ppu;
    return {ppu, 0, 0, -ppu, tx, ty, 0};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    return WorldToScreen(world, ScreenSize());
}

Vec2 Camera::WorldToScreen(Vec3 world, SizeI output) const {
    return WorldToScreenMatrix(output).Apply(Vec3(world.x, world.y)).XY();
}

Vec3 Camera::ScreenToWorld(Vec2 screenPx) const {
    return ScreenToWorld(screenPx, ScreenSize());
}

Vec3 Camera::ScreenToWorld(Vec2 screenPx, SizeI output) const {
    // Needs an output height above zero, or the scale is 0 and the matrix has no inverse.
    const Vec2 w = WorldToScreenMatrix(output).Inverse().Apply(Vec3(screenPx)).XY();
    return {w.x, w.y, 0};
}

Vec2 Camera::WorldToViewport(Vec3 world) const {
    const SizeI out = ScreenSize();
    const Vec2 s = WorldToScreen(world, out);
    // The flip puts 0 at the bottom: y 240 of 800 becomes 0.7.
    return {s.x / static_cast<float>(out.w), 1 - s.y / static_cast<float>(out.h)};
}

Vec3 Camera::ViewportToWorld(Vec2 viewport) const {
    const SizeI out = ScreenSize();
    return ScreenToWorld({viewport.x * static_cast<float>(out.w), (1 - viewport.y) * static_cast<float>(out.h)}, out);
}

}  // namespace engine
