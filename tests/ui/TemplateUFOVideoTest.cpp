// The floating video offer on its shipped prefab: the countdown's label, the
// offer it draws, its path counted in frames between the HUD's edges, and
// its end when the time is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/time/Clock.h"
#include "platform/ui/RectTransform.h"
#include "ui/HudBand.h"
#include "ui/widgets/TemplateUFOVideo.h"

namespace gemfall::test {
namespace {

// The label drops the fraction of a second instead of rounding: 119.4 counts as 119 seconds, one
// minute and 59, so it reads 01:59 and not 02:00. For the same reason 0.5 already reads 00:00
// while time is still left.
TEST(TemplateUFOVideoRules, TheCountdownReadsMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* label;
    };
    for (const Case c :
         {Case{120, "02:00"}, Case{119.4f, "01:59"}, Case{60, "01:00"}, Case{9.9f, "00:09"}, Case{0.5f, "00:00"}})
        EXPECT_EQ(TemplateUFOVideo::TimeLabel(c.seconds), c.label) << c.seconds;
}

TEST(TemplateUFOVideoRules, TheOfferIsTwoDifferentItemsAndNeverStars) {
    std::set<ITEM_TYPE> seen;
    // The draw is random and one offer can hold just two of the three items, so many draws are
    // needed before the set below can be expected to fill.
    for (int i = 0; i < 200; ++i) {
        const auto offer = TemplateUFOVideo::DrawOffer();
        // An ASSERT, because the lines below index both entries and must not run on a shorter
        // offer.
        ASSERT_EQ(offer.size(), 2u);
        EXPECT_NE(offer[0].type, offer[1].type);
        for (const auto& item : offer) {
            EXPECT_NE(item.type, ITEM_TYPE::STAR);
            EXPECT_EQ(item.num, 1);
            seen.insert(item.type);
        }
    }
    EXPECT_EQ(seen.size(), 3u) << "each of the three items is offered sometimes";
}

class TemplateUFOVideoTest : public ::testing::Test {
protected:
    TemplateUFOVideoTest() {
        engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
        // A fixed step makes the frame count stand for time: 60 frames are one second, whatever
        // the speed of the machine.
        static_cast<engine::ManualClock&>(scene.Clock()).SetStep(1.0 / 60);
        const auto parent = engine::Node::Create("VideoShowNode", scene.Root());
        parent->AddComponent<engine::RectTransform>();
        node = engine::Instantiate(engine::Prefab::Load("Prefabs/Widgets/UFOVideo"), parent);
        ufo = node->GetComponent<TemplateUFOVideo>();
        rect = node->GetComponent<engine::RectTransform>();
        scene.RunFrame();  // its first frame: placed at the left end of its track
    }
    // Declared first, so it is built before the handles below and destroyed after them.
    engine::Scene scene{std::make_unique<engine::ManualClock>()};
    engine::Ref<engine::Node> node;
    engine::Ref<TemplateUFOVideo> ufo;
    engine::Ref<engine::RectTransform> rect;
};

TEST_F(TemplateUFOVideoTest, ItDriftsOneUnitAndOneDegreeAFrameAndTurnsAtTheEdges) {
    const float w = rect->GetSize().x;
    // No HUD: the design width; the height is its parent's, the lane the HUD keeps for it.
    EXPECT_FLOAT_EQ(ufo->startPos.x, w / 2 - 540);
    EXPECT_FLOAT_EQ(ufo->startPos.y, 0);
    EXPECT_EQ(ufo->timeText->GetText(), "02:00");
    EXPECT_EQ(ufo->itemInfoArr[0].text->GetText(), "x1");

    for (int i = 0; i < 90; ++i) scene.RunFrame();
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, w / 2 - 540 + 90);
    const auto swing = static_cast<float>(ufo->moveHeightLimit);
    EXPECT_NEAR(rect->AnchoredPosition().y, ufo->startPos.y + swing, 1e-3) << "a quarter of its swing";
    // Its whole bob, timer included, stays inside the lane.
    const auto timer = node->Find("Timer")->GetComponent<engine::RectTransform>();
    const float below = std::max(rect->GetSize().y / 2, timer->GetSize().y / 2 - timer->AnchoredPosition().y);
    EXPECT_LE(rect->GetSize().y / 2 + below + 2 * swing, HudBand::VIDEO_LANE);

    const float right = 540 - w / 2;
    const int toRight = static_cast<int>(right - rect->AnchoredPosition().x);
    for (int i = 0; i < toRight + 1; ++i) scene.RunFrame();
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, right) << "held at the right edge";
    EXPECT_EQ(ufo->dir, -1);
    scene.RunFrame();
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, right - 1) << "and back";
}

TEST_F(TemplateUFOVideoTest, ItDisappearsOnTheFrameItsTwoMinutesRunOut) {
    int frames = 0;
    std::string lastLabel;
    // The handle turns false once the node is destroyed. The limit of 8000 ends the loop if that
    // never happens.
    while (node && frames < 8000) {
        // Read before the frame runs, since the text is gone after the frame that destroys the
        // widget.
        lastLabel = ufo->timeText->GetText();
        scene.RunFrame();
        ++frames;
    }
    EXPECT_FALSE(node) << "destroyed";
    // 120 s at 60 frames a second, give or take the rounding of a frame's length.
    EXPECT_NEAR(frames, 7200, 2);
    EXPECT_EQ(lastLabel, "00:00") << "the last second reads 00:00";
}

}  // namespace
}  // namespace gemfall::test
