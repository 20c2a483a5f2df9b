#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ScratchEnvironment.h"
#include "platform/app/Screen.h"
#include "platform/render/ScaledCopies.h"
#include "platform/render/SdlRenderDevice.h"

using namespace engine;
using testing_support::ScopedEnvVar;
using testing_support::ScratchDir;

namespace {

constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

bool Near(Rgba8 a, Rgba8 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

std::string Show(Rgba8 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// An 8x8 picture in four flat quadrants: red, green on top; blue, white below.
std::vector<std::uint8_t> Quadrants() {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Rgba8 c = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    return px;
}

std::vector<std::uint8_t> Flat(int w, int h, Rgba8 c) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    return px;
}

Vec2 At(const Affine2D& m, float u, float v) {
    return m.Apply({u, v}).XY();
}

class RenderDeviceTest : public ::testing::Test {
protected:
    std::unique_ptr<SdlRenderDevice> device_ = SdlRenderDevice::Offscreen({48, 48});
};

}  // namespace

// Each map sends the unit square somewhere else; wherever it lands, the centre
// of every quadrant of the picture must show that quadrant's colour. The
// direct copy (rotations, flips) and the triangles (skew) must agree.
TEST_F(RenderDeviceTest, TexturedQuadLandsWhereTheMapSendsEachCorner) {
    const auto pixels = Quadrants();
    const auto texture = device_->CreateTexture({8, 8}, pixels.data());
    struct Case {
        const char* name;
        Affine2D map;
    };
    const std::vector<Case> cases = {
        {"axis aligned, scaled up", {16, 0, 0, 16, 8, 8}},
        {"mirrored in x", {-16, 0, 0, 16, 40, 8}},
        {"mirrored in y", {16, 0, 0, -16, 8, 40}},
        {"quarter turn", {0, 16, -16, 0, 40, 8}},
        {"half turn", {-16, 0, 0, -16, 40, 40}},
        {"non-uniform scale", {32, 0, 0, 16, 8, 16}},
        {"skewed", {16, 0, 12, 16, 4, 8}},
        {"skewed and mirrored", {-16, 8, 0, 16, 36, 4}},
    };
    const std::array<std::pair<Vec2, Rgba8>, 4> samples{
        {{{0.25f, 0.25f}, kRed}, {{0.75f, 0.25f}, kGreen}, {{0.25f, 0.75f}, kBlue}, {{0.75f, 0.75f}, kWhite}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->Clear({0, 0, 0, 1});
        device_->DrawQuad(texture.get(), {0, 0, 8, 8}, c.map, {1, 1, 1, 1});
        const PixelImage image = device_->ReadPixels();
        for (const auto& [uv, colour] : samples) {
            const Vec2 p = At(c.map, uv.x, uv.y);
            const Rgba8 got = image.At(static_cast<int>(p.x), static_cast<int>(p.y));
            EXPECT_TRUE(Near(got, colour, 8)) << "at (" << p.x << ", " << p.y << "): " << Show(got);
        }
        // Just outside the far corner nothing was drawn.
        const Vec2 beyond = At(c.map, 1.15f, 1.15f);
        EXPECT_EQ(image.At(static_cast<int>(beyond.x), static_cast<int>(beyond.y)), (Rgba8{0, 0, 0, 255}));
    }
}

TEST_F(RenderDeviceTest, SourceRectangleSelectsPartOfTheTexture) {
    const auto pixels = Quadrants();
    const auto texture = device_->CreateTexture({8, 8}, pixels.data());
    device_->Clear({0, 0, 0, 1});
    // The bottom-right quadrant only, stretched over the quad.
    device_->DrawQuad(texture.get(), {4, 4, 4, 4}, {16, 0, 0, 16, 8, 8}, {1, 1, 1, 1});
    const PixelImage image = device_->ReadPixels();
    for (const Vec2 p : {Vec2{10, 10}, Vec2{21, 10}, Vec2{10, 21}, Vec2{21, 21}}) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        EXPECT_TRUE(Near(image.At(static_cast<int>(p.x), static_cast<int>(p.y)), kWhite, 8));
    }
}

// The tint is applied on either path: the copy modulates the texture, the
// triangles carry it in their vertex colours.
TEST_F(RenderDeviceTest, TintAndBlendingMatchOnBothPaths) {
    const auto white = Flat(4, 4, kWhite);
    const auto texture = device_->CreateTexture({4, 4}, white.data());
    struct Case {
        const char* name;
        const Texture* texture;
        Color background;
        Color tint;
        BlendMode blend;
        Rgba8 expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"textured, half-transparent red", texture.get(), {0, 0, 0, 1}, {1, 0, 0, 0.5f}, BlendMode::Alpha,
         {128, 0, 0, 255}},
        {"textured, opaque tint", texture.get(), {0, 0, 1, 1}, {0.2f, 0.6f, 1, 1}, BlendMode::Alpha,
         {51, 153, 255, 255}},
        {"textured, additive", texture.get(), {0.4f, 0.4f, 0.4f, 1}, {1, 1, 1, 0.5f}, BlendMode::Additive,
         {230, 230, 230, 255}},
        {"solid, half-transparent green", nullptr, {0, 0, 0, 1}, {0, 1, 0, 0.5f}, BlendMode::Alpha, {0, 128, 0, 255}},
        {"solid, additive", nullptr, {0.4f, 0, 0, 1}, {0.4f, 0, 0, 1}, BlendMode::Additive, {204, 0, 0, 255}},
    };
    // clang-format on
    const Affine2D rigid{24, 0, 0, 24, 12, 12};
    const Affine2D skewed{24, 0, 6, 24, 6, 12};
    const Affine2D rotated =
        Affine2D{1, 0, 0, 1, 24, 24} * Affine2D::FromTRS({}, 30, {24, 24}) * Affine2D{1, 0, 0, 1, -0.5f, -0.5f};
    for (const Case& c : cases)
        for (const auto& [path, map] : {std::pair{"copy", rigid}, {"rotated", rotated}, {"triangles", skewed}}) {
            SCOPED_TRACE(std::string(c.name) + " / " + path);
            device_->Clear(c.background);
            device_->DrawQuad(c.texture, {0, 0, 4, 4}, map, c.tint, c.blend);
            const Rgba8 got = device_->ReadPixels().At(24, 24);
            EXPECT_TRUE(Near(got, c.expected, 3)) << Show(got);
        }
}

