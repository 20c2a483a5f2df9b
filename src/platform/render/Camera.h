#pragma once
// An orthographic camera looking down the view axis. Its node's world
// position is the view centre (rotation and scale of the node are ignored);
// orthographicSize is half the view height in world units, so pixels per
// unit = output height / (2 × orthographicSize).
//
// Screen points are output pixels from the top left, y down, for an output of
// Screen's size unless one is given. Viewport points run 0..1 across the view
// from its bottom left. World points come back with z = 0.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderDevice.h"

namespace engine {

class Camera : public Component {
    GEMFALL_COMPONENT(Camera, Component)
public:
    float orthographicSize = 5;
    Color backgroundColor{0, 0, 0, 1};
    // Chosen by Main over cameras that are not.
    bool isMain = false;

    // Among the awake, enabled cameras on active nodes: the first flagged
    // main, else the first made. None when there is no camera.
    static Ref<Camera> Main();

    float PixelsPerUnit() const;
    float PixelsPerUnit(SizeI output) const;
    // The view's width and height in world units.
    Vec2 ViewSize() const;
    Vec2 ViewSize(SizeI output) const;

    Vec3 ScreenToWorld(Vec2 screenPx) const;
    Vec3 ScreenToWorld(Vec2 screenPx, SizeI output) const;
    Vec2 WorldToScreen(Vec3 world) const;
    Vec2 WorldToScreen(Vec3 world, SizeI output) const;
    Vec2 WorldToViewport(Vec3 world) const;
    Vec3 ViewportToWorld(Vec2 viewport) const;

    // World units to output pixels.
    Affine2D WorldToScreenMatrix(SizeI output) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Vec2 Centre() const;
};

}  // namespace engine
