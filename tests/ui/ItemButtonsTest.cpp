// The item buttons and the colour picker on their shipped prefabs, over the
// shipped game node: what a click buys, starts, toggles and cancels, what the
// badges show, where the picker stands and how it moves, closes and comes
// back, and the item box's lock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlayUiFixture.h"
#include "board/BoardTestSupport.h"
#include "board/Game.h"
#include "piece/Bubble.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/timeline/Director.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "play/ColorPicker.h"
#include "play/GameItem.h"
#include "services/GameUtils.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"
#include "support/ScratchEnvironment.h"
#include "ui/ItemInGame.h"
#include "ui/TipsAdv.h"
#include "ui/TipsRoot.h"
#include "ui/UIPanelColorSelect.h"
#include "ui/UIPanelInGame.h"
#include "ui/UIRoot.h"

namespace gemfall::test {
namespace {

// Clicks the real buttons of the play HUD and follows each click into the user record, the item
// state and the picker. A brush or hammer click starts a wait; for a brush, a tap on a piece then
// opens the colour picker, and choosing a colour spends the brush. A refresh has no wait and is
// used at once. Recolours and exit clips take scene time, so their results are read after RunFor,
// while purchases, waits and cancels are read right after the call.
constexpr double kSettle = 3.0;  // longer than any clip, fall or recolour

class ItemButtonsTest : public PlayUiFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only leaves that function, so it is checked here
        // before the board is built on top of it.
        ASSERT_NO_FATAL_FAILURE(PlayUiFixture::SetUp());
        // The last string is row y = 0 and the first is the top row: (0, 0) is red, (2, 0) is
        // purple and (4, 2) is orange. The tests below depend on these colours.
        Board({"BBGGOOPPRR", "BBGGOOPPRR", "RRPPOOGGBB"});
    }

    engine::Ref<engine::Node> Button(ITEM_TYPE type) const {
        switch (type) {
            case ITEM_TYPE::BRUSH:
                return hud->itemBrush;
            case ITEM_TYPE::HAMMER:
                return hud->itemHammer;
            default:
                // Any type other than brush and hammer falls through to the refresh button.
                return hud->itemRefresh;
        }
    }
    engine::Ref<ItemInGame> Control(ITEM_TYPE type) const { return Button(type)->GetComponent<ItemInGame>(); }
    // The fatal assertion returns from this helper alone. The calling test carries on, with the
    // failure recorded and the click not made.
    void Click(ITEM_TYPE type) const {
        const auto button = Button(type)->GetComponent<engine::Button>();
        ASSERT_TRUE(button->IsInteractable());
        button->Click();
    }
    // Reads the badge as a player sees it: the owned count if its node is active, otherwise the
    // price in stars.
    static std::string Shown(const engine::Ref<ItemInGame>& control) {
        if (control->haveItemNum->ActiveSelf())
            return control->haveItemNum->Find("Num")->GetComponent<engine::Text>()->GetText();
        if (control->starSpr->ActiveSelf()) return "price " + control->starNum->GetComponent<engine::Text>()->GetText();
        return "nothing";
    }
    bool Waits(ITEM_TYPE type) const {
        const auto director = Button(type)->GetComponent<engine::Director>();
        // The button's clip runs for as long as its item waits for a target, so a valid run serves
        // as the sign of a wait.
        return director->HasValidRun();
    }
    // Children of the tips canvas without a TipsAdv are left out. The pointers do not own the
    // tips, so use them before running more frames.
    std::vector<TipsAdv*> OpenTips() const {
        std::vector<TipsAdv*> out;
        for (const auto& child : tipsCanvas->Children())
            if (const auto tip = child->GetComponent<TipsAdv>()) out.push_back(tip.Get());
        return out;
    }
    // Looks the instance up on each call, so the result turns empty once the picker is gone.
    engine::Ref<UIPanelColorSelect> Picker() const { return UIPanelColorSelect::Instance(); }
    engine::Ref<engine::RectTransform> Row() const {
        // Needs an open picker, as neither step checks for one.
        return Picker()->contentNode->GetComponent<engine::RectTransform>();
    }
    // Hands the slot straight to the item logic, without going through touch input.
    void PickSlot(int x, int y) { item->TakeTap(game->GetSlotByCoord({x, y})); }
};

