/*
 * Loads sprites by path from PNG files, JSON sidecars and atlases, and checks their settings,
 * caching, textures and use in prefabs. Most tests write small files into a scratch directory that
 * serves as the assets root, load from it and inspect the sprite or the captured warnings. The
 * root, the sprite cache and the library's device are shared by the whole process, so they are
 * reset around each test. Sprites can be loaded with no device; their textures come and go as one
 * is set or destroyed.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ScratchEnvironment.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/util/Log.h"

#include <nlohmann/json.hpp>

using namespace engine;
namespace fs = std::filesystem;
using testing_support::ScratchDir;

namespace {

class RenderSpriteLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(scratch_.Path());
        SpriteLibrary::ClearCache();
    }
    // Runs before the fixture's members are destroyed, so the root no longer points at the scratch
    // directory when that goes.
    void TearDown() override {
        SpriteLibrary::SetDevice(nullptr);
        SpriteLibrary::ClearCache();
        Resources::SetRoot({});
    }

    // A flat-coloured PNG at <root>/<path>.png.
    void PutPng(const std::string& path, int w, int h, Uint32 argb = 0xffff0000) const {
        const fs::path file = scratch_.Path() / (path + ".png");
        fs::create_directories(file.parent_path());
        // In this pixel format the fill value reads directly as alpha, red, green, blue, so the
        // default 0xffff0000 is opaque red.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // On failure this returns from PutPng only; the calling test carries on without the file.
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, argb);
        EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    // The path includes its extension here, unlike in PutPng.
    void PutText(const std::string& path, const std::string& text) const {
        const fs::path file = scratch_.Path() / path;
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test loads it.
        std::ofstream(file, std::ios::binary) << text;
    }

    ScratchDir scratch_;
    testing_support::LogCapture log_;
};

}  // namespace

TEST_F(RenderSpriteLibraryTest, ReadsSizeNameAndSidecarSettingsWithoutADevice) {
    PutPng("Sprites/UI/btn_green", 120, 48);
    PutPng("Image/en/btn_start", 300, 90);
    // Borders are listed left, bottom, right, top, so 4 is the bottom one and 6 the top one.
    PutText("Image/en/btn_start.sprite.json", R"({"pivot": [0, 1], "pixelsPerUnit": 150, "border": [10, 4, 12, 6]})");

    const SpritePtr plain = SpriteLibrary::Load("Sprites/UI/btn_green");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->name, "btn_green");
    // With no sidecar the sprite covers the whole picture, with its pivot in the centre, 100
    // pixels per unit and no borders.
    EXPECT_EQ(plain->rect, (Rect{0, 0, 120, 48}));
    EXPECT_EQ(plain->pivot, (Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(plain->pixelsPerUnit, 100);
    EXPECT_TRUE(plain->border.IsZero());
    EXPECT_EQ(plain->texture, nullptr);

    const SpritePtr word = SpriteLibrary::Load("Image/en/btn_start");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->name, "btn_start");
    EXPECT_EQ(word->pivot, (Vec2{0, 1}));
    EXPECT_FLOAT_EQ(word->pixelsPerUnit, 150);
    // Pixels divided by pixelsPerUnit: 300 / 150 = 2 and 90 / 150 = 0.6.
    EXPECT_EQ(word->WorldSize(), (Vec2{2, 0.6f}));
    EXPECT_EQ(word->border.left, 10);
    EXPECT_EQ(word->border.bottom, 4);
    EXPECT_EQ(word->border.right, 12);
    EXPECT_EQ(word->border.top, 6);
    // The first picture has no sidecar, and that alone must not cause a warning.
    EXPECT_TRUE(log_.Of(log::Level::Warning).empty());
}

TEST_F(RenderSpriteLibraryTest, OnePathGivesOneSharedSprite) {
    PutPng("Sprites/piece", 8, 8);
    const SpritePtr a = SpriteLibrary::Load("Sprites/piece");
    EXPECT_EQ(SpriteLibrary::Load("Sprites/piece"), a);
    // The path is normalised before the lookup, so another spelling of the same file does not make
    // a second sprite.
    EXPECT_EQ(SpriteLibrary::Load("Sprites/./piece"), a);

    // Another assets root is another sprite, even under the same path.
    const ScratchDir other;
    Resources::SetRoot(other.Path());
    fs::create_directories(other.Path() / "Sprites");
    // The copy has the same contents, so only the root can tell the two sprites apart.
    fs::copy_file(scratch_.Path() / "Sprites/piece.png", other.Path() / "Sprites/piece.png");
    const SpritePtr b = SpriteLibrary::Load("Sprites/piece");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    Resources::SetRoot(scratch_.Path());
    // Switching the root back finds the first sprite again; the load under the other root did not
    // replace it.
    EXPECT_EQ(SpriteLibrary::Load("Sprites/piece"), a);
}

TEST_F(RenderSpriteLibraryTest, WhatCannotLoadIsNoneWithOneWarningPerPath) {
    PutPng("Sprites/ok", 4, 4);
    PutText("Sprites/not_png.png", "plain text, not a picture");
    // This picture and the next are valid, so the failures come from their sidecars alone: a bad
    // sidecar rejects the sprite instead of falling back to default settings.
    PutPng("Sprites/bad_sidecar", 4, 4);
    PutText("Sprites/bad_sidecar.sprite.json", R"({"pivot": [0.5]})");
    PutPng("Sprites/bad_json", 4, 4);
    PutText("Sprites/bad_json.sprite.json", "{ pivot");
    struct Case {
        const char* name;
        const char* path;
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {"missing file", "Sprites/nothing", "nothing.png"},
        {"not a PNG", "Sprites/not_png", "not a PNG"},
        {"sidecar with a short pivot", "Sprites/bad_sidecar", "pivot"},
        {"sidecar that is not JSON", "Sprites/bad_json", "bad_json.sprite.json"},
        {"leaves the root", "../outside", "leaves the assets root"},
        {"missing atlas", "Atlas/none#a", "none.atlas.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts its own warnings, so those of earlier cases are dropped first.
        log_.all.clear();
        EXPECT_EQ(SpriteLibrary::Load(c.path), nullptr);
        // The second try fails again but adds no warning.
        EXPECT_EQ(SpriteLibrary::Load(c.path), nullptr);
        // An ASSERT, because the lines below index the first warning.
        ASSERT_EQ(log_.Of(log::Level::Warning).size(), 1u);
        // The warning has to name the path that was asked for as well as the reason.
        EXPECT_NE(log_.Of(log::Level::Warning)[0].find(c.path), std::string::npos) << log_.Of(log::Level::Warning)[0];
        EXPECT_NE(log_.Of(log::Level::Warning)[0].find(c.mentions), std::string::npos) << log_.Of(log::Level::Warning)[0];
        EXPECT_THROW(SpriteLibrary::LoadOrThrow(c.path), SpriteError);
    }
    // A file that appears later loads.
    PutPng("Sprites/nothing", 2, 2);
    // This path failed twice in the table above, so a remembered failure silences the repeated
    // warning but does not prevent a later load.
    EXPECT_NE(SpriteLibrary::Load("Sprites/nothing"), nullptr);
}

TEST_F(RenderSpriteLibraryTest, AtlasEntriesAreRectanglesOfOnePicture) {
    PutPng("Atlas/pieces", 64, 32);
    // The top-level pixelsPerUnit applies to entries without one of their own: blue takes 32, red
    // keeps its 64. The entry named huge runs from 40 to 72 in a picture 64 pixels wide, so it
    // does not fit.
    PutText("Atlas/pieces.atlas.json", R"({
        "pixelsPerUnit": 32,
        "sprites": {
            "blue": {"rect": [0, 0, 32, 32]},
            "red": {"rect": [32, 8, 32, 24], "pivot": [0.5, 0], "pixelsPerUnit": 64},
            "huge": {"rect": [40, 0, 32, 32]}
        }
    })");
    const SpritePtr blue = SpriteLibrary::Load("Atlas/pieces#blue");
    const SpritePtr red = SpriteLibrary::Load("Atlas/pieces#red");
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(blue->name, "blue");
    EXPECT_EQ(blue->rect, (Rect{0, 0, 32, 32}));
    EXPECT_FLOAT_EQ(blue->pixelsPerUnit, 32);
    EXPECT_EQ(red->rect, (Rect{32, 8, 32, 24}));
    EXPECT_EQ(red->pivot, (Vec2{0.5f, 0}));
    EXPECT_FLOAT_EQ(red->pixelsPerUnit, 64);

    EXPECT_EQ(SpriteLibrary::Load("Atlas/pieces#green"), nullptr);
    EXPECT_EQ(SpriteLibrary::Load("Atlas/pieces#huge"), nullptr);
    // One warning for the name the atlas lacks and one for the oversized rectangle, in the order
    // of the loads. The bad entry does not stop the good ones from loading.
    ASSERT_EQ(log_.Of(log::Level::Warning).size(), 2u);
    EXPECT_NE(log_.Of(log::Level::Warning)[0].find("not listed"), std::string::npos) << log_.Of(log::Level::Warning)[0];
    EXPECT_NE(log_.Of(log::Level::Warning)[1].find("outside"), std::string::npos) << log_.Of(log::Level::Warning)[1];

    auto device = SdlRenderDevice::Offscreen({8, 8});
    SpriteLibrary::SetDevice(device.get());
    // The sprites were loaded before there was a device, and setting one fills in their textures.
    ASSERT_NE(blue->texture, nullptr);
    EXPECT_EQ(blue->texture, red->texture);
    // The texture is the whole picture; rect picks out an entry's part of it.
    EXPECT_EQ(blue->texture->Size(), (SizeI{64, 32}));
}

TEST_F(RenderSpriteLibraryTest, SpritesGainAndLoseTexturesWithTheDevice) {
    PutPng("Sprites/early", 6, 3, 0xff00ff00);
    const SpritePtr early = SpriteLibrary::Load("Sprites/early");
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->texture, nullptr);

    auto device = SdlRenderDevice::Offscreen({16, 16});
    SpriteLibrary::SetDevice(device.get());
    EXPECT_EQ(SpriteLibrary::Device(), device.get());
    // The sprite already held here is updated in place, so its users need not load it again.
    ASSERT_NE(early->texture, nullptr);
    EXPECT_EQ(early->texture->Size(), (SizeI{6, 3}));
    PutPng("Sprites/late", 5, 7);
    const SpritePtr late = SpriteLibrary::Load("Sprites/late");
    ASSERT_NE(late->texture, nullptr);
    EXPECT_EQ(late->rect, (Rect{0, 0, 5, 7}));

    // The texture really is the picture.
    device->Clear({0, 0, 0, 1});
    // The quad is a unit square scaled by 16 in both directions with no offset, so it fills the 16
    // x 16 output and (8, 8) is in its middle.
    device->DrawQuad(early->texture.get(), early->rect, {16, 0, 0, 16, 0, 0}, {1, 1, 1, 1});
    EXPECT_EQ(device->ReadPixels().At(8, 8), (Rgba8{0, 255, 0, 255}));

    // A device that goes takes its textures with it.
    device.reset();
    // Nobody called SetDevice(nullptr): destroying the device is enough for the library to forget
    // it. Sprites that are still held keep their rectangles and lose only their textures.
    EXPECT_EQ(SpriteLibrary::Device(), nullptr);
    EXPECT_EQ(early->texture, nullptr);
    EXPECT_EQ(late->texture, nullptr);
    EXPECT_EQ(early->rect, (Rect{0, 0, 6, 3}));
}

// Prefab files name sprites by path, and the render components by type with
// their fields; a bad sprite path fails the load with the reason.
TEST_F(RenderSpriteLibraryTest, PrefabFieldsNameSpritesByPath) {
    PutPng("Sprites/Bubble/bubble_blue", 16, 16);
    const char* const text = R"({
        "name": "Piece",
        "components": [
            {"type": "SpriteRenderer", "sprite": "Sprites/Bubble/bubble_blue", "color": "#FF8000",
             "sortingOrder": 7, "flipX": true,
             "material": {"shader": "HighLight", "ints": {"_Enabled": 1}, "floats": {"_Width": 0.25},
                          "colors": {"_Color": [1, 1, 1, 0.5]}}}
        ],
        "children": [
            {"name": "Burst", "components": [{"type": "ParticleEmitter", "sprite": "", "burstCount": 12,
                "startSpeed": [1, 3], "gravity": 9.8, "worldSpace": false, "sortingOrder": 2001}]},
            {"name": "Eye", "components": [{"type": "Camera", "orthographicSize": 9.6, "isMain": true,
                "backgroundColor": [0.1, 0.2, 0.3]}]}
        ]
    })";
    // The second argument does not name a file to read; it is the label that load errors carry, as
    // the bad cases below check.
    const auto prefab = Prefab::FromText(text, "piece.json");
    const auto r = prefab->Root()->GetComponent<SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    // The prefab holds the very sprite the library caches, not a second copy.
    EXPECT_EQ(r->sprite, SpriteLibrary::Load("Sprites/Bubble/bubble_blue"));
    EXPECT_EQ(r->sortingOrder, 7);
    EXPECT_TRUE(r->flipX);
    // Hex 80 is 128, and a channel is stored as a fraction of 255.
    EXPECT_FLOAT_EQ(r->color.g, 128 / 255.0f);
    EXPECT_EQ(r->material.Shader(), "HighLight");
    EXPECT_EQ(r->material.GetInt("_Enabled"), 1);
    EXPECT_FLOAT_EQ(r->material.GetFloat("_Width"), 0.25f);
    EXPECT_EQ(r->material.GetColor("_Color"), (Color{1, 1, 1, 0.5f}));

    const auto burst = prefab->Root()->Find("Burst")->GetComponent<ParticleEmitter>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->sprite, nullptr);
    EXPECT_EQ(burst->burstCount, 12);
    EXPECT_EQ(burst->startSpeed, (Vec2{1, 3}));
    EXPECT_FALSE(burst->worldSpace);
    EXPECT_EQ(burst->sortingOrder, 2001);
    const auto eye = prefab->Root()->Find("Eye")->GetComponent<Camera>();
    ASSERT_NE(eye, nullptr);
    EXPECT_FLOAT_EQ(eye->orthographicSize, 9.6f);
    EXPECT_TRUE(eye->isMain);

    struct Bad {
        const char* name;
        const char* component;
        const char* mentions;
    };
    // A missing sprite is an error here, whereas Load returns null with a warning. A fraction
    // among the integer properties is refused, not cut down to a whole number.
    const std::vector<Bad> bad = {
        {"missing sprite", R"({"type": "SpriteRenderer", "sprite": "Sprites/none"})", "none.png"},
        {"sprite not a string", R"({"type": "SpriteRenderer", "sprite": 3})", "sprite path"},
        {"unknown material key", R"({"type": "SpriteRenderer", "material": {"shade": "x"}})", "shade"},
        {"float for an integer property", R"({"type": "SpriteRenderer", "material": {"ints": {"_On": 0.5}}})", "_On"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        const std::string component = std::string(R"({"name": "P", "components": [)") + b.component + "]}";
        try {
            Prefab::FromText(component, "bad.json");
            // Reached only if the load did not throw, which would otherwise let the case pass
            // without checking anything.
            ADD_FAILURE() << "loaded";
        } catch (const PrefabError& e) {
            EXPECT_NE(std::string(e.what()).find(b.mentions), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
        }
    }
}

// Each copy of a piece has its own material: switching one piece's effect off
// leaves the template and the other pieces alone.
TEST_F(RenderSpriteLibraryTest, EveryCopyOwnsItsMaterial) {
    const char* const text = R"({"name": "Piece", "components": [
        {"type": "SpriteRenderer", "material": {"shader": "HighLight", "ints": {"_Enabled": 1}}}]})";
    const auto prefab = Prefab::FromText(text, "piece.json");
    Scene scene(std::make_unique<ManualClock>());
    const auto a = Instantiate(prefab, scene.Root())->GetComponent<SpriteRenderer>();
    const auto b = Instantiate(prefab, scene.Root())->GetComponent<SpriteRenderer>();
    // Copied from a node in the scene instead of the prefab, and before that node's material
    // changes.
    const auto c = Instantiate(a->GetNode(), scene.Root())->GetComponent<SpriteRenderer>();
    a->material.SetInt("_Enabled", 0);
    a->material.SetColor("_Color", {1, 0, 0, 1});
    EXPECT_EQ(a->material.GetInt("_Enabled"), 0);
    EXPECT_EQ(b->material.GetInt("_Enabled"), 1);
    EXPECT_EQ(c->material.GetInt("_Enabled"), 1);
    // A property added to one copy must not appear in another, which is a separate check from a
    // changed value.
    EXPECT_FALSE(b->material.HasProperty("_Color"));
    EXPECT_EQ(prefab->Root()->GetComponent<SpriteRenderer>()->material.GetInt("_Enabled"), 1);
    // A copy made after the change carries the change, and then goes its own way.
    const auto d = Instantiate(a->GetNode(), scene.Root())->GetComponent<SpriteRenderer>();
    EXPECT_EQ(d->material.GetInt("_Enabled"), 0);
    d->material.SetShader("Plain");
    EXPECT_EQ(a->material.Shader(), "HighLight");
}

// The shipped interface pictures: every one the generator lists as sliced
// loads with those borders, or its panels would be drawn stretched.
TEST(ShippedUiSprites, EverySlicedPictureLoadsWithItsListedBorders) {
    // This test has no fixture, so it sets the root and clears the cache itself, at both ends.
    Resources::SetRoot(GEMFALL_TEST_ASSETS);
    SpriteLibrary::ClearCache();
    std::ifstream in(fs::path(GEMFALL_TEST_ASSETS) / "Sprites" / "UI" / "ui_sprites.json");
    ASSERT_TRUE(in);
    const auto list = nlohmann::json::parse(in);
    int sliced = 0;
    for (const auto& [name, entry] : list.items()) {
        if (!entry.contains("slice")) continue;
        ++sliced;
        // This list puts top second, while a sidecar puts bottom second, so the borders are
        // compared by name and not by position.
        const auto s = entry.at("slice");  // left, top, right, bottom
        // The last four characters, the extension, come off because sprite paths have none.
        // LoadOrThrow reports why a picture failed, where Load would return null for the lines
        // below to use.
        const auto sprite = SpriteLibrary::LoadOrThrow("Sprites/UI/" + name.substr(0, name.size() - 4));
        EXPECT_EQ(sprite->border.left, s[0].get<float>()) << name;
        EXPECT_EQ(sprite->border.top, s[1].get<float>()) << name;
        EXPECT_EQ(sprite->border.right, s[2].get<float>()) << name;
        EXPECT_EQ(sprite->border.bottom, s[3].get<float>()) << name;
    }
    // Without this, a list with no sliced entries would pass with nothing checked.
    EXPECT_GT(sliced, 0);
    SpriteLibrary::ClearCache();
    Resources::SetRoot({});
}
