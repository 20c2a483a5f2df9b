/*
 * Renders small scenes to an offscreen device and compares single pixels with positions and
 * colours worked out by hand. Tests build solid or patterned sprites in memory, place them on
 * nodes, run one frame and read the output back. The fixture connects the scene's world renderer,
 * its camera and the device, and disconnects the device before it is destroyed. With 100 pixels
 * per unit and y pointing up in the world but down in the picture, expected pixels follow directly
 * from world positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldRenderer.h"
#include "platform/util/Log.h"

using namespace engine;

namespace {

// Has to match the camera's backgroundColor in SetUp, since the checks for empty places compare
// against it exactly.
constexpr Rgba8 kBackground{0, 0, 64, 255};
constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

std::string Show(Rgba8 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// A 100 x 200 pixel offscreen output seen by a camera at the origin that
// shows 1 x 2 world units: 100 pixels per unit, world (0, 0) at pixel (50, 100).
class RenderWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto camNode = Node::Create("Camera", scene_.Root());
        camera_ = camNode->AddComponent<Camera>();
        camera_->orthographicSize = 1;
        camera_->backgroundColor = {0, 0, 64 / 255.0f, 1};
        world_.SetDevice(device_.get());
    }
    // The device is destroyed before the scene that owns the renderer, because members go in
    // reverse order, so the renderer must drop its pointer here.
    void TearDown() override { world_.SetDevice(nullptr); }

    SpritePtr SolidSprite(SizeI size, Rgba8 c, Vec2 pivot = {0.5f, 0.5f}) {
        std::vector<std::uint8_t> px;
        for (int i = 0; i < size.w * size.h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        return MakeSprite(size, px, pivot);
    }
    // Left half red, right half blue; top rows green instead of red.
    SpritePtr MarkedSprite() {
        std::vector<std::uint8_t> px;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // Three colours make the flips distinguishable: a left-right flip swaps blue with
                // the other two, and an up-down flip swaps green with red.
                const Rgba8 c = x >= 10 ? kBlue : (y < 10 ? kGreen : kRed);
                px.insert(px.end(), {c.r, c.g, c.b, c.a});
            }
        return MakeSprite({20, 20}, px, {0.5f, 0.5f});
    }
    // Builds the sprite directly, without the sprite library. The pixels are rows from the top
    // down, four bytes each in the order red, green, blue, alpha, and there must be size.w *
    // size.h of them.
    SpritePtr MakeSprite(SizeI size, const std::vector<std::uint8_t>& px, Vec2 pivot) {
        auto s = std::make_shared<Sprite>();
        s->name = "solid";
        s->texture = device_->CreateTexture(size, px.data());
        s->rect = {0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};
        s->pivot = pivot;
        return s;
    }
    // A null parent means the scene root. Siblings keep the order in which they are placed, which
    // matters when sorting orders are equal.
    Ref<SpriteRenderer> Place(const std::string& name, SpritePtr sprite, Vec3 position = {}, int order = 0,
                              const Ref<Node>& parent = nullptr) {
        auto node = Node::Create(name, parent ? parent : scene_.Root());
        node->SetLocalPosition(position);
        auto r = node->AddComponent<SpriteRenderer>();
        r->sprite = std::move(sprite);
        r->sortingOrder = order;
        return r;
    }
    // The scene has to run first, since drawing happens as part of its frame.
    PixelImage Frame() {
        scene_.RunFrame();
        return device_->ReadPixels();
    }

    // Declared first because world_ is a reference to a service that lives in the scene.
    Scene scene_{std::make_unique<ManualClock>()};
    std::unique_ptr<SdlRenderDevice> device_ = SdlRenderDevice::Offscreen({100, 200});
    WorldRenderer& world_ = scene_.Service<WorldRenderer>();
    Ref<Camera> camera_;
};

// Checks that exactly the pixel rectangle [x0, x1) x [y0, y1) shows `inside`:
// pixels just within its edges do, pixels just beyond them do not.
void ExpectRect(const PixelImage& image, int x0, int y0, int x1, int y1, Rgba8 inside) {
    const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    // For 40, 95, 60, 105 this reads the corners (40, 95), (59, 95), (40, 104) and (59, 104) and
    // the centre (50, 100). The loop after it reads (39, 100), (60, 100), (50, 94) and (50, 105),
    // which must show background, so a rectangle that is one pixel too large or too small fails.
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1 - 1, y0}, {x0, y1 - 1}, {x1 - 1, y1 - 1}, {mx, my}})
        EXPECT_EQ(image.At(x, y), inside) << "inside at " << x << ", " << y << ": " << Show(image.At(x, y));
    for (const auto& [x, y] : {std::pair{x0 - 1, my}, {x1, my}, {mx, y0 - 1}, {mx, y1}})
        EXPECT_EQ(image.At(x, y), kBackground) << "outside at " << x << ", " << y << ": " << Show(image.At(x, y));
}

}  // namespace

TEST_F(RenderWorldTest, SpriteLandsWhereItsPivotNodeAndCameraPutIt) {
    struct Case {
        const char* name;
        Vec2 pivot;
        Vec3 position;
        float rotation;
        Vec3 scale;
        Vec3 cameraAt;
        int x0, y0, x1, y1;  // expected pixels of a 20 x 10 pixel sprite at 100 pixels per unit
    };
    // The pivot lands on the node's position. For the bottom-left pivot at (0.2, -0.5) that is
    // pixel (50 + 20, 100 + 50) = (70, 150), and the sprite extends right and up from there to
    // (90, 140). A camera moved by (-0.2, 0.4) shifts the picture the opposite way, 20 pixels
    // right and 40 down.
    const std::vector<Case> cases = {
        {"centred at the origin", {0.5f, 0.5f}, {}, 0, {1, 1, 1}, {}, 40, 95, 60, 105},
        {"bottom-left pivot, moved", {0, 0}, {0.2f, -0.5f}, 0, {1, 1, 1}, {}, 70, 140, 90, 150},
        {"top-right pivot, doubled", {1, 1}, {}, 0, {2, 2, 1}, {}, 10, 100, 50, 120},
        {"quarter turn", {0.5f, 0.5f}, {}, 90, {1, 1, 1}, {}, 45, 90, 55, 110},
        {"camera moved with it", {0.5f, 0.5f}, {0.5f, 0.25f}, 0, {1, 1, 1}, {0.5f, 0.25f}, 40, 95, 60, 105},
        {"camera moved alone", {0.5f, 0.5f}, {}, 0, {1, 1, 1}, {-0.2f, 0.4f}, 60, 135, 80, 145},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The camera is shared by all cases, so its position is set even where it is the origin.
        camera_->GetNode()->SetLocalPosition(c.cameraAt);
        auto r = Place("piece", SolidSprite({20, 10}, kRed, c.pivot), c.position);
        r->GetNode()->SetLocalRotation(c.rotation);
        r->GetNode()->SetLocalScale(c.scale);
        ExpectRect(Frame(), c.x0, c.y0, c.x1, c.y1, kRed);
        Node::DestroyImmediate(r->GetNode());
    }
}

TEST_F(RenderWorldTest, FlipsMirrorThePictureAboutThePivot) {
    struct Case {
        const char* name;
        bool flipX, flipY;
        Rgba8 topLeft, bottomLeft, right;
    };
    const std::vector<Case> cases = {
        {"as authored", false, false, kGreen, kRed, kBlue},
        {"flipX", true, false, kBlue, kBlue, kRed},
        {"flipY", false, true, kRed, kGreen, kBlue},
        {"both", true, true, kBlue, kBlue, kRed},
    };
    auto r = Place("piece", MarkedSprite());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r->flipX = c.flipX;
        r->flipY = c.flipY;
        const PixelImage image = Frame();
        // The sprite covers pixels [40, 60) x [90, 110).
        EXPECT_EQ(image.At(42, 92), c.topLeft) << Show(image.At(42, 92));
        EXPECT_EQ(image.At(42, 107), c.bottomLeft) << Show(image.At(42, 107));
        // The sampled row follows flipY so that it shows the lower half of the picture as
        // authored. With both flips, (57, 92) is the authored bottom left, red, while (57, 107)
        // would be green.
        EXPECT_EQ(image.At(57, c.flipY ? 92 : 107), c.right) << Show(image.At(57, 107));
    }
}

TEST_F(RenderWorldTest, ASlicedSpriteKeepsItsBordersAndStretchesItsMiddleToItsSize) {
    // 20 x 20 pixels: a 5-pixel red frame around green.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const Rgba8 c = x < 5 || x >= 15 || y < 5 || y >= 15 ? kRed : kGreen;
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    auto sprite = MakeSprite({20, 20}, px, {0.5f, 0.5f});
    sprite->border = {5, 5, 5, 5};
    auto r = Place("back", sprite);
    r->sliced = true;
    // Plain stretching would widen the 5-pixel border to 5 * 90 / 20 = 22.5 pixels, and the pixel
    // at x = 11 would then be red instead of green.
    r->size = {0.9f, 0.6f};  // 90 x 60 pixels: [5, 95) x [70, 130)
    const PixelImage image = Frame();
    EXPECT_EQ(image.At(7, 100), kRed) << "the left border stays 5 pixels wide";
    EXPECT_EQ(image.At(11, 100), kGreen) << "the middle starts right after it";
    EXPECT_EQ(image.At(92, 100), kRed);
    EXPECT_EQ(image.At(50, 72), kRed) << "the top border";
    EXPECT_EQ(image.At(50, 127), kRed) << "the bottom border";
    EXPECT_EQ(image.At(50, 100), kGreen);
    EXPECT_EQ(image.At(3, 100), kBackground) << "nothing beyond the size";
    EXPECT_EQ(image.At(50, 132), kBackground);
    // The bounds follow the size given to the renderer, not the 20 pixels of the picture.
    const Rect bounds = r->WorldBounds();
    EXPECT_NEAR(bounds.w, 0.9f, 1e-5f);
    EXPECT_NEAR(bounds.h, 0.6f, 1e-5f);

    // Without borders the sprite draws at its own size, as a simple one.
    sprite->border = {};
    const PixelImage simple = Frame();
    EXPECT_EQ(simple.At(42, 100), kRed) << "its own 20 pixels: [40, 60)";
    EXPECT_EQ(simple.At(50, 100), kGreen);
    EXPECT_EQ(simple.At(38, 100), kBackground);
}

TEST_F(RenderWorldTest, ColourAndAlphaTintTheSprite) {
    auto r = Place("piece", SolidSprite({20, 20}, kWhite));
    r->color = {1, 0.5f, 0, 1};
    // White times the colour: 0.5 * 255 = 127.5, which rounds to 128.
    EXPECT_EQ(Frame().At(50, 100), (Rgba8{255, 128, 0, 255}));

    // Code that fades things can use this interface without knowing the renderer; it changes the
    // same alpha that color holds.
    AlphaTarget& fade = *r;
    fade.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(r->color.a, 0.5f);
    EXPECT_FLOAT_EQ(fade.GetAlpha(), 0.5f);
    const Rgba8 blended = Frame().At(50, 100);  // half over the dark blue background
    // Half of (255, 128, 0) plus half of (0, 0, 64) is about (128, 64, 32); the margin of 2 allows
    // for rounding in the blend.
    EXPECT_NEAR(blended.r, 128, 2);
    EXPECT_NEAR(blended.g, 64, 2);
    EXPECT_NEAR(blended.b, 32, 2);

    fade.SetAlpha(0);
    EXPECT_EQ(Frame().At(50, 100), kBackground);
}

TEST_F(RenderWorldTest, DrawsBySortingOrderThenSceneOrder) {
    // The group is created before a, so b1 comes earlier in the tree although it is made later.
    // Creation order and tree order therefore give different results.
    auto group = Node::Create("group", scene_.Root());
    auto a = Place("a", SolidSprite({40, 40}, kRed), {}, 1);
    auto b = Place("b", SolidSprite({40, 40}, kGreen), {}, 0, group);
    auto b1 = Place("b1", SolidSprite({40, 40}, kBlue), {}, 1, b->GetNode());
    auto c = Place("c", SolidSprite({40, 40}, kWhite), {}, -1);
    // White with the highest order, this and the next sprite would cover everything if inactive
    // nodes or disabled components were drawn.
    auto hidden = Place("hidden", SolidSprite({40, 40}, kWhite), {}, 5);
    hidden->GetNode()->SetActive(false);
    auto disabled = Place("disabled", SolidSprite({40, 40}, kWhite), {}, 5);
    disabled->SetEnabled(false);

    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& r : world_.DrawList()) out.push_back(r->GetNode()->Name());
        return out;
    };
    // Equal orders keep the depth-first order: b1 (under group) comes before a.
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "b", "b1", "a"}));
    // The last drawn of the overlapping sprites shows.
    EXPECT_EQ(Frame().At(50, 100), kRed);
    // The two sprites left out of the list are not counted either.
    EXPECT_EQ(world_.LastDrawCount(), 4u);

    b1->sortingOrder = 2;
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "b", "a", "b1"}));
    EXPECT_EQ(Frame().At(50, 100), kBlue);

    // Moving a node in the tree moves it among equals.
    b1->sortingOrder = 1;
    // Puts a ahead of the whole group, so b1 now follows it among the equals. Moving the group to
    // the front then brings b1 back before a without touching b1 itself.
    a->GetNode()->SetSiblingIndex(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "b", "a", "b1"}));
    group->SetSiblingIndex(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "b", "b1", "a"}));
}

TEST_F(RenderWorldTest, PassesRunInOrderAroundTheWorld) {
    Place("piece", SolidSprite({20, 20}, kRed));
    std::vector<std::string> ran;
    world_.AddPass(WorldRenderer::kOverlayPass, [&](RenderDevice& d) {
        ran.push_back("overlay");
        // No texture gives a plain coloured quad. The matrix scales a unit square to 10 x 10
        // pixels at (45, 95), so it covers the sprite's middle and leaves its edges visible.
        d.DrawQuad(nullptr, {}, {10, 0, 0, 10, 45, 95}, {0, 1, 0, 1});
    });
    // Before the world pass: its clear wipes whatever this draws.
    const auto early = world_.AddPass(-10, [&](RenderDevice& d) {
        ran.push_back("early");
        d.DrawQuad(nullptr, {}, {100, 0, 0, 200, 0, 0}, {1, 1, 1, 1});
    });
    // It has the same order as the first overlay and runs after it, in the order they were added.
    // Its exception must end as one logged error and not escape from the frame.
    world_.AddPass(WorldRenderer::kOverlayPass, [&](RenderDevice&) {
        ran.push_back("second overlay");
        throw std::runtime_error("broken pass");
    });
    testing_support::LogCapture log;
    const PixelImage image = Frame();
    const auto errors = log.Of(log::Level::Error);

    EXPECT_EQ(ran, (std::vector<std::string>{"early", "overlay", "second overlay"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken pass"), std::string::npos);
    EXPECT_EQ(image.At(50, 100), kGreen);  // the overlay on top of the sprite
    EXPECT_EQ(image.At(42, 92), kRed);     // the sprite around it
    EXPECT_EQ(image.At(5, 5), kBackground);

    world_.RemovePass(early);
    ran.clear();
    log.all.clear();
    Frame();
    // The pass that threw is still registered and runs again; only the removed one is gone.
    EXPECT_EQ(ran, (std::vector<std::string>{"overlay", "second overlay"}));
}

TEST_F(RenderWorldTest, WithoutADeviceOrACameraNothingIsDrawn) {
    Place("piece", SolidSprite({20, 20}, kRed));
    int overlays = 0;
    world_.AddPass(WorldRenderer::kOverlayPass, [&](RenderDevice&) { ++overlays; });

    world_.SetDevice(nullptr);
    // Clears directly to transparent, a colour the later checks can tell from a drawn frame. If it
    // survives the frame, the renderer left the device alone.
    device_->Clear({0, 0, 0, 0});
    scene_.RunFrame();
    EXPECT_EQ(overlays, 0);
    EXPECT_EQ(device_->ReadPixels().At(50, 100), (Rgba8{0, 0, 0, 0}));

    world_.SetDevice(device_.get());
    Node::DestroyImmediate(camera_->GetNode());
    const PixelImage image = Frame();
    // With a device but no camera, overlay passes still run while no sprites are drawn.
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(world_.LastDrawCount(), 0u);
    // Opaque, not the transparent value from before, so the output is still cleared to black when
    // there is no camera.
    EXPECT_EQ(image.At(50, 100), (Rgba8{0, 0, 0, 255}));
}