// The record before the click and after it. `waits` says whether the click leaves a brush or
// hammer waiting for a target.
struct BuyCase {
    const char* name;
    ITEM_TYPE type;
    int stars, owned;
    int starsAfter, ownedAfter;
    bool starTip;
    bool waits;
};

class ItemBuyTest : public ItemButtonsTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(ItemBuyTest, AClickBuysOnlyWhenNoneIsOwnedAndOnlyWithEnoughStars) {
    const BuyCase& c = GetParam();
    UserData& record = UserData::Instance();
    record.SetStarNum(c.stars);
    // The other two items are set to zero, so the count read back can only belong to the type
    // under test.
    record.SetBrushNum(c.type == ITEM_TYPE::BRUSH ? c.owned : 0);
    record.SetHammerNum(c.type == ITEM_TYPE::HAMMER ? c.owned : 0);
    record.SetRefreshNum(c.type == ITEM_TYPE::REFRESH ? c.owned : 0);
    const auto savesBefore = JsonUtil::Instance().UserSaveCount();
    Click(c.type);
    const int owned = c.type == ITEM_TYPE::BRUSH    ? record.BrushNum()
                      : c.type == ITEM_TYPE::HAMMER ? record.HammerNum()
                                                    : record.RefreshNum();
    EXPECT_EQ(record.StarNum(), c.starsAfter);
    EXPECT_EQ(owned, c.ownedAfter);
    const auto shownTips = OpenTips();
    // Fatal on a mismatch, because the branch below indexes the first tip.
    ASSERT_EQ(shownTips.size(), c.starTip ? 1u : 0u);
    if (c.starTip) {
        const auto& pictures = shownTips[0]->tipsSprArr;
        EXPECT_TRUE(pictures.at(ToInt(Tips::STAR_BU_ZU))->ActiveSelf()) << "the star-shortage notice";
        // The save counter catches a write that the star and item counts would not show.
        EXPECT_EQ(JsonUtil::Instance().UserSaveCount(), savesBefore) << "nothing bought, nothing saved";
    }
    // Covers both items at once; for the refresh it must be false.
    EXPECT_EQ(item->IsUsingItemBrush() || item->IsUsingItemHammer(), c.waits);
    if (c.type != ITEM_TYPE::REFRESH) {
        EXPECT_EQ(Waits(c.type), c.waits) << "the button's clip follows the wait";
    }
}

