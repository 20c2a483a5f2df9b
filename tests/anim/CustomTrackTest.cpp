// The highlight and image clip tracks, and the highlight band the canvas draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/UiTestSupport.h"
#include "anim/ShaderHighLightTrack.h"
#include "anim/UIImageTrack.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/PixelImage.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/WorldRenderer.h"
#include "platform/timeline/Director.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/ui/Image.h"

namespace {

using engine::Color;
using engine::Material;

// Wraps one track in a complete timeline document and passes it as text, so a test goes through
// the same parsing as a loaded asset. Bad values therefore surface here as a TimelineError, before
// any director is involved.
std::shared_ptr<const engine::TimelineAsset> Timeline(double duration, const nlohmann::json& track) {
    const nlohmann::json doc{{"duration", duration}, {"tracks", {track}}};
    return engine::TimelineAsset::FromText(doc.dump(), "Timelines/Probe.json");
}

// Frames of 0.1 s; a director on "Panel" and the target image on its child "Btn".
class ClipTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = engine::Node::Create("Panel", scene.Root());
        director = panel->AddComponent<engine::Director>();
        image = engine::Node::Create("Btn", panel)->AddComponent<engine::Image>();
        image->material.SetShader("highlight");
        // A property the highlight track has no business with. It must still read 7 after the clip
        // has written, which shows that the track changes the existing material instead of
        // replacing it.
        image->material.SetFloat("_Marker", 7);
    }

    engine::Scene scene{std::make_unique<engine::ManualClock>(0.1)};
    engine::Ref<engine::Node> panel;
    engine::Ref<engine::Director> director;
    engine::Ref<engine::Image> image;
};

// A 0.5 s highlight clip at the start of a 1 s timeline; lineMoveX sweeps -1 -> 1 over the clip.
nlohmann::json HighlightTrack(const std::string& refImage = "Btn") {
    return {{"type", "ShaderHighLightTrack"},
            {"clips",
             {{{"start", 0},
               {"duration", 0.5},
               {"refImage", refImage},
               {"behaviour",
                {{"shaderEnabled", true},
                 {"renderMode", 2},
                 {"lineSlope", 1.5},
                 {"lineMoveY", 0.25},
                 {"highLightColor", {1, 0.5, 0.25, 0.75}},
                 {"highLightRange", 0.2},
                 {"highLightBoardRange", 0.1}}},
               {"curves", {{"lineMoveX", {{{"t", 0}, {"v", -1}}, {{"t", 0.5}, {"v", 1}}}}}}}}}};
}

TEST_F(ClipTrackTest, HighlightLeavesTheFirstInstantAloneThenWritesAllEightProperties) {
    // A copy, not a reference, so it keeps the state from before Play for the comparison below.
    const Material authored = image->material;
    director->Play(Timeline(1, HighlightTrack()));
    EXPECT_EQ(image->material, authored);

    scene.RunFrame();  // local time 0.1
    // A reference to the component's own material: the check after the second frame reads the new
    // value through it without fetching it again.
    const Material& m = image->material;
    EXPECT_EQ(m.GetInt("_Enabled"), 1);
    EXPECT_EQ(m.GetInt("_RenderMode"), 2);
    struct Expect {
        const char* property;
        float value;
    };
    // The curve climbs from -1 to 1 in 0.5 s, which is 4 per second. At 0.1 s that gives -1 + 0.4
    // = -0.6, and one frame later -0.2.
    for (const Expect& e : std::vector<Expect>{{"_LineSlope", 1.5f},
                                               {"_LineMoveX", -0.6f},
                                               {"_LineMoveY", 0.25f},
                                               {"_HighLightRange", 0.2f},
                                               {"_HighLightBoardRange", 0.1f},
                                               {"_Marker", 7}}) {
        // The -99 fallback makes a property that was never written fail the check instead of
        // passing for a plausible value.
        EXPECT_NEAR(m.GetFloat(e.property, -99), e.value, 1e-5) << e.property;
    }
    EXPECT_EQ(m.GetColor("_HighLightColor", {}), (Color{1, 0.5f, 0.25f, 0.75f}));
    // The eight written properties plus _Marker. A misspelt or additional property name in the
    // track would raise this count.
    EXPECT_EQ(m.PropertyCount(), 9u);

    scene.RunFrame();
    EXPECT_NEAR(m.GetFloat("_LineMoveX"), -0.2f, 1e-5) << "the curve keeps animating the value";
}

