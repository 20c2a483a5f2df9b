#pragma once
// A screen-space overlay: its rectangle covers the screen in canvas units
// (the screen's pixels divided by the CanvasScaler's factor on the same node,
// 1 without one), y up, with the node's RectTransform pivot (default the
// centre) at the origin. Interface elements below it are drawn after the
// world, in tree order. A canvas under another canvas is an ordinary element
// of the outer one.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderDevice.h"

namespace engine {

class Canvas : public Component {
    GEMFALL_COMPONENT(Canvas, Component)
public:
    // Root canvases draw in ascending order, then in tree order.
    int sortingOrder = 0;

    // The screen's size in pixels (Screen).
    static Vec2 ScreenSize();
    // Pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas rectangle's size in canvas units: ScreenSize() / ScaleFactor().
    Vec2 Size() const;
    Vec2 Pivot() const;
    // In its own space: the bottom-left corner relative to the pivot, and the size.
    Rect GetRect() const;

    // A screen pixel (origin top left, y down) as a canvas point measured from the pivot, y up; and back.
    Vec2 ScreenToCanvas(Vec2 screenPx) const;
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    // Canvas space to screen pixels.
    Affine2D CanvasToScreenMatrix() const;

    // No canvas above it.
    bool IsRoot() const;
    // The root canvas at or above `node`; none when there is none.
    static Ref<Canvas> RootOf(const Node& node);

    // Places the node over the screen (pixels, y up) and keeps its RectTransform's size in step.
    void SyncRootTransform();

protected:
    void Awake() override;
};

}  // namespace engine