INSTANTIATE_TEST_SUITE_P(Items, ItemBuyTest,
                         ::testing::Values(BuyCase{"BrushWith8Stars", ITEM_TYPE::BRUSH, 8, 0, 0, 1, false, true},
                                           BuyCase{"BrushWith7Stars", ITEM_TYPE::BRUSH, 7, 0, 7, 0, true, false},
                                           BuyCase{"OwnedBrushCostsNothing", ITEM_TYPE::BRUSH, 7, 2, 7, 2, false, true},
                                           BuyCase{"HammerWith8Stars", ITEM_TYPE::HAMMER, 8, 0, 0, 1, false, true},
                                           BuyCase{"HammerWith7Stars", ITEM_TYPE::HAMMER, 7, 0, 7, 0, true, false},
                                           // The refresh is used at once: the bought one is gone again.
                                           BuyCase{"RefreshWith8Stars", ITEM_TYPE::REFRESH, 8, 0, 0, 0, false, false},
                                           BuyCase{"RefreshWith7Stars", ITEM_TYPE::REFRESH, 7, 0, 7, 0, true, false}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(ItemButtonsTest, TheBadgeShowsTheCountThenThePriceOnceTheLastIsUsed) {
    UserData::Instance().SetStarNum(8);
    UserData::Instance().SetBrushNum(0);
    // Brings the badge in line with the count set just above before the price is read.
    Control(ITEM_TYPE::BRUSH)->ShowItemInfo(0);
    EXPECT_EQ(Shown(Control(ITEM_TYPE::BRUSH)), "price 8");
    Click(ITEM_TYPE::BRUSH);
    EXPECT_EQ(Shown(Control(ITEM_TYPE::BRUSH)), "1") << "the purchase's event updated the badge";
    EXPECT_EQ(Shown(Control(ITEM_TYPE::HAMMER)), "1") << "another item's count is left alone";
    PickSlot(0, 0);
    Picker()->OnClickColor(ToInt(BubbleType::GREEN));
    // The recolour has to finish before the spent brush, the new colour and the badge are checked.
    // The purchase used up all 8 stars, but the badge still shows the price.
    scene.RunFor(kSettle);
    EXPECT_EQ(UserData::Instance().BrushNum(), 0);
    EXPECT_EQ(Shown(Control(ITEM_TYPE::BRUSH)), "price 8");
    EXPECT_EQ(PieceAt(0, 0)->GetBubbleType(), BubbleType::GREEN);
    EXPECT_FALSE(Waits(ITEM_TYPE::BRUSH));
    EXPECT_EQ(Control(ITEM_TYPE::BRUSH)->aniSpr->LocalScale().x, 1.0f) << "the clip's pulse is undone";
}

TEST_F(ItemButtonsTest, ASecondClickEndsTheWaitAndTheOtherItemCancelsIt) {
    Click(ITEM_TYPE::BRUSH);
    ASSERT_TRUE(item->IsUsingItemBrush());
    EXPECT_TRUE(hud->tipsBrush->ActiveSelf());
    // The second click on the same button works as a cancel, so the tip and the clip must go along
    // with the wait.
    Click(ITEM_TYPE::BRUSH);
    EXPECT_FALSE(item->IsUsingItemBrush());
    EXPECT_FALSE(hud->tipsBrush->ActiveSelf());
    EXPECT_FALSE(Waits(ITEM_TYPE::BRUSH));

    Click(ITEM_TYPE::BRUSH);
    // Switching items has to end the brush completely before the hammer waits, or a tap could
    // serve two items.
    Click(ITEM_TYPE::HAMMER);
    EXPECT_FALSE(item->IsUsingItemBrush());
    EXPECT_TRUE(item->IsUsingItemHammer());
    EXPECT_TRUE(Waits(ITEM_TYPE::HAMMER));
    EXPECT_FALSE(Waits(ITEM_TYPE::BRUSH));
    EXPECT_TRUE(hud->tipsHammer->ActiveSelf());

    Click(ITEM_TYPE::REFRESH);
    EXPECT_FALSE(item->IsUsingItemHammer()) << "the refresh ends a waiting hammer";
    scene.RunFor(kSettle);
    // A cancelled item is not spent, whereas the refresh took effect and used up its one piece of
    // stock.
    EXPECT_EQ(UserData::Instance().BrushNum(), 1) << "the cancelled brush and hammer are still owned";
    EXPECT_EQ(UserData::Instance().HammerNum(), 1);
    EXPECT_EQ(UserData::Instance().RefreshNum(), 0);
}

TEST_F(ItemButtonsTest, TheBrushButtonDoesNothingOnABoardOfOneColour) {
    // Replaces the mixed board from SetUp. With one colour there is nothing to change a piece
    // into.
    Board({"BBB", "BBB"});
    UserData::Instance().SetBrushNum(0);
    // 20 stars would cover the price of 8, so a lack of stars cannot be the reason for the
    // refusal.
    UserData::Instance().SetStarNum(20);
    Click(ITEM_TYPE::BRUSH);
    EXPECT_FALSE(item->IsUsingItemBrush());
    EXPECT_EQ(UserData::Instance().StarNum(), 20) << "nothing bought for a brush that could change nothing";
}

TEST_F(ItemButtonsTest, TheItemBoxTakesNoPressWhileTheItemsAreLocked) {
    const auto brush = Button(ITEM_TYPE::BRUSH)->GetComponent<engine::Button>();
    EXPECT_TRUE(brush->IsInteractable());
    item->SetIsLockItem(true);
    // The lock reaches the button on a frame, not within SetIsLockItem, so one is run after each
    // change.
    scene.RunFrame();
    EXPECT_FALSE(brush->IsInteractable());
    item->SetIsLockItem(false);
    scene.RunFrame();
    EXPECT_TRUE(brush->IsInteractable());
}

// Slot x of the bottom row; where the row must stand: its right end, left end or centre.
struct PlacementCase {
    const char* name;
    int x;
    // Chooses which of the three position checks applies.
    enum { RIGHT, LEFT, CENTRE } edge;
};

class PickerPlacementTest : public ItemButtonsTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PickerPlacementTest, TheRowStandsAboveThePieceInsideThePanelsMargins) {
    const PlacementCase& c = GetParam();
    Click(ITEM_TYPE::BRUSH);
    PickSlot(c.x, 0);
    ASSERT_TRUE(Picker());
    const auto picker = Picker();
    // The edge checks below use half of this width, as anchored positions are measured from the
    // panel's centre.
    const float W = picker->GetComponent<engine::RectTransform>()->GetSize().x;
    const engine::Vec2 at = Row()->AnchoredPosition();
    const engine::Vec2 size = Row()->GetSize();
    const auto pieceRect = canvas->GetComponent<engine::RectTransform>();
    // Converts the piece's world position to canvas units, so it can be compared with the row's
    // anchored position.
    const engine::Vec2 piece =
        GameUtils::ConvertWorldToCanvasPosition(pieceRect, PieceAt(c.x, 0)->GetNode()->Position());
    EXPECT_FLOAT_EQ(W, 1080.0f);
    // Four other colours and the close button, laid out before the placement read the size.
    EXPECT_GT(size.x, 4 * 112.0f);
    switch (c.edge) {
        case PlacementCase::RIGHT:
            // With the width of 1080 the right end must be at 540 less the margin `board.x`; the
            // left case mirrors this at -540 plus the margin.
            EXPECT_FLOAT_EQ(at.x + size.x / 2, W / 2 - picker->board.x);
            break;
        case PlacementCase::LEFT:
            EXPECT_FLOAT_EQ(at.x - size.x / 2, -W / 2 + picker->board.x);
            break;
        case PlacementCase::CENTRE:
            // Away from the edges no clamping applies, and the row is centred on the piece.
            EXPECT_FLOAT_EQ(at.x, piece.x);
            break;
    }
    // Since `at.y` is the row's centre, taking off half its height puts the lower edge `board.y`
    // plus ROW_LIFT above the piece.
    EXPECT_FLOAT_EQ(at.y, piece.y + size.y / 2 + picker->board.y + UIPanelColorSelect::ROW_LIFT);
}

INSTANTIATE_TEST_SUITE_P(Pieces, PickerPlacementTest,
                         ::testing::Values(PlacementCase{"RightEdge", 9, PlacementCase::RIGHT},
                                           PlacementCase{"LeftEdge", 0, PlacementCase::LEFT},
                                           PlacementCase{"Middle", 5, PlacementCase::CENTRE}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(ItemButtonsTest, TheRowOffersTheOtherColoursAndGlidesToASecondPiece) {
    Click(ITEM_TYPE::BRUSH);
    PickSlot(0, 0);  // red, on a board of all five colours
    const auto& buttons = Picker()->btnNodes;
    std::vector<bool> shown;
    for (const auto& b : buttons) shown.push_back(b->ActiveSelf());
    // The buttons are indexed by colour, and the piece's own colour is hidden: index 4 for this
    // red piece, index 2 for the orange one below.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, false}));
    EXPECT_FALSE(Picker()->handNode->ActiveSelf()) << "the tutorial's hand is not shown in play";

    const engine::Vec2 first = Row()->AnchoredPosition();
    PickSlot(4, 2);  // orange, further right and higher
    // Read before any frame runs, so a jump made inside PickSlot would show up here.
    EXPECT_EQ(Row()->AnchoredPosition(), first) << "a retarget glides, it does not jump";
    std::vector<bool> now;
    for (const auto& b : buttons) now.push_back(b->ActiveSelf());
    EXPECT_EQ(now, (std::vector<bool>{true, true, false, true, true}));
    // Long enough to see the row move toward the new piece; the checks ask for the direction and
    // not for the final place.
    scene.RunFor(0.2);
    EXPECT_GT(Row()->AnchoredPosition().x, first.x);
    EXPECT_GT(Row()->AnchoredPosition().y, first.y);
    // The selection must follow the second tap, or the colour would go to the first piece.
    EXPECT_EQ(item->ItemBrushSelectSlot().get(), game->GetSlotByCoord({4, 2}).get());
    EXPECT_EQ(PieceAt(0, 0)->State(), BubbleState::NORMAL) << "the first piece stopped waiting";
}

TEST_F(ItemButtonsTest, TheCloseButtonCancelsTheBrushAndThePickerLeavesAfterItsClip) {
    Click(ITEM_TYPE::BRUSH);
    PickSlot(3, 1);
    ASSERT_TRUE(Picker());
    Picker()->OnClickClose();
    // The wait ends at once, while the picker itself lives on until its exit clip is over.
    EXPECT_FALSE(item->IsUsingItemBrush());
    EXPECT_TRUE(Picker()) << "its exit clip plays first";
    EXPECT_TRUE(Picker()->IsClosing());
    scene.RunFor(1.0);
    EXPECT_FALSE(Picker());
    // The interface the game logic uses must be cleared as well as the panel's own instance.
    EXPECT_EQ(ColorPicker::Current(), nullptr);
    EXPECT_EQ(UserData::Instance().BrushNum(), 1);
    EXPECT_EQ(PieceAt(3, 1)->State(), BubbleState::NORMAL);
}

TEST_F(ItemButtonsTest, ABrushRestartedWhileThePickerClosesKeepsThePicker) {
    Click(ITEM_TYPE::BRUSH);
    PickSlot(3, 1);
    Picker()->OnClickClose();
    Click(ITEM_TYPE::BRUSH);
    // This pick arrives before the exit clip has run, so the closing picker is taken back into
    // use.
    PickSlot(6, 1);
    ASSERT_TRUE(Picker());
    EXPECT_FALSE(Picker()->IsClosing());
    // The same second that was enough for the picker to leave in the test above, so a close still
    // pending would remove it now.
    scene.RunFor(1.0);
    ASSERT_TRUE(Picker()) << "the old close did not take the new brush's picker";
    Picker()->OnClickColor(ToInt(BubbleType::BLUE));
    scene.RunFor(kSettle);
    // (6, 1) started out purple, so blue proves that the reused picker still passes its choice on.
    EXPECT_EQ(PieceAt(6, 1)->GetBubbleType(), BubbleType::BLUE);
    EXPECT_FALSE(Picker());
}

TEST_F(ItemButtonsTest, AColourButtonWithoutAWaitingBrushOrOutOfRangeChangesNothing) {
    Click(ITEM_TYPE::BRUSH);
    PickSlot(2, 0);
    // Kept in a local Ref, so the click after the cancel goes to the same picker.
    const auto picker = Picker();
    // Both numbers lie outside the five colour buttons, one on each side.
    picker->OnClickColor(7);
    picker->OnClickColor(-1);
    EXPECT_TRUE(item->IsUsingItemBrush()) << "no colour of that number: still waiting";
    item->CancelItemBrush();
    // The colour is valid this time, but the brush was cancelled first, so the piece keeps its
    // purple and the brush is not spent.
    picker->OnClickColor(ToInt(BubbleType::BLUE));
    scene.RunFor(kSettle);
    EXPECT_EQ(PieceAt(2, 0)->GetBubbleType(), BubbleType::PURPLE);
    EXPECT_EQ(UserData::Instance().BrushNum(), 1);
}

}  // namespace
}  // namespace gemfall::test
