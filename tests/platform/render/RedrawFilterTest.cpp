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
        // A texture at a freed one's address, as an allocator may give it.
        if (reuse) return std::shared_ptr<Texture>(reuse, [](Texture*) {});
        return std::make_shared<FakeTexture>();
    }
    void Clear(Color) override { ++clears; }
    void DrawQuad(const Texture*, const Rect&, const Affine2D&, Color, BlendMode) override { ++quads; }
    void SetClip(std::optional<Rect>) override { ++clips; }
    void ClearArea(Color, const Rect&) override { ++areaClears; }
    void Present() override { ++presents; }
    bool KeepsPresentedPicture() const override { return keeps; }
    std::uint64_t DrawingRevision() const override { return revision; }
    std::uint64_t DrawingRevision(const Texture* t) const override {
        asked.push_back(t);
        return t == restyled ? revision : 0;
    }
    void KeepQuad(const Texture*, const Rect&, const Affine2D&) override { ++kept; }
    std::optional<Rect> PaintsOver(const Texture* t, const Rect&, const Affine2D& m, Color, BlendMode) const override {
        if (t != opaque) return std::nullopt;
        return Rect{m.tx, m.ty, m.a, m.d};
    }
    void SavePng(const std::filesystem::path& file) override { saved.push_back(file.string()); }

    int clears = 0, areaClears = 0, quads = 0, clips = 0, presents = 0;
    Texture* reuse = nullptr;
    bool keeps = false;
    std::uint64_t revision = 0;
    const Texture* restyled = nullptr;  // the texture whose drawing changed at `revision`
    const Texture* opaque = nullptr;    // a picture that paints over what is under it
    int kept = 0;
    mutable std::vector<const Texture*> asked;  // textures whose revision was asked for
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

TEST_F(RedrawFilterTest, AnExposeOrATextureMadeWhereADrawnOneWasShowsTheFrameAgain) {
    const Frame base{.texture = &texture};
    Draw(filter, base);
    Draw(filter, base);
    ASSERT_EQ(device.presents, 1);

    filter.Invalidate();
    Draw(filter, base);
    EXPECT_EQ(device.presents, 2) << "an exposed window must be drawn again";

    // A new texture elsewhere changes nothing on screen.
    filter.CreateTexture({2, 2}, nullptr);
    filter.LoadTexture("x.png");
    Draw(filter, base);
    EXPECT_EQ(device.presents, 2);

    // One at the address of a drawn one: the same pointer is no proof of the same picture.
    device.reuse = &texture;
    filter.CreateTexture({2, 2}, nullptr);
    Draw(filter, base);
    EXPECT_EQ(device.presents, 3);
    Draw(filter, base);
    EXPECT_EQ(device.presents, 3);
    EXPECT_EQ(filter.Presented(), 3u);
    EXPECT_EQ(filter.Skipped(), 3u);
    EXPECT_EQ(filter.PresentedInPart(), 0u) << "a device that keeps no picture is drawn whole";
}

TEST_F(RedrawFilterTest, OnADeviceThatKeepsItsPictureOnlyWhatChangedIsDrawn) {
    device.keeps = true;
    FakeTexture mover;
    // Nine pieces in a row and a tenth that moves a little each frame.
    const auto drawRow = [&](float lastX) {
        filter.Clear({0, 0, 0, 1});
        for (int i = 0; i < 10; ++i) {
            Affine2D at{8, 0, 0, 8, i == 9 ? lastX : 10.0f * static_cast<float>(i), 20};
            filter.DrawQuad(i == 9 ? &mover : &texture, {}, at, {1, 1, 1, 1}, BlendMode::Alpha);
        }
        filter.Present();
    };
    drawRow(90);
    ASSERT_EQ(device.quads, 10) << "the first frame is drawn whole";
    drawRow(91);
    EXPECT_EQ(device.quads, 11) << "the moved piece alone: its neighbours are outside the damage";
    EXPECT_EQ(device.areaClears, 1);
    EXPECT_EQ(filter.PresentedInPart(), 1u);
    EXPECT_EQ(device.kept, 10) << "what stays on screen undrawn is kept";

    // The device now draws the row's picture otherwise (a scaled copy of it
    // was made): every quad of it is drawn again, the others are not.
    device.restyled = &texture;
    device.revision = 1;
    drawRow(91);
    EXPECT_EQ(device.quads, 20);
    EXPECT_EQ(filter.PresentedInPart(), 2u);
    drawRow(91);
    EXPECT_EQ(device.quads, 20) << "nothing changed since";

    filter.Invalidate();
    drawRow(91);
    EXPECT_EQ(device.quads, 30) << "an exposed window is drawn whole";
    EXPECT_EQ(filter.PresentedInPart(), 2u);
}

TEST_F(RedrawFilterTest, ATextureFreedSinceTheFrameShownIsNeverAskedAbout) {
    device.keeps = true;
    auto label = filter.CreateTexture({4, 4}, nullptr);
    const Texture* freed = label.get();
    Draw(filter, Frame{.texture = freed});
    // The label is made again (a score that changed): the old one is freed
    // before the next frame is shown, while the device's drawing changed.
    auto next = filter.CreateTexture({4, 4}, nullptr);
    label.reset();
    device.revision = 2;
    device.asked.clear();
    Draw(filter, Frame{.texture = next.get()});
    for (const Texture* t : device.asked) EXPECT_NE(t, freed) << "a freed texture was handed to the device";
    EXPECT_FALSE(device.asked.empty());
}

TEST_F(RedrawFilterTest, WhatAnOpaquePictureCoversWhollyIsNotDrawnUnderIt) {
    FakeTexture cover;
    device.opaque = &cover;
    const struct {
        const char* what;
        Rect coverRect;
        std::optional<Rect> clip;
        int quads, clears;
    } cases[] = {
        {"the whole output", {0, 0, 100, 200}, std::nullopt, 2, 0},
        {"more than the output", {-10, -10, 120, 220}, std::nullopt, 2, 0},
        {"half of it", {0, 0, 100, 100}, std::nullopt, 3, 1},
        {"all of it under a clip", {0, 0, 100, 200}, Rect{0, 0, 50, 50}, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        device.quads = device.clears = 0;
        filter.Invalidate();
        filter.Clear({0, 0, 0, 1});
        filter.DrawQuad(&texture, {}, Affine2D{10, 0, 0, 10, 5, 5}, {1, 1, 1, 1}, BlendMode::Alpha);
        filter.SetClip(c.clip);
        filter.DrawQuad(&cover, {}, Affine2D{c.coverRect.w, 0, 0, c.coverRect.h, c.coverRect.x, c.coverRect.y},
                        {1, 1, 1, 1}, BlendMode::Alpha);
        filter.SetClip(std::nullopt);
        filter.DrawQuad(&texture, {}, Affine2D{10, 0, 0, 10, 50, 50}, {1, 1, 1, 1}, BlendMode::Alpha);
        filter.Present();
        EXPECT_EQ(device.quads, c.quads);
        EXPECT_EQ(device.clears, c.clears);
    }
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
