#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UiTestSupport.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

using namespace engine;
using ui_test::UiScene;

namespace {

Ref<Text> Label(UiScene& ui, const std::string& name, const std::string& text, const Ref<Node>& parent = nullptr) {
    auto label = ui.Element(name, {10, 10}, {}, parent)->AddComponent<Text>();
    label->font = ui_test::kTestFont;
    label->fontSize = 40;
    label->text = text;
    return label;
}

struct RowCase {
    std::string name;
    TextAnchor alignment;
    std::vector<float> lefts, bottoms;  // each child's rectangle in the row's space, worked out by hand
};

}  // namespace

// A 400 x 100 row (pivot centred: it spans -200..200 x -50..50), padding
// left 5, right 7, top 3, bottom 4, spacing 10, children 100x40, 50x60, 80x20.
TEST(UiHorizontalLayout, ChildrenLineUpByAlignmentPaddingAndSpacing) {
    const std::vector<RowCase> cases = {
        {"upper left", TextAnchor::UpperLeft, {-195, -85, -25}, {7, -13, 27}},
        // 138 units to spare across, 93 - h down.
        {"middle centre", TextAnchor::MiddleCenter, {-126, -16, 44}, {-19.5f, -29.5f, -9.5f}},
        {"lower right", TextAnchor::LowerRight, {-57, 53, 113}, {-46, -46, -46}},
    };
    const std::vector<Vec2> sizes = {{100, 40}, {50, 60}, {80, 20}};
    for (const auto& c : cases) {
        UiScene ui;
        auto row = ui.Element("Row", {400, 100});
        auto group = row->AddComponent<HorizontalLayoutGroup>();
        group->padding = {5, 7, 3, 4};
        group->spacing = 10;
        group->childAlignment = c.alignment;
        std::vector<Ref<RectTransform>> children;
        for (size_t i = 0; i < sizes.size(); ++i) {
            // Anchors and pivots all different: the group must not care.
            const auto index = static_cast<float>(i);
            auto child =
                ui.Element("C" + std::to_string(i), sizes[i], {33, 44}, row, {0.3f * index, 0.9f - 0.4f * index});
            children.push_back(child->GetComponent<RectTransform>());
        }
        auto skipped = ui.Element("Hidden", {500, 500}, {}, row);
        skipped->SetActive(false);

        RebuildLayout(*row);
        for (size_t i = 0; i < children.size(); ++i) {
            const Rect r = children[i]->RectInParent();
            EXPECT_NEAR(r.x, c.lefts[i], 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(r.y, c.bottoms[i], 1e-3f) << c.name << " child " << i;
            EXPECT_EQ(children[i]->GetSize(), sizes[i]) << c.name << " child " << i;
        }
        const Vec2 preferred = group->PreferredSize();
        EXPECT_NEAR(preferred.x, 5 + 230 + 20 + 7, 1e-3f) << c.name;
        EXPECT_NEAR(preferred.y, 3 + 60 + 4, 1e-3f) << c.name;
    }
}

TEST(UiText, PreferredSizeGrowsWithTheText) {
    UiScene ui;
    auto label = Label(ui, "Label", "");
    EXPECT_EQ(label->PreferredSize(), (Vec2{0, 0}));
    label->text = "8";
    const Vec2 one = label->PreferredSize();
    label->text = "8888";
    const Vec2 four = label->PreferredSize();
    label->text = "8888\n8888";
    const Vec2 twoLines = label->PreferredSize();
    EXPECT_GT(one.x, 0);
    EXPECT_NEAR(four.x, 4 * one.x, one.x * 0.5f);
    EXPECT_FLOAT_EQ(twoLines.x, four.x);
    EXPECT_GT(twoLines.y, 1.8f * four.y);
    label->fontSize = 80;
    EXPECT_NEAR(label->PreferredSize().x, 2 * twoLines.x, twoLines.x * 0.1f);

    // Canvas units, whatever the screen: a half-size screen gives about the same size.
    Screen::SetSize(540, 960);
    label->fontSize = 40;
    EXPECT_NEAR(label->PreferredSize().x, four.x, four.x * 0.1f);

    label->font = "";  // the bundled font, or the system one
    EXPECT_GT(label->PreferredSize().x, 0);
}

// A reward row: an icon and a count label, fitted to them both; sizes are
// right as soon as the layout is rebuilt, without waiting for a frame.
TEST(UiContentSizeFitter, RowFitsItsChildrenAndLabelsFitTheirText) {
    UiScene ui;
    auto row = ui.Element("Row", {0, 0});
    auto group = row->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 5;
    group->padding = {10, 10, 0, 0};
    auto rowFit = row->AddComponent<ContentSizeFitter>();
    rowFit->horizontalFit = rowFit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    ui.Element("Icon", {60, 60}, {}, row)->AddComponent<Image>();
    auto count = Label(ui, "Count", "x1", row);
    auto countFit = count->GetNode()->AddComponent<ContentSizeFitter>();
    countFit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;

    RebuildLayout(*row);
    const auto rowRt = row->GetComponent<RectTransform>();
    const float narrow = rowRt->GetSize().x;
    EXPECT_NEAR(narrow, 10 + 60 + 5 + count->PreferredWidth() + 10, 1e-3f);
    EXPECT_NEAR(rowRt->GetSize().y, 60, 1e-3f) << "the taller child sets the height";
    EXPECT_NEAR(count->GetComponent<RectTransform>()->GetSize().y, 10, 1e-3f) << "only the asked axis is fitted";

    count->text = "x1000";
    RebuildLayout(*row);
    EXPECT_GT(rowRt->GetSize().x, narrow + 40);
    const Rect label = count->GetComponent<RectTransform>()->RectInParent();
    const Rect own = rowRt->GetRect();
    EXPECT_NEAR(label.x + label.w, own.x + own.w - 10, 1e-3f) << "the label ends at the right padding";

    // The canvas does the same every frame by itself.
    count->text = "x1";
    ui.scene.RunFrame();
    EXPECT_NEAR(rowRt->GetSize().x, narrow, 1e-3f);
}
