#pragma once
// The canvas pass of a scene. Every frame, in the Late phase, it lays out
// each root canvas (its screen placement, fitters and layouts, rectangle
// positions, size signals); in the Render phase it draws them on top of the
// world, as the WorldRenderer's overlay pass on the same device. Drawing
// goes depth-first in tree order, children after their parent, skipping
// inactive nodes and disabled graphics, with canvas group alpha applied,
// nothing drawn below a DrawGate that holds drawing back, and a button that
// cannot be pressed now drawn, with all below it, in the disabled look.
// Canvases register themselves when they wake.
#include <functional>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace engine {

class WorldRenderer;

class CanvasRenderer final : public SceneService {
public:
    explicit CanvasRenderer(Scene& scene);
    ~CanvasRenderer() override;
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    void Register(const Ref<Canvas>& canvas);
    // The active root canvases of the scene in drawing order: ascending
    // sortingOrder, ties in tree order.
    std::vector<Ref<Canvas>> Canvases() const;

    // What the Late phase runs; call it to lay out within a frame.
    void Layout();
    // Draws every canvas onto `device`, as the overlay pass does.
    void Draw(RenderDevice& device);
    // The graphic drawn last among those that catch hits at `screenPx`: an
    // active, enabled graphic with raycastTarget, its screen rectangle holding
    // the point, and no enclosing canvas group blocking hits. None otherwise.
    Ref<Graphic> Raycast(Vec2 screenPx) const;
    // Graphics in the order they are drawn (what Draw would draw now).
    std::vector<Ref<Graphic>> DrawList() const;

private:
    void Walk(const Canvas& canvas, const std::function<void(Graphic&, const GraphicDrawContext&, bool)>& visit) const;

    Scene& scene_;
    WorldRenderer& world_;
    Scene::HookId layoutHook_ = 0;
    std::uint64_t pass_ = 0;
    std::vector<WeakRef<Canvas>> canvases_;
};

}  // namespace engine
