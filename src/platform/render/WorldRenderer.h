#pragma once
// Draws a scene once a frame, on its Render phase, as ordered passes over one
// device:
//   kWorldPass    clears to the main camera's background colour and draws
//                 every active, enabled Renderer of the scene (sprites,
//                 particles) through the main camera, in ascending
//                 sortingOrder, ties in depth-first scene order;
//   later passes  draw on top: the canvas UI registers at kOverlayPass;
//   then the device presents.
// Without a device nothing is collected or drawn, so tests and headless runs
// that take no screenshot pay nothing.
//
//   auto& world = scene.Service<WorldRenderer>();
//   world.SetDevice(device.get());
//   world.AddPass(WorldRenderer::kOverlayPass, [](RenderDevice& d) { /* canvas */ });
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer.h"

namespace engine {

class WorldRenderer final : public SceneService {
public:
    static constexpr int kWorldPass = 0;
    static constexpr int kOverlayPass = 100;
    using PassId = std::uint64_t;
    using PassFn = std::function<void(RenderDevice&)>;

    explicit WorldRenderer(Scene& scene);
    ~WorldRenderer() override;
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Not owned: unset it before the device goes. None stops drawing.
    void SetDevice(RenderDevice* device) noexcept { device_ = device; }
    RenderDevice* Device() const noexcept { return device_; }

    // Passes run in ascending order, equal orders in the order added. A pass
    // that throws is logged and the frame goes on.
    PassId AddPass(int order, PassFn draw);
    void RemovePass(PassId id);

    // Runs every pass and presents, as the Render phase does; nothing without a device.
    void RenderFrame();
    // What the world pass draws, in drawing order.
    std::vector<Ref<Renderer>> DrawList() const;
    // Renderers drawn by the last world pass.
    size_t LastDrawCount() const noexcept { return lastDrawCount_; }

private:
    struct Pass {
        PassId id;
        int order;
        PassFn draw;
    };
    void DrawWorld(RenderDevice& device);
    void Collect(std::vector<Renderer*>& out) const;

    Scene& scene_;
    Scene::HookId hook_ = 0;
    RenderDevice* device_ = nullptr;  // the app's, set and cleared by it around the scene's life; never owning
    std::vector<Pass> passes_;
    PassId nextPass_ = 1;
    std::vector<Renderer*> scratch_;  // reused every frame; valid only inside DrawWorld
    size_t lastDrawCount_ = 0;
};

}  // namespace engine
