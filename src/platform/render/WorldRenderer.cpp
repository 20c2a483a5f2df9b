/*
 * Runs the scene's drawing passes in order on each Render phase and then presents the frame. The
 * constructor hooks `RenderFrame` into the scene and registers `DrawWorld` as the first pass; that
 * pass gathers the renderers through `Collect` and draws them through the main camera.
 */
#include "platform/render/WorldRenderer.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/render/Camera.h"
#include "platform/util/Log.h"

namespace engine {

namespace {
// An inactive node hides its whole subtree. A node's own components go before its children, so on
// equal sorting order a parent is drawn beneath its children.
void CollectFrom(const Node& node, std::vector<Renderer*>& out) {
    if (!node.ActiveInHierarchy()) return;
    for (const auto& c : node.Components()) {
        if (!c || !c->Enabled()) continue;
        if (auto* r = As<Renderer>(c.Get())) out.push_back(r);
    }
    for (const auto& child : node.Children())
        if (child) CollectFrom(*child, out);
}
}  // namespace

WorldRenderer::WorldRenderer(Scene& scene) : scene_(scene) {
    hook_ = scene_.AddHook(FramePhase::Render, [this] { RenderFrame(); });
    AddPass(kWorldPass, [this](RenderDevice& device) { DrawWorld(device); });
}

WorldRenderer::~WorldRenderer() {
    // The hook's lambda holds `this`, so it must not outlive the object.
    scene_.RemoveHook(hook_);
}

WorldRenderer::PassId WorldRenderer::AddPass(int order, PassFn draw) {
    const PassId id = nextPass_++;
    // `upper_bound` lands after equal orders: with passes at 0 and 100, another 0 goes between
    // them.
    const auto at =
        std::upper_bound(passes_.begin(), passes_.end(), order, [](int o, const Pass& p) { return o < p.order; });
    passes_.insert(at, Pass{id, order, std::move(draw)});
    return id;
}

void WorldRenderer::RemovePass(PassId id) {
    std::erase_if(passes_, [id](const Pass& p) { return p.id == id; });
}

void WorldRenderer::RenderFrame() {
    RenderDevice* device = device_;
    if (!device) return;
    // Copy: a pass may add or remove passes.
    const auto ids = [&] {
        std::vector<PassId> out;
        for (const auto& p : passes_) out.push_back(p.id);
        return out;
    }();
    for (const PassId id : ids) {
        // Looked up again each time: a pass removed earlier in the frame is skipped, and one added
        // during it waits for the next.
        const auto it = std::find_if(passes_.begin(), passes_.end(), [id](const Pass& p) { return p.id == id; });
        if (it == passes_.end()) continue;
        // A copy, so a pass that removes itself does not destroy the function while it runs.
        const PassFn draw = it->draw;
        try {
            draw(*device);
        } catch (const std::exception& e) {
            log::Error(std::string("render pass failed: ") + e.what());
        }
        // Reached even when the pass threw, so its clip cannot cut the next one.
        device->SetClip(std::nullopt);
    }
    device->Present();
}

void WorldRenderer::Collect(std::vector<Renderer*>& out) const {
    out.clear();
    CollectFrom(*scene_.Root(), out);
    // Stability keeps the depth-first order among equals.
    std::stable_sort(out.begin(), out.end(),
                     [](const Renderer* a, const Renderer* b) { return a->sortingOrder < b->sortingOrder; });
}

std::vector<Ref<Renderer>> WorldRenderer::DrawList() const {
    // A local list, because `scratch_` may be in use by `DrawWorld`.
    std::vector<Renderer*> list;
    Collect(list);
    std::vector<Ref<Renderer>> out;
    out.reserve(list.size());
    for (Renderer* r : list) out.push_back(SelfRef(r));
    return out;
}

void WorldRenderer::DrawWorld(RenderDevice& device) {
    const Ref<Camera> camera = Camera::Main();
    device.Clear(camera ? camera->backgroundColor : Color{0, 0, 0, 1});
    // Zeroed first, so a frame without a camera, or one cut short by a throwing `Draw`, reports 0.
    lastDrawCount_ = 0;
    if (!camera) return;
    const Affine2D worldToScreen = camera->WorldToScreenMatrix(device.OutputSize());
    Collect(scratch_);
    for (const Renderer* r : scratch_) r->Draw(device, worldToScreen);
    lastDrawCount_ = scratch_.size();
    // Drops the raw pointers before the scene can change but keeps the capacity for the next
    // frame.
    scratch_.clear();
}

}  // namespace engine
