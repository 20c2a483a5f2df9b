#pragma once
// Helpers for the canvas tests: a scene with one root canvas on a screen of a
// chosen size, elements placed on it, and a device that records its quads.
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Screen.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace ui_test {

using namespace engine;

// Remembers every quad; textures it makes only know their size.
class RecordingDevice final : public RenderDevice {
public:
    struct Quad {
        const Texture* texture;
        Rect src;
        Affine2D unitToScreen;
        Color tint;
    };

    explicit RecordingDevice(SizeI size) : size_(size) {}
    SizeI OutputSize() const override { return size_; }
    std::shared_ptr<Texture> LoadTexture(const std::filesystem::path&) override { return nullptr; }
    std::shared_ptr<Texture> CreateTexture(SizeI size, const std::uint8_t*) override {
        ++texturesMade;
        return std::make_shared<SizedTexture>(size);
    }
    void Clear(Color) override { quads.clear(); }
    void DrawQuad(const Texture* texture, const Rect& src, const Affine2D& unitToScreen, Color tint,
                  BlendMode) override {
        quads.push_back({texture, src, unitToScreen, tint});
    }
    void SetClip(std::optional<Rect>) override {}
    void ClearArea(Color, const Rect&) override {}
    void Present() override {}
    void SavePng(const std::filesystem::path&) override {}

    std::vector<Quad> quads;
    int texturesMade = 0;

private:
    class SizedTexture final : public Texture {
    public:
        explicit SizedTexture(SizeI s) : size_(s) {}
        SizeI Size() const override { return size_; }

    private:
        SizeI size_;
    };
    SizeI size_;
};

// A manual-clock scene whose root holds a canvas over a `screen`-sized
// screen, scaled against the usual 1080 x 1920 reference (or not scaled).
class UiScene {
public:
    explicit UiScene(SizeI screen = {1080, 1920}, bool scaled = true, float match = 0) {
        Screen::SetSize(screen.w, screen.h);
        canvasNode = Node::Create("Canvas", scene.Root());
        if (scaled) canvasNode->AddComponent<CanvasScaler>()->matchWidthOrHeight = match;
        canvas = canvasNode->AddComponent<Canvas>();
    }
    ~UiScene() { Screen::Reset(); }
    UiScene(const UiScene&) = delete;
    UiScene& operator=(const UiScene&) = delete;

    // A node under `parent` (the canvas when none) with a RectTransform of
    // `size` at `position`, anchored and pivoted at `anchor`.
    Ref<Node> Element(const std::string& name, Vec2 size, Vec2 position = {}, const Ref<Node>& parent = nullptr,
                      Vec2 anchor = {0.5f, 0.5f}) {
        auto node = Node::Create(name, parent ? parent : canvasNode);
        auto rt = node->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return node;
    }

    Scene scene{std::make_unique<ManualClock>()};
    Ref<Node> canvasNode;
    Ref<Canvas> canvas;
};

inline Vec2 Centre(const Rect& r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// A font every test machine has; the bundled one may not exist yet.
inline const char* const kTestFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace ui_test
