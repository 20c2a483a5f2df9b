// The HUD's words and numbers on the real main scene at three screen shapes:
// the top bar's target pill holds a six-digit target with its separator at
// the number's own size, and the tutorial's prompts are drawn at their
// pictures' own size, in every language, centred in their box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "app/HeadlessRunner.h"
#include "app/MainSceneFixture.h"
#include "board/GameScore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/util/Json.h"
#include "services/Language.h"
#include "services/NumberText.h"
#include "ui/UIPanelInGame.h"

namespace gemfall::test {
namespace {

struct Shape {
    int w, h;
};

std::string ShapeName(const Shape& s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

class HudTextFit : public gemfall::testing::MainSceneFixture {
protected:
    void TearDown() override {
        Language::ResetInstance();
        MainSceneFixture::TearDown();
    }
    app::Options Options(const Shape& shape, const std::string& record, const std::string& lang) const {
        app::Options o;
        o.headless = true;
        o.windowWidth = shape.w;
        o.windowHeight = shape.h;
        o.lang = lang;
        o.dataDir = (dir_ / "data").string();
        std::filesystem::create_directories(dir_ / "data");
        std::ofstream(dir_ / "data" / "prefs.json") << record;
        return o;
    }
    static engine::Rect ScreenOf(const engine::Ref<engine::Node>& node) {
        return node->GetComponent<engine::RectTransform>()->ScreenRect();
    }
};

// Whether `label`'s text, outline included, fits its rectangle at the label's
// own size, in the pixels it is drawn with (wider would make it shrink).
::testing::AssertionResult FitsAtItsOwnSize(const engine::Text& label) {
    const auto rt = label.GetComponent<engine::RectTransform>();
    const float units = rt->GetRect().w;
    const float pixelsPerUnit = rt->ScreenRect().w / units;
    const long textPx = std::lround(label.PreferredWidth() * pixelsPerUnit);
    if (textPx <= 0) return ::testing::AssertionFailure() << "\"" << label.GetText() << "\" not measured";
    const long outlinePx = label.outline ? std::max(1L, std::lround(label.outlineWidth * pixelsPerUnit)) : 0;
    const auto roomPx = static_cast<long>(std::floor(units * pixelsPerUnit));
    if (textPx + 2 * outlinePx <= roomPx) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << label.GetText() << "\" is " << textPx << " + 2 x " << outlinePx
                                         << " px wide in a " << roomPx << " px rectangle";
}

class TargetPillFit : public HudTextFit, public ::testing::WithParamInterface<Shape> {};

TEST_P(TargetPillFit, HoldsSixDigitTargetsWithTheirSeparatorAtTheNumbersOwnSize) {
    // The last level of the table, continued.
    app::HeadlessRunner runner(Options(
        GetParam(),
        R"({"userData": "{\"guideStep\":2,\"gameLevel\":200,\"state\":1,\"lastSignInTime\":134426664000000000}"})",
        "en"));
    runner.Execute(app::WaitFrames{30});
    runner.Execute(app::TapButton{"OnClickBtnContinue"});
    runner.Execute(app::WaitSeconds{6});
    const auto hud = UIPanelInGame::Instance();
    ASSERT_TRUE(hud);
    const auto pillLabel = hud->numCurPassInfoTarget;
    ASSERT_TRUE(pillLabel);
    EXPECT_EQ(pillLabel->GetText(), NumberText(GameScore::Instance()->TargetScore()));

    // The top bar's pill: its parts inside it and apart, the pill clear of its neighbours.
    const auto pill = pillLabel->GetNode()->Parent();
    const engine::Rect pillRect = ScreenOf(pill);
    const engine::Rect numberRect = ScreenOf(pillLabel->GetNode());
    const engine::Rect captionRect = ScreenOf(pill->Find("txt_target"));
    for (const engine::Rect& part : {numberRect, captionRect}) {
        EXPECT_GE(part.x, pillRect.x);
        EXPECT_LE(part.x + part.w, pillRect.x + pillRect.w);
    }
    EXPECT_FALSE(numberRect.Overlaps(captionRect)) << "the number clear of the word Target";
    const auto top = hud->GetNode();
    for (const char* neighbour : {"CurPassInfo/LevelPill", "PauseBtn", "StarPill"})
        EXPECT_FALSE(pillRect.Overlaps(ScreenOf(top->Find(neighbour)))) << neighbour;

    // The example of the complaint and every target the table holds, in the top bar's pill
    // and in the level's opening banner.
    std::ifstream table(std::filesystem::path(GEMFALL_TEST_ASSETS) / "Config" / "GameLevel.json");
    const engine::Json targets = engine::Json::parse(table);
    ASSERT_FALSE(targets.empty());
    for (const auto& label : {pillLabel, hud->numGameLevelTarget}) {
        SCOPED_TRACE(label->GetNode()->Parent()->Name());
        const float authored = label->FontSize();
        label->SetText(NumberText(225335, LANGUAGE_TYPE::EN));
        EXPECT_EQ(label->GetText(), "225,335");
        EXPECT_TRUE(FitsAtItsOwnSize(*label));
        for (const auto& level : targets.items()) {
            label->SetText(NumberText(level.value().get<int>()));
            EXPECT_TRUE(FitsAtItsOwnSize(*label)) << "level " << level.key();
        }
        EXPECT_EQ(label->FontSize(), authored);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TargetPillFit, ::testing::Values(Shape{540, 960}, Shape{1080, 2340}, Shape{1536, 2048}),
                         [](const ::testing::TestParamInfo<Shape>& paramInfo) { return ShapeName(paramInfo.param); });

class GuidePromptLayout : public HudTextFit, public ::testing::WithParamInterface<std::tuple<Shape, const char*>> {};

TEST_P(GuidePromptLayout, EveryPromptIsDrawnAtItsPicturesSizeAndCentredInTheBox) {
    const auto& [shape, lang] = GetParam();
    // A new player: the first lesson opens the prompt box.
    app::HeadlessRunner runner(Options(shape, R"({"userData": "{\"lastSignInTime\":134426664000000000}"})", lang));
    runner.Execute(app::WaitFrames{30});
    runner.Execute(app::TapButton{"OnClickBtnStart"});
    runner.Execute(app::WaitSeconds{2});
    const auto hud = UIPanelInGame::Instance();
    ASSERT_TRUE(hud);
    ASSERT_EQ(hud->guideNodeArr.size(), 12u);
    const auto boxRt = hud->guidePromptNode->GetComponent<engine::RectTransform>();
    // Canvas units to pixels, and the box's rim, which the centring may be off by at most.
    const float pixelsPerUnit = boxRt->ScreenRect().h / boxRt->GetRect().h;
    const float rim = 8 * pixelsPerUnit;

    for (const auto& entry : hud->guideNodeArr) {
        SCOPED_TRACE(entry.node->Name());
        hud->ShowGuidePrompt(entry.name);
        runner.Execute(app::WaitFrames{1});
        ASSERT_TRUE(entry.node->ActiveInHierarchy());
        const auto image = entry.node->GetComponent<engine::Image>();
        ASSERT_TRUE(image->ActiveSprite());

        // One scale for every prompt and language: the node is its picture's own size, so a
        // longer text wraps rather than shrinking its glyphs.
        const engine::Vec2 own = image->PreferredSize();
        const engine::Rect local = entry.node->GetComponent<engine::RectTransform>()->GetRect();
        EXPECT_NEAR(local.w, own.x, 0.5f);
        EXPECT_NEAR(local.h, own.y, 0.5f);

        const engine::Rect box = ScreenOf(hud->guidePromptNode);
        const engine::Rect prompt = ScreenOf(entry.node);
        EXPECT_GE(prompt.x, box.x + rim * 0.5f);
        EXPECT_LE(prompt.x + prompt.w, box.x + box.w - rim * 0.5f);
        EXPECT_NEAR(prompt.x + prompt.w / 2, box.x + box.w / 2, 1.0f) << "centred across";
        const float centreY = prompt.y + prompt.h / 2;
        if (hud->guideClickSpr->ActiveInHierarchy()) {
            // Centred in what the "tap to continue" marker under it leaves of the box.
            const engine::Rect marker = ScreenOf(hud->guideClickSpr);
            EXPECT_LE(prompt.y + prompt.h, marker.y) << "above the marker";
            EXPECT_GE(prompt.y, box.y);
            EXPECT_LE(marker.y + marker.h, box.y + box.h);
            EXPECT_NEAR(marker.x + marker.w / 2, box.x + box.w / 2, 1.0f);
            EXPECT_NEAR(centreY, (box.y + marker.y) / 2, rim);
        } else {
            EXPECT_NEAR(centreY, box.y + box.h / 2, 1.0f) << "centred in the box";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShapesAndLanguages, GuidePromptLayout,
    ::testing::Combine(::testing::Values(Shape{540, 960}, Shape{1080, 2340}, Shape{1536, 2048}),
                       ::testing::Values("en", "cn", "ft")),
    [](const ::testing::TestParamInfo<std::tuple<Shape, const char*>>& paramInfo) {
        return ShapeName(std::get<0>(paramInfo.param)) + "_" + std::get<1>(paramInfo.param);
    });

}  // namespace
}  // namespace gemfall::test
