// The redraw filter in front of a window's device: a frame that looks like
// the last one shown is neither drawn nor presented; any difference, an
// expose and a new texture are.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/RedrawFilter.h"

namespace engine {
namespace {

class FakeTexture final : public Texture {
public:
    SizeI Size() const override { return {4, 4}; }
};

// Counts what reaches the real device.
class CountingDevice final : public RenderDevice {
public:
    SizeI OutputSize() const override { return {100, 200}; }
    std::shared_ptr<Texture> LoadTexture(const std::filesystem::path&) override {
        return std::make_shared<FakeTexture>();
    }
    std::shared_ptr<Texture> CreateTexture(SizeI, const std::uint8_t*) override {
        return std::make_shared<FakeTexture>();
    }
    void Clear(Color) override { ++clears; }
    void DrawQuad(const Texture*, const Rect&, const Affine2D&, Color, BlendMode) override { ++quads; }
    void SetClip(std::optional<Rect>) override { ++clips; }
    void Present() override { ++presents; }
    void SavePng(const std::filesystem::path& file) override { saved.push_back(file.string()); }

    int clears = 0, quads = 0, clips = 0, presents = 0;
    std::vector<std::string> saved;
};

struct Frame {
    Color background{0, 0, 0, 1};
    const Texture* texture = nullptr;
    float x = 10;
    Color tint{1, 1, 1, 1};
    BlendMode blend = BlendMode::Alpha;
    std::optional<Rect> clip;
};

void Draw(RedrawFilter& filter, const Frame& f, bool present = true) {
    filter.Clear(f.background);
    filter.SetClip(f.clip);
    Affine2D at;
    at.tx = f.x;
    filter.DrawQuad(f.texture, {0, 0, 4, 4}, at, f.tint, f.blend);
    filter.SetClip(std::nullopt);
    if (present) filter.Present();
}

class RedrawFilterTest : public ::testing::Test {
protected:
    CountingDevice device;
    RedrawFilter filter{device};
    FakeTexture texture;
};

TEST_F(RedrawFilterTest, TheSameFrameIsShownOnceAndEachDifferenceIsShown) {
    const Frame base{.texture = &texture};
    struct Case {
        const char* what;
        Frame next;
    };
    const Case cases[] = {
        {"the background", Frame{.background = {0.2f, 0, 0, 1}, .texture = &texture}},
        {"a move", Frame{.texture = &texture, .x = 10.5f}},
        {"a tint", Frame{.texture = &texture, .tint = {1, 1, 1, 0.5f}}},
        {"the blend", Frame{.texture = &texture, .blend = BlendMode::Additive}},
        {"the picture", Frame{.texture = nullptr}},
        {"a clip", Frame{.texture = &texture, .clip = Rect{0, 0, 50, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Draw(filter, base);
        const int before = device.presents;
        Draw(filter, base);
        EXPECT_EQ(device.presents, before) << "unchanged: not presented";
        EXPECT_GT(filter.UnchangedStreak(), 0u);
        const int quads = device.quads;
        Draw(filter, c.next);
        EXPECT_EQ(device.presents, before + 1);
        EXPECT_EQ(device.quads, quads + 1) << "drawn in full";
        EXPECT_EQ(filter.UnchangedStreak(), 0u);
    }
}

TEST_F(RedrawFilterTest, AnExposeOrANewTextureShowsTheFrameAgain) {
    const Frame base{.texture = &texture};
    Draw(filter, base);
    Draw(filter, base);
    ASSERT_EQ(device.presents, 1);

    filter.Invalidate();
    Draw(filter, base);
    EXPECT_EQ(device.presents, 2) << "an exposed window must be drawn again";

    // A new texture may sit at a freed one's address: the same pointer is no proof of the same picture.
    filter.CreateTexture({2, 2}, nullptr);
    Draw(filter, base);
    EXPECT_EQ(device.presents, 3);
    filter.LoadTexture("x.png");
    Draw(filter, base);
    EXPECT_EQ(device.presents, 4);
    Draw(filter, base);
    EXPECT_EQ(device.presents, 4);
    EXPECT_EQ(filter.Presented(), 4u);
    EXPECT_EQ(filter.Skipped(), 2u);
}

TEST_F(RedrawFilterTest, ASavedPictureHoldsTheFrameDrawnSinceTheClear) {
    const Frame base{.texture = &texture};
    Draw(filter, base);
    ASSERT_EQ(device.presents, 1);
    Draw(filter, Frame{.texture = &texture, .x = 30}, false);
    const int quads = device.quads;
    filter.SavePng("shot.png");
    EXPECT_EQ(device.quads, quads + 1) << "the recorded frame reaches the device before the save";
    EXPECT_EQ(device.saved, (std::vector<std::string>{"shot.png"}));
}

}  // namespace
}  // namespace engine
