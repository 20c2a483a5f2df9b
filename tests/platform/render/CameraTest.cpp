/*
 * Checks the camera's conversions between screen pixels, viewport fractions and world units, and
 * which camera Camera::Main() chooses. The conversions use the size given to Screen::SetSize
 * unless an output size is passed in. That size is shared state, so the fixture resets it after
 * each test. MakeCamera puts every camera on its own node below the scene's root, so moving,
 * hiding or destroying that node acts on the camera.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Screen.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void TearDown() override { Screen::Reset(); }

    // orthographicSize is half the height of the view in world units, so the default of 5 shows 10
    // units from top to bottom.
    Ref<Camera> MakeCamera(const std::string& name, Vec3 position = {}, float orthographicSize = 5) {
        auto node = Node::Create(name, scene_.Root());
        node->SetLocalPosition(position);
        auto cam = node->AddComponent<Camera>();
        cam->orthographicSize = orthographicSize;
        return cam;
    }

    Scene scene_{std::make_unique<ManualClock>()};
};

// The tolerance is absolute and applies to each axis, so its meaning depends on whether pixels,
// fractions or world units are compared.
void ExpectNear(Vec2 got, Vec2 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
}

}  // namespace

// Portrait outputs with the camera sized the way the game fits its design
// resolution: fixed width (10.8 units) on narrow screens, fixed height (19.2
// units) on wide ones.
TEST_F(CameraTest, MapsBetweenScreenViewportAndWorldForPortraitOutputs) {
    struct Case {
        const char* name;
        int width, height;
        float orthographicSize;
        Vec3 centre;
        float pixelsPerUnit;
        Vec2 viewSize;
    };
    // Density is the pixel height over twice the orthographic size, and the view width follows
    // from it: 2340 / 23.4 gives 100 pixels per unit, and 1080 / 100 gives 10.8 units. In the
    // second row 2048 / 19.2 is about 106.67, and 1536 over that is 14.4.
    const std::vector<Case> cases = {
        {"1080x2340, fixed width", 1080, 2340, 11.7f, {0, 0}, 100, {10.8f, 23.4f}},
        {"1536x2048, fixed height", 1536, 2048, 9.6f, {0, 0}, 2048 / 19.2f, {14.4f, 19.2f}},
        {"1080x1920, camera moved", 1080, 1920, 9.6f, {3, -2, -10}, 100, {10.8f, 19.2f}},
        {"540x960, half density", 540, 960, 9.6f, {0.5f, 0.25f}, 50, {10.8f, 19.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::SetSize(c.width, c.height);
        auto cam = MakeCamera(c.name, c.centre, c.orthographicSize);
        const Vec2 centre = c.centre.XY();
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);

        EXPECT_NEAR(cam->PixelsPerUnit(), c.pixelsPerUnit, 1e-3f);
        ExpectNear(cam->ViewSize(), c.viewSize);
        ExpectNear(cam->WorldToViewport(c.centre), {0.5f, 0.5f});
        ExpectNear(cam->WorldToScreen(c.centre), {w / 2, h / 2});

        // Screen y runs down, world y up: a point up and to the right lands right of and above the middle.
        ExpectNear(cam->WorldToScreen(Vec3(centre + Vec2{1, 1})), {w / 2 + c.pixelsPerUnit, h / 2 - c.pixelsPerUnit});
        // Pixel (0, 0) is the top left corner, in the first row world (-5.4, 11.7).
        ExpectNear(cam->ScreenToWorld({0, 0}).XY(), centre + Vec2{-c.viewSize.x / 2, c.viewSize.y / 2});
        ExpectNear(cam->ScreenToWorld({w, h}).XY(), centre + Vec2{c.viewSize.x / 2, -c.viewSize.y / 2});
        // Viewport y runs up, unlike screen y, so (0, 0) is the bottom left corner here.
        ExpectNear(cam->ViewportToWorld({0, 0}).XY(), centre - c.viewSize * 0.5f);
        ExpectNear(cam->ViewportToWorld({1, 1}).XY(), centre + c.viewSize * 0.5f);
        ExpectNear(cam->WorldToViewport(Vec3(centre + c.viewSize * 0.5f)), {1, 1});
        // The result lies on the plane z = 0 even in the row whose camera sits at z = -10.
        EXPECT_EQ(cam->ScreenToWorld({w / 3, h / 5}).z, 0);

        for (const Vec2 px : {Vec2{0, 0}, Vec2{w * 0.3f, h * 0.9f}, Vec2{w, 17}}) {
            // The tolerance is wider because the way back multiplies a rounding error in world
            // units by up to about 107 pixels per unit.
            ExpectNear(cam->WorldToScreen(cam->ScreenToWorld(px)), px, 2e-2f);
        }
        for (const Vec2 world : {Vec2{-4.5f, 7.25f}, Vec2{0.1f, -9}, Vec2{5, 5}}) {
            ExpectNear(cam->ScreenToWorld(cam->WorldToScreen(Vec3(world))).XY(), world);
            ExpectNear(cam->ViewportToWorld(cam->WorldToViewport(Vec3(world))).XY(), world);
        }
        // Removes this row's camera, so the scene does not collect one for each row.
        Node::DestroyImmediate(cam->GetNode());
    }
}

TEST_F(CameraTest, FollowsItsNodeAndAnExplicitOutput) {
    Screen::SetSize(1080, 1920);
    auto cam = MakeCamera("cam", {}, 9.6f);
    cam->GetNode()->SetLocalPosition({2, 1});
    ExpectNear(cam->WorldToScreen({2, 1}), {540, 960});
    // The same view on a device of another size keeps the world framing.
    ExpectNear(cam->WorldToScreen({2, 1}, {270, 480}), {135, 240});
    // The passed height decides, not the screen's: 480 / 19.2 is 25.
    EXPECT_NEAR(cam->PixelsPerUnit({270, 480}), 25, 1e-4f);
    auto parent = Node::Create("rig", scene_.Root());
    parent->SetLocalPosition({10, 0});
    // Without keepWorld the camera keeps its local (2, 1), so below a parent at (10, 0) it now
    // looks at (12, 1).
    cam->GetNode()->SetParent(parent);
    ExpectNear(cam->WorldToScreen({12, 1}), {540, 960});
}

TEST_F(CameraTest, MainPrefersTheFlaggedCameraThenTheFirstAlive) {
    EXPECT_EQ(Camera::Main(), nullptr);
    auto first = MakeCamera("first");
    auto second = MakeCamera("second");
    // With neither camera flagged, the one created first wins.
    EXPECT_EQ(Camera::Main(), first);

    second->isMain = true;
    EXPECT_EQ(Camera::Main(), second);

    // The flag counts only while the camera is enabled and its node active; otherwise the choice
    // falls back to the first one.
    second->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), first);
    second->SetEnabled(true);
    second->GetNode()->SetActive(false);
    EXPECT_EQ(Camera::Main(), first);

    Node::DestroyImmediate(first->GetNode());
    // The second camera still exists and is flagged, but its node is inactive, so there is nothing
    // to choose.
    EXPECT_EQ(Camera::Main(), nullptr);
    second->GetNode()->SetActive(true);
    EXPECT_EQ(Camera::Main(), second);

    // A camera on a detached template never counts.
    auto loose = Node::Create("template");
    auto unused = loose->AddComponent<Camera>();
    unused->isMain = true;
    EXPECT_EQ(Camera::Main(), second);
}
