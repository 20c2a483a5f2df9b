// On SDL's software renderer the redraw filter draws a changed frame only
// where it differs, over the picture presented before. Whatever moves, turns,
// grows, fades, comes, goes or is clipped, that must give the same pixels as
// the frame drawn whole.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/render/RedrawFilter.h"
#include "platform/render/SdlRenderDevice.h"

namespace engine {
namespace {

constexpr SizeI kCanvas{160, 240};

// A soft disc, an opaque square and a half-transparent bar: blends of every kind.
std::vector<std::vector<std::uint8_t>> RedrawPictures() {
    std::vector<std::vector<std::uint8_t>> out(3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const float d = std::hypot(static_cast<float>(x) - 7.5f, static_cast<float>(y) - 7.5f);
            const auto a = static_cast<std::uint8_t>(std::max(0.0f, 255.0f - d * 32.0f));
            out[0].insert(out[0].end(), {255, static_cast<std::uint8_t>(16 * x), 40, a});
        }
    for (int i = 0; i < 12 * 12; ++i)
        out[1].insert(out[1].end(), {30, 90, static_cast<std::uint8_t>(20 * (i % 12)), 255});
    for (int i = 0; i < 20 * 8; ++i) out[2].insert(out[2].end(), {200, 200, 255, 128});
    return out;
}
constexpr SizeI kRedrawSizes[] = {{16, 16}, {12, 12}, {20, 8}};

struct RedrawSprite {
    int picture = 0;
    float x = 0, y = 0, angle = 0, scale = 1;
    Color tint;
    BlendMode blend = BlendMode::Alpha;
    bool shown = true;
    bool clipped = false;
};

void DrawSprites(RenderDevice& device, const std::vector<std::shared_ptr<Texture>>& textures,
                 const std::vector<RedrawSprite>& sprites) {
    device.Clear({0.1f, 0.15f, 0.3f, 1});
    for (const RedrawSprite& s : sprites) {
        if (!s.shown) continue;
        if (s.clipped) device.SetClip(Rect{40, 60, 70, 90});
        const SizeI size = kRedrawSizes[s.picture];
        const Affine2D at =
            Affine2D::FromTRS({s.x, s.y, 0}, s.angle, {s.scale, s.scale, 1}) *
            Affine2D{
                static_cast<float>(size.w),        0, 0, static_cast<float>(size.h), -0.5f * static_cast<float>(size.w),
                -0.5f * static_cast<float>(size.h)};
        device.DrawQuad(textures[static_cast<std::size_t>(s.picture)].get(), {}, at, s.tint, s.blend);
        if (s.clipped) device.SetClip(std::nullopt);
    }
}

// Compares each frame drawn in part with the same frame drawn whole on the
// same device, so both see the same scaled copies.
void PlayAndCompare(long long copyBudgetScreens, std::uint64_t& inPart) {
    auto device = SdlRenderDevice::Offscreen(kCanvas);
    ASSERT_TRUE(device->KeepsPresentedPicture());
    device->SetScaledCopyBudget(copyBudgetScreens);
    RedrawFilter filter(*device);
    std::vector<std::shared_ptr<Texture>> textures;
    const auto pictures = RedrawPictures();
    for (std::size_t i = 0; i < pictures.size(); ++i)
        textures.push_back(filter.CreateTexture(kRedrawSizes[i], pictures[i].data()));

    std::mt19937 rng(20261226);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<RedrawSprite> sprites(40);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        RedrawSprite& s = sprites[i];
        s.picture = static_cast<int>(i % 3);
        s.x = std::round(uniform(0, 160));
        s.y = std::round(uniform(0, 240));
        s.clipped = i % 7 == 0;
        s.blend = i % 5 == 0 ? BlendMode::Additive : BlendMode::Alpha;
        // Scaled pictures are resampled as they are drawn, or come from copies made once their size holds.
        if (i % 4 == 0) s.scale = 1.5f;
    }
    int compared = 0;
    for (int frame = 0; frame < 240; ++frame) {
        // A few sprites change a frame, each in one way.
        const int changes = std::uniform_int_distribution<int>(0, 3)(rng);
        for (int c = 0; c < changes; ++c) {
            RedrawSprite& s = sprites[std::uniform_int_distribution<std::size_t>(0, sprites.size() - 1)(rng)];
            switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
                case 0:  // a step
                    s.x += std::round(uniform(-3, 3));
                    s.y += std::round(uniform(-3, 3));
                    break;
                case 1:  // a jump across the screen
                    s.x = std::round(uniform(0, 160));
                    s.y = std::round(uniform(0, 240));
                    break;
                case 2:
                    s.angle = std::round(uniform(0, 360));
                    break;
                case 3:
                    s.tint = {uniform(0.3f, 1), 1, uniform(0.3f, 1), uniform(0.2f, 1)};
                    break;
                case 4:
                    s.shown = !s.shown;
                    break;
                case 5:
                    s.clipped = !s.clipped;
                    break;
                default:
                    s.scale = s.scale == 1 ? 2.0f : 1;
                    break;
            }
        }
        DrawSprites(filter, textures, sprites);
        filter.Present();
        const PixelImage got = device->ReadPixels();
        const std::uint64_t revision = device->DrawingRevision();
        filter.DrawLastShown();
        // A copy made by this whole drawing would look unlike what it replaced;
        // the filter draws the next frame whole for that.
        if (device->DrawingRevision() != revision) continue;
        const PixelImage want = device->ReadPixels();
        ++compared;
        if (got.rgba != want.rgba) {
            std::size_t at = 0;
            while (got.rgba[at] == want.rgba[at]) ++at;
            const std::size_t px = at / 4;
            FAIL() << "frame " << frame << " differs first at (" << px % kCanvas.w << ", " << px / kCanvas.w << ")";
        }
    }
    EXPECT_GT(compared, 200);
    inPart = filter.PresentedInPart();
}

TEST(PartialRedrawTest, FramesDrawnWhereTheyChangedMatchTheSameFramesDrawnWhole) {
    const struct {
        const char* what;
        long long copyBudgetScreens;
    } cases[] = {{"scaled as drawn", 0}, {"scaled copies", 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint64_t inPart = 0;
        PlayAndCompare(c.copyBudgetScreens, inPart);
        EXPECT_GT(inPart, 100u) << "most changed frames are drawn in part";
    }
}

}  // namespace
}  // namespace engine