TEST_F(ClipTrackTest, HighlightTurnsOffAtTheClipsEndAndWhenStoppedMidClip) {
    struct Case {
        const char* name;
        int frames;
        bool stop;
        int enabledAfter;
    };
    // With frames of 0.1 s, three frames reach 0.3 s, inside the 0.5 s clip. Six reach 0.6 s, past
    // the clip but short of the timeline's 1 s, so there the clip's own end has to switch the
    // highlight off, not the end of the run.
    const std::vector<Case> cases{
        {"still inside the clip", 3, false, 1},
        {"stopped mid-clip", 3, true, 0},
        {"past the clip's end, timeline still running", 6, false, 0},
    };
    // All cases share one image and one director, so each starts from the material the previous
    // case left, with _Enabled at 0. The value 1 in the first case must therefore come from its
    // own run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director->Play(Timeline(1, HighlightTrack()));
        scene.RunFrames(c.frames);
        if (c.stop) director->Stop();
        EXPECT_EQ(image->material.GetInt("_Enabled", -1), c.enabledAfter);
        EXPECT_FLOAT_EQ(image->material.GetFloat("_LineSlope"), 1.5f) << "the other values stay";
        // For the first case this is the stop that ends the clip. For the second it is a repeated
        // Stop, and for the third a stop after the clip has ended; neither may turn the highlight
        // back on.
        director->Stop();
        EXPECT_EQ(image->material.GetInt("_Enabled", -1), 0);
    }
}

TEST_F(ClipTrackTest, AHighlightWhoseImageIsMissingDoesNothing) {
    const Material authored = image->material;
    // No node has this name, so the clip has nothing to write to. Both the running frames and the
    // Stop, which would normally clear _Enabled, must get by without an image and leave Btn's
    // material as it was.
    director->Play(Timeline(1, HighlightTrack("NoSuchNode")));
    scene.RunFrames(3);
    director->Stop();
    EXPECT_EQ(image->material, authored);
}

