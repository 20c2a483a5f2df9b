#pragma once
// The layout box of a canvas element: anchors within the parent's rectangle
// (0..1 on each axis), the pivot it is placed and scaled about, its size
// beyond the anchors' span, and its position relative to the anchors.
//
// Canvas space is in canvas units with y up; a rectangle's own space has its
// pivot at the origin. The node's local position mirrors the pivot's place in
// the parent: the canvas writes it every frame (and the setters at once), and
// a move of the node made elsewhere (a position tween) is taken as a move of
// anchoredPosition, so both stay in step.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderDevice.h"

namespace engine {

class RectTransform : public Component {
    GEMFALL_COMPONENT(RectTransform, Component)

public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{};
    Vec2 anchoredPosition{};

    // The setters lay the element out at once and report a size change.
    Vec2 AnchorMin() const noexcept { return anchorMin; }
    void SetAnchorMin(Vec2 v);
    Vec2 AnchorMax() const noexcept { return anchorMax; }
    void SetAnchorMax(Vec2 v);
    Vec2 Pivot() const noexcept { return pivot; }
    void SetPivot(Vec2 v);
    Vec2 SizeDelta() const noexcept { return sizeDelta; }
    void SetSizeDelta(Vec2 v);
    Vec2 AnchoredPosition() const noexcept { return anchoredPosition; }
    void SetAnchoredPosition(Vec2 v);

    // --- computed layout, from the current values and the parents' rectangles ---
    // In its own space: x, y are the bottom-left corner relative to the pivot.
    Rect GetRect() const;
    Vec2 GetSize() const;
    // Sets sizeDelta so that the size becomes `size` with the current anchors.
    void SetSize(Vec2 size);
    // The rectangle and the pivot in the parent's space (the parent's pivot at the origin).
    Rect RectInParent() const;
    Vec2 PivotInParent() const;

    // Own space to screen pixels (origin top left, y down), through the node
    // transforms up to the root canvas; without a canvas above, the canvas
    // space is taken as the screen's.
    Affine2D LocalToScreen() const;
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right (as authored).
    std::array<Vec2, 4> ScreenCorners() const;
    // The smallest screen rectangle holding the corners.
    Rect ScreenRect() const;

    // Counts changes of the layout values made through the setters and every
    // change of the computed size, whoever made it; fitters compare it.
    std::uint64_t Version() const noexcept { return version_; }
    // Called after the computed size changed: within a setter, or when the
    // canvas lays out the frame (changes of the public fields, the parent's
    // size or the screen). Remove listeners before their owner goes.
    using ListenerId = std::uint64_t;
    using SizeListener = std::function<void(RectTransform&)>;
    ListenerId AddSizeListener(SizeListener listener);
    void RemoveSizeListener(ListenerId id);

    // --- for the canvas pass ---
    // The element's rectangle and pivot in its parent's space, given the parent's own rectangle.
    Rect RectIn(const Rect& parentRect) const;
    // Places the node at the pivot for `parentRect` and reports a size change.
    void Sync(const Rect& parentRect);
    // How far the node was moved elsewhere since it was last placed; the next Sync adds it to anchoredPosition.
    Vec2 PendingMove() const;

    // The rectangle (in the node's own space) of any node: a root canvas's,
    // a RectTransform's, or an empty one at the origin.
    static Rect LocalRectOf(const Node& node);

protected:
    // Places the node from the values it was made with (prefab copies).
    void Awake() override;

private:
    Rect ParentRect() const;
    void Changed();  // after a setter
    void Place(Vec2 pivotPos, bool absorbExternalMove);
    void ObserveSize(Vec2 size);

    std::uint64_t version_ = 0;
    Vec2 placedAt_{};
    bool placed_ = false;
    Vec2 lastSize_{};
    bool sizeKnown_ = false;
    struct Listener {
        ListenerId id;
        SizeListener fn;
    };
    std::vector<Listener> listeners_;
    ListenerId nextListener_ = 1;
};

}  // namespace engine
