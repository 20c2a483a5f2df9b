/*
 * Draws small UI scenes and checks what reaches the screen. The tint, gate and texture tests hand
 * a RecordingDevice to the scene's WorldRenderer, run a frame and read the quads or the texture
 * count it recorded, while the sorting test only asks CanvasRenderer for its list. The pixel tests
 * render to an offscreen SDL device through the UiPixelTest fixture and probe single pixels with a
 * colour tolerance. A device is attached before the first frame and detached before it is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/UiTestSupport.h"
#include "platform/content/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/DrawGate.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventSystem.h"

using namespace engine;
using ui_test::UiScene;

namespace {

constexpr Color kRedC{1, 0, 0, 1}, kGreenC{0, 1, 0, 1}, kBlueC{0, 0, 1, 1}, kWhiteC{1, 1, 1, 1};

std::string Show(Rgba8 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}
// Compares red, green and blue, each within the tolerance, and ignores alpha. The channels promote
// to int before the subtraction, so a negative difference does not wrap.
bool Near(Rgba8 a, Rgba8 b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// What the pixel tests expect to read back. The blue of 64 matches the 64 / 255 that Open gives
// the camera, so the two must change together.
constexpr Rgba8 kBackground{0, 0, 64, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

Ref<Image> AddImage(const Ref<Node>& node, Color c) {
    auto image = node->AddComponent<Image>();
    image->color = c;
    return image;
}

}  // namespace

// A gate that holds drawing back while `holds` says so.
class HoldingGate : public Component, public DrawGate {
    GEMFALL_COMPONENT(HoldingGate, Component)
public:
    bool holds = true;
    bool HoldsBackDrawing() const override { return holds; }
};
void HoldingGate::Reflect(TypeBuilder<HoldingGate>&) {}
GEMFALL_REGISTER_COMPONENT(HoldingGate)

// The world draws first, then every canvas element in tree order: parents
// before children, siblings in order, inactive nodes and disabled graphics
// left out, canvas group alpha multiplied in.
TEST(UiDrawOrder, WorldFirstThenTheCanvasDepthFirst) {
    UiScene ui;
    ui_test::RecordingDevice device({1080, 1920});
    auto& world = ui.scene.Service<WorldRenderer>();
    world.SetDevice(&device);
    Node::Create("Camera", ui.scene.Root())->AddComponent<Camera>();
    auto worldSprite = std::make_shared<Sprite>();
    worldSprite->texture = device.CreateTexture({4, 4}, nullptr);
    worldSprite->rect = {0, 0, 4, 4};
    // Made after the canvas: tree order alone would draw it last.
    auto piece = Node::Create("Piece", ui.scene.Root())->AddComponent<SpriteRenderer>();
    piece->sprite = worldSprite;
    piece->color = {0.5f, 0.5f, 0.5f, 1};

    auto a = ui.Element("A", {100, 100});
    AddImage(a, kRedC);
    // The group sits on A itself, so its 0.5 falls on A's own image and on the child A1, while B
    // beside it keeps alpha 1.
    a->AddComponent<CanvasGroup>()->alpha = 0.5f;
    AddImage(ui.Element("A1", {50, 50}, {}, a), kGreenC);
    AddImage(ui.Element("A2", {50, 50}, {}, a), kBlueC)->SetEnabled(false);
    auto hidden = ui.Element("A3", {50, 50}, {}, a);
    AddImage(hidden, kBlueC);
    hidden->SetActive(false);
    auto b = ui.Element("B", {100, 100});
    AddImage(b, kWhiteC);

    ui.scene.RunFrame();
    std::vector<Color> tints;
    for (const auto& q : device.quads) tints.push_back(q.tint);
    // In drawing order: the world sprite, A, its child A1, then B. No blue appears: A2 has a
    // disabled image, and A3 has an enabled image on an inactive node.
    const std::vector<Color> want = {{0.5f, 0.5f, 0.5f, 1}, {1, 0, 0, 0.5f}, {0, 1, 0, 0.5f}, kWhiteC};
    EXPECT_EQ(tints, want);

    // B moves ahead of A and becomes the first canvas quad. Index 0 still belongs to the world
    // sprite, which is why the check looks at index 1.
    b->SetSiblingIndex(0);
    ui.scene.RunFrame();
    ASSERT_EQ(device.quads.size(), 4u);
    EXPECT_EQ(device.quads[1].tint, kWhiteC);
    EXPECT_EQ(ui.scene.Service<CanvasRenderer>().DrawList().size(), 3u);
    // The renderer was given a raw pointer to a local. The device is declared after the scene and
    // so is destroyed first; detaching it keeps the scene's teardown from reaching a dead device.
    world.SetDevice(nullptr);
}

// A gate keeps its node and everything below off screen while it holds and is
// enabled; pointers still hit what it hides.
TEST(UiDrawOrder, AHoldingGateHidesItsSubtreeButNotFromHits) {
    UiScene ui;
    ui_test::RecordingDevice device({1080, 1920});
    auto& world = ui.scene.Service<WorldRenderer>();
    world.SetDevice(&device);
    auto panel = ui.Element("Panel", {200, 200});
    AddImage(panel, kRedC);
    const auto label = AddImage(ui.Element("Label", {50, 50}, {}, panel), kGreenC);
    AddImage(ui.Element("Beside", {100, 100}, {300, 0}), kWhiteC);
    const auto gate = panel->AddComponent<HoldingGate>();
    const auto tints = [&] {
        ui.scene.RunFrame();
        std::vector<Color> out;
        for (const auto& q : device.quads) out.push_back(q.tint);
        return out;
    };

    EXPECT_EQ(tints(), std::vector<Color>{kWhiteC});
    // (540, 960) is the centre of the screen, where Label lies over Panel. The raycast finds Label
    // although the frame just drawn left it out.
    EXPECT_EQ(ui.scene.Service<CanvasRenderer>().Raycast({540, 960}), label);
    gate->SetEnabled(false);
    EXPECT_EQ(tints(), (std::vector<Color>{kRedC, kGreenC, kWhiteC})) << "a disabled gate holds nothing";
    // With the gate enabled again, only `holds` being false can let the subtree through; the step
    // before tested the opposite pair.
    gate->SetEnabled(true);
    gate->holds = false;
    EXPECT_EQ(tints(), (std::vector<Color>{kRedC, kGreenC, kWhiteC}));
    world.SetDevice(nullptr);
}

TEST(UiDrawOrder, CanvasesDrawBySortingOrderThenTreeOrder) {
    UiScene ui;
    auto topNode = Node::Create("Top", ui.scene.Root());
    topNode->AddComponent<Canvas>()->sortingOrder = 5;
    auto topImage = AddImage(ui.Element("T", {10, 10}, {}, topNode), kRedC);
    auto baseImage = AddImage(ui.Element("B", {10, 10}), kGreenC);
    auto laterNode = Node::Create("Later", ui.scene.Root());
    laterNode->AddComponent<Canvas>();
    auto laterImage = AddImage(ui.Element("L", {10, 10}, {}, laterNode), kBlueC);
    const auto list = ui.scene.Service<CanvasRenderer>().DrawList();
    // This test leaves the sorting order of B's and L's canvases alone, so the tree decides
    // between them; the 5 on Top sends T to the end although its canvas was made before Later.
    const std::vector<Ref<Graphic>> want = {baseImage, laterImage, topImage};
    EXPECT_EQ(list, want);
}

// Images solid and sliced land where their rectangles say, y flipped to the screen.
class UiPixelTest : public ::testing::Test {
protected:
    // Must be the first call in a test: ui_ and device_ are null until then, and Frame and
    // FramedSprite use them unchecked. With `scaled` true a 216-pixel-wide screen shows 216 / 1080
    // = 0.2 pixels per unit; with false a unit is one pixel.
    void Open(SizeI screen, bool scaled) {
        ui_ = std::make_unique<UiScene>(screen, scaled);
        device_ = SdlRenderDevice::Offscreen(screen);
        auto cam = Node::Create("Camera", ui_->scene.Root())->AddComponent<Camera>();
        cam->backgroundColor = {0, 0, 64 / 255.0f, 1};
        ui_->scene.Service<WorldRenderer>().SetDevice(device_.get());
    }
    void TearDown() override {
        // ui_ is null when a test ends without having called Open. The device is detached here
        // because device_ is declared after ui_ and is therefore destroyed before it.
        if (ui_) ui_->scene.Service<WorldRenderer>().SetDevice(nullptr);
    }
    PixelImage Frame() {
        ui_->scene.RunFrame();
        return device_->ReadPixels();
    }
    // Corners (4 x 4 pixels of a 12 x 12 picture) red, everything else green, with a 4-pixel border.
    SpritePtr FramedSprite() {
        // Four bytes a pixel: red, green, blue, alpha. The pattern is the same upside down, so the
        // tests using it do not depend on which row comes first.
        std::vector<std::uint8_t> px;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                // True only where both coordinates lie in an outer third: (9, 2) is a corner and
                // red, (5, 2) is on an edge and green.
                const bool corner = (x < 4 || x >= 8) && (y < 4 || y >= 8);
                px.insert(px.end(), {static_cast<std::uint8_t>(corner ? 255 : 0),
                                     static_cast<std::uint8_t>(corner ? 0 : 255), 0, 255});
            }
        auto s = std::make_shared<Sprite>();
        s->texture = device_->CreateTexture({12, 12}, px.data());
        s->rect = {0, 0, 12, 12};
        s->border = {4, 4, 4, 4};
        return s;
    }
    void ExpectPixel(const PixelImage& img, int x, int y, Rgba8 want, const char* what) {
        EXPECT_TRUE(Near(img.At(x, y), want)) << what << " at " << x << "," << y << ": " << Show(img.At(x, y));
    }

    std::unique_ptr<UiScene> ui_;
    std::unique_ptr<SdlRenderDevice> device_;
};

TEST_F(UiPixelTest, ElementsLandWhereTheirAnchorsPutThemOnTheScreen) {
    Open({216, 384}, true);  // 0.2 pixels per canvas unit
    // The anchor (0.5, 1) is the middle of the top edge. At 0.2 pixels a unit the band covers x
    // 58..158 and y 0..50, so (108, 60) is below it and (5, 10) to its left.
    AddImage(ui_->Element("TopBand", {500, 250}, {}, nullptr, {0.5f, 1}), kRedC);
    AddImage(ui_->Element("Corner", {250, 250}, {}, nullptr, {0, 0}), kGreenC);
    const auto img = Frame();
    ExpectPixel(img, 108, 10, kRed, "the top band (100 x 50 px at the top)");
    ExpectPixel(img, 108, 60, kBackground, "below the band");
    ExpectPixel(img, 5, 10, kBackground, "beside the band");
    ExpectPixel(img, 25, 360, kGreen, "the bottom-left square (50 x 50 px)");
    ExpectPixel(img, 25, 320, kBackground, "above the square");
}

TEST_F(UiPixelTest, SlicedImageKeepsItsCornersAndSimpleImageStretches) {
    Open({200, 120}, false);                       // one pixel per canvas unit
    auto node = ui_->Element("Panel", {100, 60});  // pixels 50..150 x 30..90
    auto image = node->AddComponent<Image>();
    image->sprite = FramedSprite();
    image->type = Image::Type::Sliced;
    auto img = Frame();
    // Slicing keeps each corner at 4 x 4 pixels, so red covers only 50..54 x 30..34 at the top
    // left and 146..150 x 86..90 at the bottom right.
    ExpectPixel(img, 52, 32, kRed, "top-left corner");
    ExpectPixel(img, 147, 87, kRed, "bottom-right corner");
    ExpectPixel(img, 60, 32, kGreen, "top edge beside the corner");
    ExpectPixel(img, 52, 60, kGreen, "left edge");
    ExpectPixel(img, 100, 60, kGreen, "middle");

    image->fillCenter = false;
    img = Frame();
    ExpectPixel(img, 100, 60, kBackground, "middle left out");
    ExpectPixel(img, 60, 32, kGreen, "edges still drawn");

    image->type = Image::Type::Simple;
    img = Frame();
    // Stretched, 4 of 12 columns become about 33 pixels and 4 of 12 rows become 20, so red reaches
    // 50..83 x 30..50 and the probe that was green is now red.
    ExpectPixel(img, 60, 32, kRed, "a stretched corner is a third of the width");
}

TEST_F(UiPixelTest, OverrideSpriteShowsInsteadAndPreserveAspectFitsTheShape) {
    Open({200, 120}, false);
    auto image = ui_->Element("Icon", {100, 60})->AddComponent<Image>();
    image->sprite = FramedSprite();
    std::vector<std::uint8_t> red(10 * 20 * 4);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    auto tall = std::make_shared<Sprite>();
    tall->texture = device_->CreateTexture({10, 20}, red.data());
    tall->rect = {0, 0, 10, 20};
    image->overrideSprite = tall;
    // Height limits the fit: 60 / 20 = 3 is smaller than 100 / 10 = 10, so both sides grow
    // threefold. The probe at x = 70 lies inside the element but outside the fitted picture, and
    // would be red without this flag.
    image->preserveAspect = true;
    const auto img = Frame();
    // 10 x 20 fitted into 100 x 60: 30 x 60, centred (85..115).
    ExpectPixel(img, 100, 60, kRed, "the override in the middle");
    ExpectPixel(img, 70, 60, kBackground, "outside the fitted shape");
    EXPECT_TRUE(image->sprite) << "the authored sprite stays";
}

TEST_F(UiPixelTest, PressedButtonIsDrawnSmaller) {
    Open({216, 384}, true);
    auto node = ui_->Element("Button", {500, 500});  // 100 x 100 px: 58..158 x 142..242
    AddImage(node, kRedC);
    node->AddComponent<Button>();
    // x = 60 is two pixels inside the left edge, 48 of the 50 pixels from the centre at 108. The
    // pressed look must shrink the button below about 0.96 for the background to show there.
    ExpectPixel(Frame(), 60, 192, kRed, "the edge at rest");
    auto& events = ui_->scene.Service<UiEventSystem>();
    events.Feed(TouchPhase::Began, {108, 192});
    const auto pressed = Frame();
    ExpectPixel(pressed, 60, 192, kBackground, "the edge while pressed");
    // Darker while pressed.
    EXPECT_LT(pressed.At(108, 192).r, 240);
    events.Feed(TouchPhase::Ended, {108, 192});
    ExpectPixel(Frame(), 60, 192, kRed, "the edge after release");
}

// Text is inked inside its rectangle on the side its alignment asks for, in
// its colour; the outline appears only when asked for.
TEST_F(UiPixelTest, TextInksWhereItsAlignmentPutsIt) {
    Open({400, 200}, false);
    auto node = ui_->Element("Label", {}, {}, nullptr, {0, 0});
    // With the anchors at opposite corners and no size of its own, the label fills the 400 x 200
    // canvas, so alignment is measured against the screen's edges.
    node->GetComponent<RectTransform>()->anchorMax = {1, 1};
    auto label = node->AddComponent<Text>();
    label->font = ui_test::kTestFont;
    label->text = "HELLO";
    label->fontSize = 40;
    label->color = kRedC;

    struct Ink {
        // minX starts above and maxX below any column, so the first red pixel sets both. With no
        // ink maxX stays -1, which makes the right-edge check fail instead of passing on an empty
        // picture.
        int count = 0, minX = 1 << 20, maxX = -1, outlined = 0;
    };
    auto ink = [](const PixelImage& img) {
        Ink out;
        for (int y = 0; y < img.size.h; ++y)
            for (int x = 0; x < img.size.w; ++x) {
                const Rgba8 p = img.At(x, y);
                if (p.r > 200 && p.g < 60 && p.b < 60) {
                    ++out.count;
                    out.minX = std::min(out.minX, x);
                    out.maxX = std::max(out.maxX, x);
                }
                if (p.g > 200 && p.r < 60) ++out.outlined;
            }
        return out;
    };

    label->alignment = TextAnchor::MiddleLeft;
    const Ink left = ink(Frame());
    EXPECT_GT(left.count, 100);
    EXPECT_LT(left.minX, 10);
    EXPECT_LT(left.maxX, 200);
    EXPECT_EQ(left.outlined, 0);

    label->alignment = TextAnchor::MiddleRight;
    const Ink right = ink(Frame());
    EXPECT_GT(right.minX, 200);
    EXPECT_GT(right.maxX, 390);

    label->outline = true;
    label->outlineColor = kGreenC;
    label->outlineWidth = 3;
    const Ink outlined = ink(Frame());
    EXPECT_GT(outlined.outlined, 50);
    EXPECT_GT(outlined.count, 50) << "the glyphs stay on top of their outline";
}

// The text's texture is made again only when what it shows changes.
TEST(UiText, TextureIsRemadeOnlyWhenTheTextOrItsSizeChanges) {
    UiScene ui({1080, 1920});
    ui_test::RecordingDevice device({1080, 1920});
    auto& world = ui.scene.Service<WorldRenderer>();
    world.SetDevice(&device);
    auto label = ui.Element("Label", {400, 100})->AddComponent<Text>();
    label->font = ui_test::kTestFont;
    label->text = "Score";
    ui.scene.RunFrames(2);
    EXPECT_EQ(device.texturesMade, 1);
    label->color = kGreenC;
    label->SetAlpha(0.5f);
    ui.scene.RunFrame();
    EXPECT_EQ(device.texturesMade, 1) << "colour and alpha only tint";
    ASSERT_FALSE(device.quads.empty());
    // Colour and alpha travel in the quad's tint, so the texture can be reused as it is.
    EXPECT_EQ(device.quads.back().tint, (Color{0, 1, 0, 0.5f}));
    label->text = "Score 10";
    ui.scene.RunFrame();
    EXPECT_EQ(device.texturesMade, 2);
    label->fontSize = 60;
    ui.scene.RunFrame();
    EXPECT_EQ(device.texturesMade, 3);
    Screen::SetSize(540, 960);  // half the pixels: rendered at the new size
    ui.scene.RunFrame();
    EXPECT_EQ(device.texturesMade, 4);
    world.SetDevice(nullptr);
}

// A label asked to shrink is drawn no wider than its rectangle when its text
// would overflow, at its own size when it fits; one that is not asked overflows.
TEST(UiText, ShrinkToFitKeepsAWideLabelInsideItsRectangle) {
    struct Case {
        const char* text;
        bool shrink;
        bool fitsAfter;
    };
    // The same text runs with and without the flag; the second case shows that it really overflows
    // 150 units, which gives the first one its meaning.
    const Case cases[] = {
        {"225335", true, true},
        {"225335", false, false},
        {"12", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.shrink ? " shrinking" : " overflowing"));
        UiScene ui({1080, 1920});
        ui_test::RecordingDevice device({1080, 1920});
        auto& world = ui.scene.Service<WorldRenderer>();
        world.SetDevice(&device);
        auto label = ui.Element("Label", {150, 80})->AddComponent<Text>();
        label->font = ui_test::kTestFont;
        label->fontSize = 52;
        label->outline = true;
        label->outlineWidth = 4;
        label->shrinkToFit = c.shrink;
        label->text = c.text;
        ui.scene.RunFrame();
        ASSERT_FALSE(device.quads.empty());
        float widest = 0;
        // The text may come as several quads, so the widest is taken. unitToScreen.a serves as a
        // quad's width in pixels, and abs makes a mirrored quad count the same.
        for (const auto& q : device.quads) widest = std::max(widest, std::abs(q.unitToScreen.a));
        EXPECT_EQ(widest <= 150.5f, c.fitsAfter) << "widest quad " << widest;
        EXPECT_EQ(label->FontSize(), 52) << "the set size is kept";
        if (std::string(c.text) == "12") {
            // Text that fits is drawn exactly as without the flag.
            label->shrinkToFit = false;
            // Emptied so that `natural` is measured only from the frame drawn without the flag.
            device.quads.clear();
            ui.scene.RunFrame();
            float natural = 0;
            for (const auto& q : device.quads) natural = std::max(natural, std::abs(q.unitToScreen.a));
            EXPECT_FLOAT_EQ(widest, natural);
        }
        world.SetDevice(nullptr);
    }
}