TEST_F(ClipTrackTest, ImageClipsShowWhatTheyCarryAndKeepItAfterTheEnd) {
    // Sprites are compared by pointer further down, so the test relies on the library returning
    // the same object when the track loads the same path.
    const auto authoredSprite = engine::SpriteLibrary::LoadOrThrow("Sprites/UI/btn_green");
    const auto star = engine::SpriteLibrary::LoadOrThrow("Sprites/UI/icon_star");
    struct Case {
        const char* name;
        nlohmann::json behaviour;
        engine::SpritePtr wantOverride;
        std::string wantShader;
        Color wantColor;
    };
    // A clip without a colour writes opaque white rather than keeping the image's tint, which is
    // why the last two cases expect {1, 1, 1, 1}. Without a material the image keeps its own
    // shader, and without a sprite the override stays null.
    const std::vector<Case> cases{
        {"tint only", {{"color", {0.2, 0.4, 0.6, 0.8}}}, nullptr, "highlight", {0.2f, 0.4f, 0.6f, 0.8f}},
        {"sprite and material",
         {{"sprite", "Sprites/UI/icon_star"}, {"material", {{"shader", "glow"}, {"floats", {{"_W", 2}}}}}},
         star,
         "glow",
         {1, 1, 1, 1}},
        {"nothing authored", nlohmann::json::object(), nullptr, "highlight", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clip's results outlast the run, so each case puts the image back first. The starting
        // tint differs from every expected colour, so a clip that writes no colour cannot pass
        // unnoticed.
        image->sprite = authoredSprite;
        image->overrideSprite = nullptr;
        image->color = {0.9f, 0.9f, 0.9f, 0.5f};
        Material before;
        before.SetShader("highlight");
        image->material = before;
        const nlohmann::json track{{"type", "UIImageTrack"},
                                   {"target", "Btn"},
                                   {"clips", {{{"start", 0}, {"duration", 0.2}, {"behaviour", c.behaviour}}}}};
        director->Play(Timeline(0.5, track));
        // Six frames make 0.6 s, beyond both the 0.2 s clip and the 0.5 s timeline. The run is
        // over by then, and what is checked below is what remains after it.
        scene.RunFrames(6);
        EXPECT_FALSE(director->HasValidRun());
        // The clip's picture goes into overrideSprite; the authored sprite underneath must stay
        // the same.
        EXPECT_EQ(image->sprite, authoredSprite);
        EXPECT_EQ(image->overrideSprite, c.wantOverride);
        EXPECT_EQ(image->material.Shader(), c.wantShader);
        EXPECT_EQ(image->color, c.wantColor);
    }
}

TEST(ClipTrackFiles, BadClipValuesFailToLoadWithTheReason) {
    struct Case {
        const char* type;
        nlohmann::json behaviour;
        const char* reason;
    };
    // The reason is a fragment of the message, enough to identify the offending field. For nested
    // values it is the path from the behaviour down, as in material.ints._A, where 0.5 is refused
    // as an integer.
    const std::vector<Case> cases{
        {"ShaderHighLightTrack", {{"lineSlope", "steep"}}, "lineSlope"},
        {"ShaderHighLightTrack", {{"glow", 1}}, "unknown field 'glow'"},
        {"ShaderHighLightTrack", {{"highLightColor", {1, 2, 0}}}, "highLightColor"},
        {"UIImageTrack", {{"sprite", "Sprites/UI/no_such_picture"}}, "sprite"},
        {"UIImageTrack", {{"material", {{"ints", {{"_A", 0.5}}}}}}, "material.ints._A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const nlohmann::json track{{"type", c.type}, {"clips", {{{"duration", 1}, {"behaviour", c.behaviour}}}}};
        try {
            (void)Timeline(1, track);
            // Reached only when loading succeeds, which is itself the failure. An exception of
            // another type is not caught here and fails the test too.
            ADD_FAILURE() << "loaded";
        } catch (const engine::TimelineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

// The band as drawn: a 100 x 60 image (screen pixels 50..150 x 30..90) of an
// opaque grey picture whose left fifth is transparent, on a dark blue background.
class HighlightLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui_ = std::make_unique<ui_test::UiScene>(engine::SizeI{200, 120}, false);
        device_ = engine::SdlRenderDevice::Offscreen({200, 120});
        auto cam = engine::Node::Create("Camera", ui_->scene.Root())->AddComponent<engine::Camera>();
        // The background has no red at all, so the red channel alone tells the three outcomes
        // apart: 0 for background, 128 for the grey picture and 255 for the white band.
        cam->backgroundColor = {0, 0, 64 / 255.0f, 1};
        ui_->scene.Service<engine::WorldRenderer>().SetDevice(device_.get());

        // RGBA bytes, row by row. Columns 0 to 3 of 20 have zero alpha; stretched to 100 pixels
        // they cover screen x 50 to 70.
        std::vector<std::uint8_t> px;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x)
                px.insert(px.end(), {128, 128, 128, static_cast<std::uint8_t>(x < 4 ? 0 : 255)});
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->texture = device_->CreateTexture({20, 12}, px.data());
        sprite->rect = {0, 0, 20, 12};
        image_ = ui_->Element("Btn", {100, 60})->AddComponent<engine::Image>();
        image_->sprite = sprite;
    }
    // The renderer is given a plain pointer to the device. Members are destroyed in reverse order,
    // so device_ goes before ui_ and its scene; detaching it here keeps the renderer from holding
    // a dangling pointer in between.
    void TearDown() override { ui_->scene.Service<engine::WorldRenderer>().SetDevice(nullptr); }

    // Draws one frame with the given band and returns the red value at a screen pixel. The
    // material is built afresh and assigned whole, so nothing carries over from an earlier call. A
    // positive soft selects render mode 1, zero selects mode 0.
    int Red(float slope, float moveX, float moveY, float range, float soft, int x, int y) {
        Material m("highlight");
        m.SetInt("_Enabled", 1);
        m.SetInt("_RenderMode", soft > 0 ? 1 : 0);
        m.SetFloat("_LineSlope", slope);
        m.SetFloat("_LineMoveX", moveX);
        m.SetFloat("_LineMoveY", moveY);
        m.SetFloat("_HighLightRange", range);
        m.SetFloat("_HighLightBoardRange", soft);
        m.SetColor("_HighLightColor", {1, 1, 1, 1});
        image_->material = m;
        ui_->scene.RunFrame();
        return device_->ReadPixels().At(x, y).r;
    }

    std::unique_ptr<ui_test::UiScene> ui_;
    std::unique_ptr<engine::SdlRenderDevice> device_;
    engine::Ref<engine::Image> image_;
};

TEST_F(HighlightLookTest, TheBandLightsOnlyTheOpaquePicturePixelsAlongItsLine) {
    constexpr int kLit = 1, kPlain = 2, kBackground = 3;
    struct Case {
        const char* name;
        float slope, moveX, moveY;
        int x, y, want;
    };
    // Band positions are fractions of the image measured from its centre, with y pointing up. A
    // moveY of 0.25 lifts the band by 15 of 60 pixels, from y 60 to 45; a moveX of 0.3 shifts it
    // by 30 of 100, from x 100 to 130. The diagonal rises to the right, so at x 140 it runs near
    // the top, far from y 80.
    const std::vector<Case> cases{
        {"flat band through the middle", 0, 0, 0, 100, 60, kLit},
        {"flat band, right side", 0, 0, 0, 140, 60, kLit},
        {"flat band, above it", 0, 0, 0, 100, 40, kPlain},
        {"flat band over the transparent part", 0, 0, 0, 60, 60, kBackground},
        {"flat band beside the image", 0, 0, 0, 20, 60, kBackground},
        {"raised by moveY", 0, 0, 0.25f, 100, 45, kLit},
        {"raised by moveY, old place", 0, 0, 0.25f, 100, 60, kPlain},
        {"steep band through the middle", 1000, 0, 0, 100, 35, kLit},
        {"steep band, beside it", 1000, 0, 0, 80, 60, kPlain},
        {"steep band moved right", 1000, 0.3f, 0, 130, 60, kLit},
        {"steep band moved right, old place", 1000, 0.3f, 0, 100, 60, kPlain},
        {"diagonal through the centre", 1, 0, 0, 100, 60, kLit},
        {"diagonal, off its line", 1, 0, 0, 140, 80, kPlain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int red = Red(c.slope, c.moveX, c.moveY, 0.2f, 0, c.x, c.y);
        if (c.want == kLit) {
            EXPECT_GT(red, 230);
        }
        if (c.want == kPlain) {
            EXPECT_NEAR(red, 128, 8);
        }
        if (c.want == kBackground) {
            EXPECT_LE(red, 8);
        }
    }
}

TEST_F(HighlightLookTest, ASoftBandFadesOutAndADisabledOneDrawsNothing) {
    // All three samples share one column and one band and differ only in height, so any difference
    // in red comes from the fade.
    const int centre = Red(0, 0, 0, 0.1f, 0.2f, 100, 60);
    const int edge = Red(0, 0, 0, 0.1f, 0.2f, 100, 51);   // v = 0.65, halfway across the soft part
    const int outside = Red(0, 0, 0, 0.1f, 0.2f, 100, 38);  // v = 0.87
    EXPECT_GT(centre, 230);
    EXPECT_GT(edge, 150);
    // Together with the lower bound of 150 this puts the sample strictly between lit and plain
    // grey; a hard edge would give one or the other.
    EXPECT_LT(edge, centre - 30);
    EXPECT_NEAR(outside, 128, 8);

    // Changes only the switch on the material left by the last Red call. The same centre pixel was
    // above 230 with it on, so a return to 128 is due to _Enabled alone.
    image_->material.SetInt("_Enabled", 0);
    ui_->scene.RunFrame();
    EXPECT_NEAR(device_->ReadPixels().At(100, 60).r, 128, 8);
}

}  // namespace