TEST_F(RenderDeviceTest, ClipLimitsDrawingUntilCleared) {
    device_->Clear({0, 0, 0, 1});
    device_->SetClip(Rect{0, 0, 24, 48});
    device_->DrawQuad(nullptr, {}, {48, 0, 0, 48, 0, 0}, {1, 0, 0, 1});
    device_->SetClip(std::nullopt);
    device_->DrawQuad(nullptr, {}, {48, 0, 0, 8, 0, 40}, {0, 0, 1, 1});
    const PixelImage image = device_->ReadPixels();
    EXPECT_EQ(image.At(10, 10), kRed);
    EXPECT_EQ(image.At(30, 10), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(image.At(30, 44), kBlue);
}

TEST_F(RenderDeviceTest, SavedPngReadsBackAsWhatWasDrawn) {
    const ScratchDir dir;
    const auto file = dir.Path() / "shot.png";
    device_->Clear({0, 1, 0, 1});
    device_->DrawQuad(nullptr, {}, {8, 0, 0, 8, 0, 0}, {1, 0, 0, 1});
    device_->SavePng(file);

    const auto loaded = device_->LoadTexture(file);
    EXPECT_EQ(loaded->Size(), (SizeI{48, 48}));
    EXPECT_EQ(loaded->Name(), "shot");
    device_->Clear({0, 0, 0, 1});
    device_->DrawQuad(loaded.get(), {0, 0, 48, 48}, {48, 0, 0, 48, 0, 0}, {1, 1, 1, 1});
    const PixelImage image = device_->ReadPixels();
    EXPECT_EQ(image.At(2, 2), kRed);
    EXPECT_EQ(image.At(30, 30), kGreen);
}

TEST_F(RenderDeviceTest, FailuresNameTheFileAndTheReason) {
    const ScratchDir dir;
    const auto missing = dir.Path() / "nowhere.png";
    try {
        device_->LoadTexture(missing);
        FAIL() << "no error";
    } catch (const RenderError& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
        EXPECT_GT(std::string(e.what()).size(), missing.string().size() + 25) << "no reason: " << e.what();
    }
    EXPECT_THROW(device_->SavePng(dir.Path() / "no-such-folder" / "x.png"), RenderError);
    EXPECT_THROW(SdlRenderDevice::Offscreen({0, 10}), std::invalid_argument);
}

// Textures belong to their device: another device draws nothing with them, and
// one that outlives its device can still be released (the sanitizer build
// checks that nothing is freed twice).
TEST_F(RenderDeviceTest, TexturesStayWithTheirDevice) {
    auto other = SdlRenderDevice::Offscreen({16, 16});
    const auto white = Flat(2, 2, kWhite);
    auto foreign = other->CreateTexture({2, 2}, white.data());
    device_->Clear({0, 0, 0, 1});
    device_->DrawQuad(foreign.get(), {0, 0, 2, 2}, {48, 0, 0, 48, 0, 0}, {1, 1, 1, 1});
    EXPECT_EQ(device_->ReadPixels().At(20, 20), (Rgba8{0, 0, 0, 255}));

    other.reset();
    EXPECT_EQ(foreign->Size(), (SizeI{2, 2}));
    foreign.reset();
}

// SDL's dummy video driver has windows but no accelerated renderer: the
// device falls back to software drawing and tells Screen the output's size.
TEST(RenderWindowTest, FallsBackToSoftwareAndSetsTheScreenSize) {
    ScopedEnvVar driver("SDL_VIDEODRIVER");
    driver.Set("dummy");
    std::unique_ptr<SdlRenderDevice> device;
    try {
        device = SdlRenderDevice::OpenWindow({"test", {64, 48}, false});
    } catch (const RenderError& e) {
        GTEST_SKIP() << "no dummy video driver: " << e.what();
    }
    EXPECT_TRUE(device->HasWindow());
    EXPECT_TRUE(device->IsSoftware());
    EXPECT_EQ(device->OutputSize(), (SizeI{64, 48}));
    EXPECT_EQ(Screen::Width(), 64);
    EXPECT_EQ(Screen::Height(), 48);
    device->Clear({0, 0, 0, 1});
    device->DrawQuad(nullptr, {}, {8, 0, 0, 8, 4, 4}, {1, 0, 0, 1});
    EXPECT_EQ(device->ReadPixels().At(6, 6), kRed);
    device->Present();
    device.reset();
    Screen::Reset();
}

// A display that is named but does not answer (DISPLAY pointing at no X server) is
// told as such, not as "no display": SDL falls back to a driver that shows nothing.
TEST(RenderWindowTest, ANamedDisplayThatDoesNotAnswerIsToldByItsName) {
    ScopedEnvVar driver("SDL_VIDEODRIVER");
    ScopedEnvVar x("DISPLAY");
    ScopedEnvVar wayland("WAYLAND_DISPLAY");
    driver.Unset();
    wayland.Unset();
    x.Set(":97");
    try {
        SdlRenderDevice::OpenWindow({"test", {64, 48}, false});
        GTEST_SKIP() << "an X server answers on :97 here";
    } catch (const RenderError& e) {
        EXPECT_NE(std::string(e.what()).find("no X server answers on the display DISPLAY names (:97)"),
                  std::string::npos)
            << e.what();
    }
}

// A picture drawn at one scaled size frame after frame is drawn from a copy made
// at that size, which must look like the scaled blit it replaces; a size that
// changes every frame is scaled each time, and copies go with their texture.
TEST_F(RenderDeviceTest, ASteadyScaledSizeIsDrawnFromACopyThatLooksTheSame) {
    const auto pixels = Quadrants();
    auto texture = device_->CreateTexture({8, 8}, pixels.data());
    const Affine2D scaled{24, 0, 0, 24, 12, 12};
    const auto frame = [&](const Affine2D& map) {
        device_->Clear({0, 0, 0, 1});
        device_->DrawQuad(texture.get(), {}, map, {1, 1, 1, 1});
        PixelImage image = device_->ReadPixels();
        device_->Present();
        return image;
    };
    const PixelImage direct = frame(scaled);
    for (int i = 2; i < ScaledCopies::STEADY_FRAMES; ++i) frame(scaled);
    EXPECT_EQ(device_->ScaledCopyCount(), 0u) << "not yet steady";
    const PixelImage fromCopy = frame(scaled);
    EXPECT_EQ(device_->ScaledCopyCount(), 1u);
    int worst = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const Rgba8 a = direct.At(x, y), b = fromCopy.At(x, y);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    EXPECT_LE(worst, 8) << "the copy looks like the scaled blit";
    EXPECT_EQ(fromCopy.At(18, 18), kRed);
    EXPECT_EQ(fromCopy.At(30, 30), kWhite);

    // Growing by a pixel a frame: never steady, never copied.
    for (int i = 0; i < 6; ++i) frame(Affine2D{20.0f + static_cast<float>(i), 0, 0, 20, 12, 12});
    EXPECT_EQ(device_->ScaledCopyCount(), 1u);

    // Past the copies' memory budget a steady size is scaled per frame.
    // (The budget of a 48 x 48 output: two screens' worth of pixels, 18 kB.)
    const Affine2D huge{80, 0, 0, 80, 0, 0};
    for (int i = 0; i < ScaledCopies::STEADY_FRAMES + 1; ++i) frame(huge);
    EXPECT_EQ(device_->ScaledCopyCount(), 1u);

    texture.reset();
    EXPECT_EQ(device_->ScaledCopyCount(), 0u) << "a freed texture's copies go with it";
}

TEST_F(RenderDeviceTest, AnUnusedCopyIsFreedAfterAWhile) {
    const auto pixels = Quadrants();
    const auto texture = device_->CreateTexture({8, 8}, pixels.data());
    for (int i = 0; i < ScaledCopies::STEADY_FRAMES; ++i) {
        device_->DrawQuad(texture.get(), {}, Affine2D{16, 0, 0, 16, 0, 0}, {1, 1, 1, 1});
        device_->Present();
    }
    ASSERT_EQ(device_->ScaledCopyCount(), 1u);
    for (std::uint64_t i = 0; i < ScaledCopies::KEEP_FRAMES + 31; ++i) device_->Present();
    EXPECT_EQ(device_->ScaledCopyCount(), 0u);
}

// One-colour pictures are drawn as filled rectangles and opaque ones as plain
// copies: both must give what blending the picture would.
TEST_F(RenderDeviceTest, OneColourAndOpaquePicturesGiveTheBlendedResult) {
    const Rgba8 dimColour{40, 20, 80, 160};
    const auto dim = Flat(4, 4, dimColour);
    const auto dimTexture = device_->CreateTexture({4, 4}, dim.data());
    const auto quads = Quadrants();
    const auto opaqueTexture = device_->CreateTexture({8, 8}, quads.data());
    const auto blendOver = [](int src, int dst, double a) { return static_cast<int>(std::lround(src * a + dst * (1 - a))); };

    device_->Clear({0, 0, 1, 1});
    device_->DrawQuad(dimTexture.get(), {}, Affine2D{40, 0, 0, 40, 4, 4}, {1, 0.5f, 1, 0.5f});
    const double a = 160 / 255.0 * 0.5;
    const Rgba8 expected{static_cast<std::uint8_t>(blendOver(40, 0, a)), static_cast<std::uint8_t>(blendOver(10, 0, a)),
                         static_cast<std::uint8_t>(blendOver(80, 255, a)), 255};
    const Rgba8 got = device_->ReadPixels().At(24, 24);
    EXPECT_TRUE(Near(got, expected, 3)) << Show(got) << " against " << Show(expected);

    device_->Clear({0, 0, 0, 1});
    device_->DrawQuad(opaqueTexture.get(), {}, Affine2D{8, 0, 0, 8, 20, 20}, {1, 1, 1, 1});
    EXPECT_EQ(device_->ReadPixels().At(21, 21), kRed);
    device_->DrawQuad(opaqueTexture.get(), {}, Affine2D{8, 0, 0, 8, 20, 20}, {1, 1, 1, 0.5f});
    EXPECT_TRUE(Near(device_->ReadPixels().At(21, 21), (Rgba8{255, 0, 0, 255}), 3)) << "red over red at half";
    device_->Clear({0, 0, 0, 1});
    device_->DrawQuad(opaqueTexture.get(), {}, Affine2D{8, 0, 0, 8, 20, 20}, {1, 1, 1, 0.5f});
    EXPECT_TRUE(Near(device_->ReadPixels().At(21, 21), (Rgba8{128, 0, 0, 255}), 3)) << "faded, it still blends";
}

// With the budget full, a newly steady size takes the room of a copy that is
// no longer drawn, never of one drawn in the last frame.
TEST_F(RenderDeviceTest, ACopyOffTheScreenMakesRoomForOneOnIt) {
    const auto pixels = Quadrants();
    const auto a = device_->CreateTexture({8, 8}, pixels.data());
    const auto b = device_->CreateTexture({8, 8}, pixels.data());
    // 10,000 and 9,216 bytes: the 48 x 48 output's budget (18,432) holds one of them.
    const Affine2D bigA{50, 0, 0, 50, 0, 0}, bigB{48, 0, 0, 48, 0, 0};
    const auto frame = [&](bool drawA, bool drawB) {
        if (drawA) device_->DrawQuad(a.get(), {}, bigA, {1, 1, 1, 1});
        if (drawB) device_->DrawQuad(b.get(), {}, bigB, {1, 1, 1, 1});
        device_->Present();
    };
    for (int i = 0; i < ScaledCopies::STEADY_FRAMES; ++i) frame(true, false);
    ASSERT_EQ(device_->ScaledCopyBytes(), 10000);
    for (int i = 0; i < ScaledCopies::STEADY_FRAMES + 2; ++i) frame(true, true);
    EXPECT_EQ(device_->ScaledCopyBytes(), 10000) << "both on screen: the first keeps its copy";
    for (int i = 0; i < ScaledCopies::STEADY_FRAMES + 2; ++i) frame(false, true);
    EXPECT_EQ(device_->ScaledCopyBytes(), 9216) << "the one off the screen gave its room";
    EXPECT_EQ(device_->ScaledCopyCount(), 1u);
}
