// The two tip popups on their shipped prefabs: what each shows, and that each
// removes itself when its own clip ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <fstream>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/util/Json.h"
#include "ui/PanelSteps.h"

namespace gemfall::test {
namespace {

// Adds nothing of its own: the scene, the tip host and its canvas come from MenuFixture.
class TipsTest : public MenuFixture {};

// How long a notice's clip runs, as its file says.
double NoticeClipSeconds() {
    std::ifstream in(std::string(GEMFALL_TEST_ASSETS) + "/Timelines/AdvTimeline.json");
    return engine::Json::parse(in).at("duration").get<double>();
}

TEST_F(TipsTest, EachNoticeShowsOnlyItsPictureAndLeavesAfterItsClip) {
    const std::vector<std::pair<Tips, const char*>> cases = {
        {Tips::ZAN_SHI_WU, "tips_zan_shi_wu"},
        {Tips::STAR_BU_ZU, "tips_star_bu_zu"},
        {Tips::MEI_KAN_WAN, "tips_mei_kan_wan"},
        {Tips::FUHUO_MEI_KAN_WAN, "tips_fuhuo_mei_kan_wan"},
    };
    for (const auto& [tip, picture] : cases) {
        SCOPED_TRACE(picture);
        // The argument is wrapped as a Tips value, not as an int. std::any matches exact types, so
        // a reader has to ask for the type that was put in.
        const auto popup = tips->Open(TipsName::ADV, {std::any(tip)});
        const auto box = popup->Find("Box");
        std::vector<std::string> shown;
        for (size_t i = 0; i < box->ChildCount(); ++i)
            if (box->Child(i)->ActiveSelf()) shown.push_back(box->Child(i)->Name());
        // Comparing the whole list of active children catches a second picture left on as well as
        // a missing one.
        EXPECT_EQ(shown, std::vector<std::string>{picture});
        // Half a second falls inside the clip and the longer run goes past its end, so the popup
        // must go because the clip ended and not straight away.
        scene.RunFor(0.5);
        EXPECT_EQ(tipsCanvas->ChildCount(), 1u) << "still playing";
        scene.RunFor(kLong);
        // The canvas has to be empty again before the next notice, or its count of 1 would include
        // this popup.
        EXPECT_EQ(tipsCanvas->ChildCount(), 0u);
    }
}

TEST_F(TipsTest, OverlappingNoticesEachLeaveWhenTheirOwnClipEnds) {
    const double clip = NoticeClipSeconds();
    ASSERT_GT(clip, 1.5);
    const auto first = tips->Open(TipsName::ADV, {std::any(Tips::ZAN_SHI_WU)});
    scene.RunFor(1.0);
    const auto second = tips->Open(TipsName::ADV, {std::any(Tips::MEI_KAN_WAN)});
    EXPECT_EQ(tipsCanvas->ChildCount(), 2u);
    // Past the first one's end, well before the second one's.
    scene.RunFor(clip - 1.0 + 0.2);
    ASSERT_EQ(tipsCanvas->ChildCount(), 1u);
    EXPECT_EQ(tipsCanvas->Child(0), second);
    scene.RunFor(kLong);
    EXPECT_EQ(tipsCanvas->ChildCount(), 0u);
}

TEST_F(TipsTest, TheRewardListHasOneRowPerAwardInOrderAndLeavesAfterItsClip) {
    // Two equal awards are passed on purpose: they must stay two rows of x20 and not be merged
    // into one of x40.
    const auto popup = tips->Open(TipsName::REWARD,
                                  {std::any(AwardInfo{ITEM_TYPE::STAR, 20}), std::any(AwardInfo{ITEM_TYPE::STAR, 20}),
                                   std::any(AwardInfo{ITEM_TYPE::HAMMER, 1})});
    const auto rows = popup->Find("Box/Rows");
    // An ASSERT, because the loop below takes one child for each expected row.
    ASSERT_EQ(rows->ChildCount(), 3u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"icon_star", "x20"}, {"icon_star", "x20"}, {"icon_hammer", "x1"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto row = rows->Child(i);
        // The rows are copies of a hidden template, so each has to be switched on after copying.
        EXPECT_TRUE(row->ActiveSelf());
        EXPECT_EQ(row->Find("Frame/Icon")->GetComponent<engine::Image>()->Sprite()->name, expected[i].first);
        const auto num = row->Find("Num")->GetComponent<engine::Text>();
        EXPECT_EQ(num->GetText(), expected[i].second);
        // The row fits its icon frame and its count side by side, 5 apart.
        const engine::Vec2 frame = row->Find("Frame")->GetComponent<engine::RectTransform>()->GetSize();
        const engine::Vec2 size = row->GetComponent<engine::RectTransform>()->GetSize();
        EXPECT_FLOAT_EQ(size.x, frame.x + num->PreferredSize().x + 5);
        EXPECT_FLOAT_EQ(size.y, std::max(frame.y, num->PreferredSize().y));
    }
    // Laid out (the canvas does it each frame; this one has none), the three rows stand apart inside the box.
    rows->GetComponent<engine::HorizontalLayoutGroup>()->ArrangeChildren();
    const engine::Rect box = popup->Find("Box")->GetComponent<engine::RectTransform>()->ScreenRect();
    // Starting at the box's left edge makes the first row's check a check against the box. After
    // that each row must begin at or beyond the right edge of the one before, so rows may touch
    // but not overlap.
    float lastRight = box.x;
    for (size_t i = 0; i < rows->ChildCount(); ++i) {
        const engine::Rect r = rows->Child(i)->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_GE(r.x, lastRight) << "row " << i;
        EXPECT_LE(r.x + r.w, box.x + box.w) << "row " << i;
        lastRight = r.x + r.w;
    }
    // Box/Row is the hidden template and Box/Rows the parent of the copies; the template is not
    // among the three children counted above.
    EXPECT_FALSE(popup->Find("Box/Row")->ActiveSelf()) << "the row template stays hidden";
    scene.RunFor(kLong);
    EXPECT_EQ(tipsCanvas->ChildCount(), 0u);
}

TEST_F(TipsTest, ATipOutlivesThePanelThatOpenedIt) {
    scene.RunFrame();
    scene.RunFrame();
    // Opens the reward list the way a panel does, through the shared step and not through the tip
    // host directly.
    panel_steps::ShowRewards({AwardInfo{ITEM_TYPE::STAR, 1}});
    ui->Close(PanelName::MAIN);
    // The tip hangs under the tips canvas and not under the panel, so closing the panel does not
    // take it along. It still has to remove itself when its clip ends.
    EXPECT_EQ(tipsCanvas->ChildCount(), 1u);
    scene.RunFor(kLong);
    EXPECT_EQ(tipsCanvas->ChildCount(), 0u);
}

}  // namespace
}  // namespace gemfall::test
