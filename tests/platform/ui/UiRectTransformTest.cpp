/*
 * Checks how a RectTransform turns anchors, pivot, size and offset into a rectangle, and how that
 * rectangle reaches the node, the screen and size listeners. Tests of plain geometry build bare
 * nodes and read the results straight after setting the fields. The others use a UiScene, where
 * the canvas scale counts or where a run frame carries a change on: a parent's resize to a
 * stretched child, or a moved node back into anchoredPosition.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UiTestSupport.h"

using namespace engine;
using ui_test::UiScene;

namespace {

// Compares within a thousandth, since the sides come from float arithmetic.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
    EXPECT_NEAR(got.h, want.h, 1e-3f) << what;
}

struct RectCase {
    std::string name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect inParent;  // in the parent's space, worked out by hand
};

}  // namespace

// The parent is 400 x 200 with its pivot in the middle, so its own rectangle
// runs from (-200, -100) to (200, 100).
TEST(UiRectTransform, RectangleInParentFollowsAnchorsPivotAndOffsets) {
    const std::vector<RectCase> cases = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {-190, -80, 100, 50}},
        {"top-right corner, inset", {1, 1}, {1, 1}, {1, 1}, {50, 30}, {-5, -5}, {145, 65, 50, 30}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {-190, -95, 380, 190}},
        {"stretched across, bottom pivot", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 40}, {0, 10}, {-200, 10, 400, 40}},
        {"off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {80, 40}, {0, 0}, {-20, -30, 80, 40}},
        {"stretched, pivot at a corner, moved",
         {0.25f, 0},
         {0.75f, 1},
         {0, 1},
         {0, -50},
         {30, -10},
         {-70, -60, 200, 150}},
    };
    // The last case by hand: the anchors span 0.5 x 400 = 200 across and the full 200 in height,
    // so the size is 200 x (200 - 50). The pivot (0, 1) picks the top left of that span, (-100,
    // 100); moved by (30, -10) it is (-70, 90), and the rectangle hangs 150 below it, down to y =
    // -60.
    for (const auto& c : cases) {
        auto parent = Node::Create("Parent");
        auto prt = parent->AddComponent<RectTransform>();
        prt->SetSizeDelta({400, 200});
        auto child = Node::Create("Child", parent);
        auto rt = child->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        rt->SetAnchoredPosition(c.anchoredPosition);

        ExpectRect(rt->RectInParent(), c.inParent, c.name);
        const Vec2 size = rt->GetSize();
        EXPECT_NEAR(size.x, c.inParent.w, 1e-3f) << c.name;
        EXPECT_NEAR(size.y, c.inParent.h, 1e-3f) << c.name;
        // A rectangle in its own space is measured from the pivot: for pivot (0.25, 0.75) and size
        // 80 x 40 it starts at (-20, -30).
        ExpectRect(rt->GetRect(), {-c.pivot.x * c.inParent.w, -c.pivot.y * c.inParent.h, c.inParent.w, c.inParent.h},
                   c.name + " (own space)");
        // The node sits at the pivot.
        const Vec3 at = child->LocalPosition();
        EXPECT_NEAR(at.x, c.inParent.x + c.pivot.x * c.inParent.w, 1e-3f) << c.name;
        EXPECT_NEAR(at.y, c.inParent.y + c.pivot.y * c.inParent.h, 1e-3f) << c.name;
    }
}

TEST(UiRectTransform, SetSizeKeepsTheAnchorsAndAdjustsSizeDelta) {
    auto parent = Node::Create("Parent");
    parent->AddComponent<RectTransform>()->SetSizeDelta({400, 200});
    auto rt = Node::Create("Child", parent)->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0.5f, 1};
    rt->SetSize({300, 150});
    EXPECT_EQ(rt->GetSize(), (Vec2{300, 150}));
    // The anchors alone span 0.5 x 400 = 200 by 200, and sizeDelta is what is added to that: 300 -
    // 200 = 100 and 150 - 200 = -50.
    EXPECT_EQ(rt->sizeDelta, (Vec2{100, -50}));
    EXPECT_EQ(rt->anchorMax, (Vec2{0.5f, 1}));
}

// Corners go through the canvas scale, node scales and the screen's y flip.
TEST(UiRectTransform, ScreenCornersAreInPixelsWithYDown) {
    UiScene ui({540, 960});  // 0.5 pixels per canvas unit
    auto holder = ui.Element("Holder", {200, 200}, {100, 100}, nullptr, {0, 0});
    holder->SetLocalScale({2, 2, 1});
    auto box = ui.Element("Box", {100, 50}, {0, 0}, holder, {0, 0});
    const auto corners = box->GetComponent<RectTransform>()->ScreenCorners();
    // The holder's corner is 100 units in from the bottom-left: 50 pixels; the
    // box doubles to 200 x 100 units: 100 x 50 pixels.
    const std::vector<Vec2> want = {{50, 910}, {50, 860}, {150, 860}, {150, 910}};
    // Corners run bottom left, top left, top right, bottom right. With y down, 50 pixels up from
    // the bottom is 960 - 50 = 910, and the 50-pixel height puts the top at 860.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, want[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(corners[i].y, want[i].y, 1e-3f) << "corner " << i;
    }
    ExpectRect(box->GetComponent<RectTransform>()->ScreenRect(), {50, 860, 100, 50}, "bounding rectangle");
}

TEST(UiRectTransform, SizeListenersHearRealChangesOnly) {
    auto parent = Node::Create("Parent");
    auto prt = parent->AddComponent<RectTransform>();
    prt->SetSizeDelta({400, 200});
    auto rt = Node::Create("Child", parent)->AddComponent<RectTransform>();
    rt->SetSizeDelta({10, 10});
    int calls = 0;
    rt->AddSizeListener([&](RectTransform&) { ++calls; });
    const auto v0 = rt->Version();

    rt->SetSizeDelta({10, 10});
    EXPECT_EQ(calls, 0) << "same size";
    rt->SetAnchoredPosition({5, 5});
    EXPECT_EQ(calls, 0) << "a move is not a resize";
    rt->SetSizeDelta({20, 10});
    EXPECT_EQ(calls, 1);
    EXPECT_GT(rt->Version(), v0);
}

// The parent's resize reaches a stretched child when the canvas lays out the
// frame; the child's listener may resize something else in turn.
TEST(UiRectTransform, ParentResizeSignalsStretchedChildDuringTheFrame) {
    UiScene ui;
    auto emitter = ui.Element("Emitter", {300, 100});
    auto inner = ui.Element("Inner", {}, {}, emitter, {0, 0});
    auto innerRt = inner->GetComponent<RectTransform>();
    // Anchors at opposite corners and no size of its own make Inner as large as Emitter, so
    // Emitter's resize is what changes it.
    innerRt->anchorMax = {1, 1};
    auto follower = ui.Element("Follower", {0, 0});
    auto followerRt = follower->GetComponent<RectTransform>();
    // Settles the first layout before the listener is added, so the listener hears only the later
    // resize.
    ui.scene.RunFrame();
    innerRt->AddSizeListener([&](RectTransform& r) { followerRt->SetSizeDelta(r.GetSize() + Vec2{10, 0}); });

    emitter->GetComponent<RectTransform>()->sizeDelta = {500, 120};  // a plain field write
    ui.scene.RunFrame();
    // One frame was enough for the chain: Emitter to 500 x 120, Inner with it, then Follower to
    // 500 + 10 by 120.
    EXPECT_EQ(followerRt->GetSize(), (Vec2{510, 120}));
}

// A position tween on the node (not the RectTransform) moves the element, and
// the move becomes part of anchoredPosition.
TEST(UiRectTransform, NodeMovesMadeElsewhereAreTakenIntoAnchoredPosition) {
    UiScene ui;
    auto node = ui.Element("Item", {50, 50}, {100, 0});
    ui.scene.RunFrame();
    node->SetLocalPosition(node->LocalPosition() + Vec3{0, 40, 0});
    ui.scene.RunFrame();
    const auto rt = node->GetComponent<RectTransform>();
    // The node's move of 40 up is added to the earlier (100, 0) and not lost when the frame is
    // laid out.
    EXPECT_EQ(rt->anchoredPosition, (Vec2{100, 40}));

    rt->SetAnchoredPosition({0, 0});
    ui.scene.RunFrame();
    EXPECT_EQ(node->LocalPosition().XY(), (Vec2{0, 0})) << "an explicit set wins over the node's old place";
}
