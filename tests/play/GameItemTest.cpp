// The item flows on the shipped game node: when an item may start, what the
// brush offers and how it follows a second tap, what the refresh keeps, what
// the hammer leaves (a merged board, or the level's end), and that a cancel
// consumes and saves nothing. The picker is a stand-in that records what it
// is offered; the store is a scratch one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardTestSupport.h"
#include "board/Game.h"
#include "board/GameEliminate.h"
#include "board/GameInput.h"
#include "board/GameScore.h"
#include "piece/Bubble.h"
#include "platform/content/Instantiate.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/KeyValueStore.h"
#include "play/ColorPicker.h"
#include "play/GameItem.h"
#include "play/GameLogic.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"
#include "support/RecordingHud.h"
#include "support/RecordingPanelHost.h"
#include "support/ScratchEnvironment.h"

namespace gemfall::test {
namespace {

constexpr double kSettle = 3.0;  // longer than any clip, fall or slide of the shipped board

// Takes the picker's place by registering itself for as long as it lives. Offer overwrites the
// previous offer, so the fields describe the latest one, and Close changes only the open flag,
// leaving the colours readable afterwards.
class RecordingPicker final : public ColorPicker {
public:
    RecordingPicker() { Register(); }
    ~RecordingPicker() { Unregister(); }
    void Offer(const std::vector<BubbleType>& c, engine::Vec3 at) override {
        colours = c;
        position = at;
        open = true;
    }
    void Close() override { open = false; }
    std::vector<BubbleType> colours;
    engine::Vec3 position{};
    bool open = false;
};

// Loads the real game prefab into the test scene over a scratch data directory and store. The
// recording HUD, panel host and picker are members, so they exist before SetUp instantiates the
// prefab and outlive TearDown. Tests lay a board, start an item flow, feed it slots or colours,
// and advance the scene's time to let clips and falls finish.
class GameItemTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The data directory, the default store and the user record are process-wide, so they are
        // replaced before the game node is created and put back in TearDown. Otherwise a test
        // could read or change another's progress and item counts.
        engine::SetDataDir(dir.Path());
        engine::KeyValueStore::SetDefault(std::make_shared<engine::KeyValueStore>(dir.Path() / "prefs.json"));
        UserData::SetInstance(nullptr);
        JsonUtil::Instance().Load(DATA::GAME_LEVEL);
        gameNode = engine::Instantiate(engine::Prefab::Load("Prefabs/Game"), scene.Root());
        bubbleRoot = gameNode->Find("BubbleRoot");
        game = gameNode->GetComponent<Game>();
        item = gameNode->GetComponent<GameItem>();
        score = gameNode->GetComponent<GameScore>();
        scene.RunFrame();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the item component without checking it.
        ASSERT_TRUE(item);
    }
    void TearDown() override {
        engine::KeyValueStore::SetDefault(nullptr);
        engine::SetDataDir({});
        UserData::SetInstance(nullptr);
    }

    // Lays rows (top first, as read) and shows every piece, as the enter sweep leaves them.
    void Board(const std::vector<std::string>& topFirst) {
        Lay(topFirst);
        for (const auto& slot : game->Slots())
            if (const auto node = slot->GetBubble()) node->SetActive(true);
    }
    // Draws the board as text, top row first, in the same form the tests lay it, with a dot for an
    // empty slot. The letter is picked by the colour's numeric value, so "BGOPR" must keep the
    // order of the enum.
    std::string Rows() const {
        std::string out;
        for (int y = game->yCount - 1; y >= 0; --y) {
            for (int x = 0; x < game->xCount; ++x) {
                const auto piece = game->GetSlotByCoord({x, y})->GetPiece();
                out += piece ? "BGOPR"[ToInt(piece->GetBubbleType())] : '.';
            }
            out += '\n';
        }
        return out;
    }
    // The bottom `n` rows, top first.
    std::string Bottom(int n) const {
        // A row is ten letters and a newline, 11 characters, so Bottom(2) returns the last 22.
        // This relies on the board being ten wide and on n not exceeding its height.
        const std::string all = Rows();
        return all.substr(all.size() - static_cast<size_t>(n) * 11);
    }
    // A multiset ignores positions but keeps counts, so two boards compare equal exactly when one
    // is a rearrangement of the other's colours.
    std::multiset<BubbleType> Colours() const {
        std::multiset<BubbleType> out;
        for (const auto& slot : game->Slots())
            if (const auto piece = slot->GetPiece()) out.insert(piece->GetBubbleType());
        return out;
    }
    // The count is cumulative, so tests take it beforehand and compare the difference.
    std::uint64_t Saves() const { return JsonUtil::Instance().UserSaveCount(); }

    testing_support::ScratchDir dir;
    RecordingHud hud;
    RecordingPanelHost panels;
    RecordingPicker picker;
    engine::Ref<GameItem> item;
    engine::Ref<GameScore> score;
};

// The bottom rows of a 10 x 10 board, the rest empty.
std::vector<std::string> BottomRows(std::vector<std::string> rows) {
    // Two rows get eight empty ones above them, and the last row given becomes y = 0. At most ten
    // rows may be passed, since the subtraction is unsigned.
    std::vector<std::string> all(10 - rows.size(), "..........");
    all.insert(all.end(), rows.begin(), rows.end());
    return all;
}

TEST_F(GameItemTest, AnItemStartsOnlyWhileNoPieceIsBusyAndItemsAreUnlocked) {
    struct Case {
        const char* name;
        std::function<void(Bubble&)> make;
        bool usable;
    };
    const std::vector<Case> cases = {
        {"resting", [](Bubble&) {}, true},
        {"showing the hint", [](Bubble& p) { p.Hint({}); }, true},
        {"waiting for the brush", [](Bubble& p) { p.WaitBrush(); }, true},
        {"hanging", [](Bubble& p) { p.Hang({}); }, false},
        {"recolouring", [](Bubble& p) { p.Replace(BubbleType::RED, {}); }, false},
        {"bursting", [](Bubble& p) { p.Eliminate(0, {}); }, false},
        {"falling",
         [](Bubble& p) {
             p.Drop({0, -3, 0}, false, {});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The board is laid again for each case, so the state given to one piece does not reach
        // the next.
        Board(BottomRows({"BBG......."}));
        // No frame runs between this call and the check, so the piece is still in the state the
        // case put it in. One busy piece is enough to refuse an item.
        c.make(*PieceAt(0, 0));
        EXPECT_EQ(item->CanUseItem(), c.usable);
    }
    // The pieces are at rest again here, so only the lock can be the reason for the refusal.
    Board(BottomRows({"BBG......."}));
    item->SetIsLockItem(true);
    EXPECT_FALSE(item->CanUseItem()) << "locked";
}

TEST_F(GameItemTest, TheBrushOffersTheOtherColoursFollowsASecondTapAndRecolours) {
    Board(BottomRows({"RG........", "BBOG......"}));
    const int brushes = UserData::Instance().BrushNum();
    // The flow stays unfinished while it waits for a slot and then a colour; detaching it lets the
    // test go on and supply both by calling the item's methods.
    engine::Detach(item->UseItemBrush());
    ASSERT_TRUE(item->IsUsingItemBrush());

    item->OnItemBrushSelectSlot(game->GetSlotByCoord({0, 0}));  // a blue piece
    EXPECT_TRUE(panels.IsOpen(PanelName::COLOR_SELECT));
    // Slots run along each row from the bottom up. Reading B B O G, then R G, and leaving out the
    // target's blue gives orange, green, red.
    EXPECT_EQ(picker.colours, (std::vector<BubbleType>{BubbleType::ORANGE, BubbleType::GREEN, BubbleType::RED}))
        << "the others present, in slot order";
    EXPECT_EQ(PieceAt(0, 0)->State(), BubbleState::WAIT_ITEM_BRUSH);

    item->OnItemBrushSelectSlot(game->GetSlotByCoord({1, 1}));  // the green one above
    EXPECT_EQ(PieceAt(0, 0)->State(), BubbleState::NORMAL) << "the first target rests again";
    EXPECT_EQ(PieceAt(1, 1)->State(), BubbleState::WAIT_ITEM_BRUSH);
    // The offer is rebuilt for the new target: blue is back and green, the new piece's own colour,
    // is gone.
    EXPECT_EQ(picker.colours, (std::vector<BubbleType>{BubbleType::BLUE, BubbleType::ORANGE, BubbleType::RED}));

    const auto saves = Saves();
    item->OnItemBrushSelectType(BubbleType::BLUE);
    // No frame has run since the colour was chosen, so these checks show that the brush is spent
    // and the piece's type changed at once. Only the return to rest and the save wait for the
    // clip.
    EXPECT_FALSE(item->IsUsingItemBrush());
    EXPECT_FALSE(picker.open);
    EXPECT_EQ(UserData::Instance().BrushNum(), brushes - 1);
    EXPECT_EQ(PieceAt(1, 1)->GetBubbleType(), BubbleType::BLUE);
    scene.RunFor(kSettle);
    EXPECT_EQ(PieceAt(1, 1)->State(), BubbleState::NORMAL);
    EXPECT_EQ(Saves(), saves + 1) << "saved once the recolour has played";
    EXPECT_EQ(Bottom(2), "RB........\nBBOG......\n");
}

TEST_F(GameItemTest, ACancelledBrushOrHammerConsumesAndSavesNothing) {
    Board(BottomRows({"BBOG......"}));
    const int brushes = UserData::Instance().BrushNum();
    const int hammers = UserData::Instance().HammerNum();
    const auto saves = Saves();

    engine::Detach(item->UseItemBrush());
    // Cancelling after a slot is chosen is the harder case, because the picker is open and a piece
    // is waiting, and both must be undone.
    item->OnItemBrushSelectSlot(game->GetSlotByCoord({2, 0}));
    ASSERT_TRUE(picker.open);
    item->CancelItemBrush();
    EXPECT_FALSE(item->IsUsingItemBrush());
    EXPECT_FALSE(picker.open);
    EXPECT_EQ(PieceAt(2, 0)->State(), BubbleState::NORMAL);
    item->OnItemBrushSelectType(BubbleType::RED);
    EXPECT_EQ(PieceAt(2, 0)->GetBubbleType(), BubbleType::ORANGE) << "a colour after the cancel changes nothing";

    engine::Detach(item->UseItemHammer());
    ASSERT_TRUE(item->IsUsingItemHammer());
    item->CancelItemHammer();
    // The hammer normally acts as soon as it gets a slot, so a late selection would remove this
    // piece if the cancelled flow were still listening.
    item->OnItemHammerSelectSlot(game->GetSlotByCoord({0, 0}));
    // Time has to pass before the checks below, or a delayed removal or save would go unnoticed.
    scene.RunFor(kSettle);
    EXPECT_TRUE(PieceAt(0, 0)) << "a slot after the cancel hammers nothing";

    EXPECT_EQ(UserData::Instance().BrushNum(), brushes);
    EXPECT_EQ(UserData::Instance().HammerNum(), hammers);
    EXPECT_EQ(Saves(), saves);
}

TEST_F(GameItemTest, TheRefreshSwapsPairsAndKeepsTheColoursOnTheBoard) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"two different pieces swap", BottomRows({"BR........"})},
        {"three: one keeps its colour", BottomRows({"BRG......."})},
        {"a full row", BottomRows({"BRGOPBRGOP"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board(c.rows);
        const auto before = Colours();
        const std::string rowBefore = Bottom(1);
        const int refreshes = UserData::Instance().RefreshNum();
        engine::Detach(item->UseItemRefresh());
        // The colours have already changed places when the flow first yields, so this is checked
        // before any frame runs.
        EXPECT_EQ(Colours(), before);
        EXPECT_EQ(UserData::Instance().RefreshNum(), refreshes - 1);
        // With two pieces there is one possible pair, so the result is exact: BR becomes RB.
        if (before.size() == 2) {
            EXPECT_EQ(Bottom(1), "RB........\n");
        }
        // The three colours differ, so a position matches its old letter only if that piece was
        // left out. One match means one pair swapped: BRG may become RBG, GRB or BGR.
        if (before.size() == 3) {
            int kept = 0;
            for (size_t x = 0; x < 3; ++x) kept += Bottom(1)[x] == rowBefore[x];
            EXPECT_EQ(kept, 1);
        }
        // The recolour clips must end before the next board is laid. The refresh used up is then
        // given back, so the next case has one to spend.
        scene.RunFor(kSettle);
        UserData::Instance().AddRefresh(1);
    }
    Board(BottomRows({"B........."}));
    // The count is read again because the loop has spent and returned refreshes; a lone piece has
    // no partner, so the flow must stop before consuming one.
    const int refreshes = UserData::Instance().RefreshNum();
    engine::Detach(item->UseItemRefresh());
    EXPECT_EQ(UserData::Instance().RefreshNum(), refreshes) << "one piece: nothing to swap, nothing consumed";
}

TEST_F(GameItemTest, TheHammerRemovesOnePieceForNothingAndTheBoardSettles) {
    // The lone red piece is the last of its column: the columns to its right close up.
    Board(BottomRows({"B.G.......", "BRGG......"}));
    // A score other than zero lets the later check catch both an added reward and a reset.
    score->SetScore(100);
    const int hammers = UserData::Instance().HammerNum();
    engine::Detach(item->UseItemHammer());
    item->OnItemHammerSelectSlot(game->GetSlotByCoord({1, 0}));
    EXPECT_EQ(UserData::Instance().HammerNum(), hammers - 1);
    scene.RunFor(kSettle);
    // Removing the red piece empties column 1, so columns 2 and 3 each move one to the left: the
    // stack of two greens lands in column 1 and the single green in column 2.
    EXPECT_EQ(Bottom(2), "BG........\nBGG.......\n");
    EXPECT_EQ(score->Score(), 100) << "the hammered piece scores nothing";
    EXPECT_TRUE(hud.popups.empty());
    // Adjacent greens remain, so the board is still playable and the level's end must not start.
    EXPECT_EQ(std::count(hud.calls.begin(), hud.calls.end(), "ShowRewardScore"), 0) << "a group is left";
}

// The tap input hands the slot to a waiting brush (first) or hammer, and runs no turn of its own.
TEST_F(GameItemTest, ATapGoesToAWaitingItemInsteadOfATurn) {
    const auto input = gameNode->GetComponent<GameInput>();
    Board(BottomRows({"GGGG......", "BBBB......", "RRRR......"}));
    score->SetScore(0);
    // Both items wait at once here, which makes the order in which a tap consults them visible.
    engine::Detach(item->UseItemBrush());
    engine::Detach(item->UseItemHammer());
    engine::Detach(input->TapSlot(game->GetSlotByCoord({0, 1})));
    EXPECT_EQ(item->ItemBrushSelectSlot(), game->GetSlotByCoord({0, 1})) << "the brush is asked first";
    EXPECT_TRUE(item->IsUsingItemHammer());
    // With the brush out of the way, the hammer is the only item waiting and receives the next
    // tap.
    item->CancelItemBrush();

    engine::Detach(input->TapSlot(game->GetSlotByCoord({0, 0})));
    EXPECT_FALSE(item->IsUsingItemHammer());
    scene.RunFor(kSettle);
    // The red piece at (0, 0) goes and the blue and green above it drop one row, while the other
    // three reds stay. A normal turn would have taken the whole row.
    EXPECT_EQ(Bottom(3), ".GGG......\nGBBB......\nBRRR......\n") << "one piece hammered, not its group";
    EXPECT_EQ(score->Score(), 0);

    // The three reds left in the bottom row form a group, so this tap removes them and the columns
    // above fall, leaving full rows of blue and green.
    engine::Detach(input->TapSlot(game->GetSlotByCoord({1, 0})));
    scene.RunFor(kSettle);
    EXPECT_EQ(Bottom(2), "GGGG......\nBBBB......\n") << "with no item waiting, a tap is a turn again";
}

// A refresh or brush may leave no group: the player goes on with an item in hand or stars to buy one, and
// otherwise the level ends, as it would after a last tap.
TEST_F(GameItemTest, ABoardWithNoGroupEndsOnlyWhenNoItemCanBeUsedOrBought) {
    struct Case {
        const char* name;
        int hammers;
        int stars;
        bool ends;
    };
    // The last two cases sit on either side of the price: exactly the cost keeps the level going,
    // and one star less ends it.
    const std::vector<Case> cases = {
        {"a hammer left", 1, 0, false},
        {"stars for an item", 0, Define::ITEM_COST, false},
        {"nothing left", 0, Define::ITEM_COST - 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The panel host and the recorded calls are shared by the cases, so leftovers from an
        // earlier one have to be cleared before counting.
        panels.Close(PanelName::FAIL);
        hud.calls.clear();
        Board(BottomRows({"BR........"}));
        // A score below the target makes the level's end a loss, which is what opens the fail
        // panel.
        score->SetScore(0);
        score->SetTargetScore(500);
        UserData& record = UserData::Instance();
        record.SetState(UserState::IN_GAME);
        record.SetBrushNum(0);
        // The flow under test spends this single refresh, so it does not count as an item in hand
        // afterwards. BR can only become RB, which still has no group.
        record.SetRefreshNum(1);
        record.SetHammerNum(c.hammers);
        record.SetStarNum(c.stars);
        engine::Detach(item->UseItemRefresh());
        // Ending the level takes more steps than one clip, so the wait is four times the usual
        // settling time.
        scene.RunFor(4 * kSettle);
        EXPECT_EQ(std::count(hud.calls.begin(), hud.calls.end(), "ShowRewardScore"), c.ends ? 1 : 0);
        EXPECT_EQ(panels.IsOpen(PanelName::FAIL), c.ends);
    }
}

TEST_F(GameItemTest, ALevelsEndThatATurnStartsWhileARefreshRecoloursRunsOnce) {
    // As when a tap's turn ends the level while the refresh's pieces still
    // recolour: once the refresh's clips end, the board is empty and its end done.
    Board(BottomRows({"BR........"}));
    score->SetScore(0);
    score->SetTargetScore(500);
    UserData& record = UserData::Instance();
    record.SetState(UserState::IN_GAME);
    // The refresh is the only item and there are no stars, so once it is spent the refresh flow
    // would itself find the level over. That makes it a possible further starter of the end,
    // beside the two calls below.
    record.SetRefreshNum(1);
    record.SetHammerNum(0);
    record.SetBrushNum(0);
    record.SetStarNum(0);
    engine::Detach(item->UseItemRefresh());
    // One frame is far too short for the clips to finish, so the refresh is still in progress when
    // the end is requested.
    scene.RunFrame();
    const auto input = gameNode->GetComponent<GameInput>();
    engine::Detach(input->EndLevel());
    // A second caller while the first still runs finds its work in hand.
    engine::Detach(input->EndLevel());
    scene.RunFor(4 * kSettle);
    // Three paths could have started the end, yet the reward is shown once. Without a guard in
    // EndLevel, the second call would show it again.
    EXPECT_EQ(std::count(hud.calls.begin(), hud.calls.end(), "ShowRewardScore"), 1);
}

TEST_F(GameItemTest, AHammerThatLeavesNoGroupEndsTheLevel) {
    Board(BottomRows({"BRG......."}));
    score->SetScore(0);
    score->SetTargetScore(500);
    UserData::Instance().SetState(UserState::IN_GAME);
    engine::Detach(item->UseItemHammer());
    // Taking out the red piece closes the gap and leaves BG, two different neighbours, so no group
    // remains.
    item->OnItemHammerSelectSlot(game->GetSlotByCoord({1, 0}));
    scene.RunFor(4 * kSettle);
    EXPECT_EQ(std::count(hud.calls.begin(), hud.calls.end(), "ShowRewardScore"), 1);
    EXPECT_TRUE(panels.IsOpen(PanelName::FAIL)) << "below its target, the level is lost";
    // The record moves out of the in-game state when the level is lost, so the saved progress says
    // that the player is at the revive choice.
    EXPECT_EQ(UserData::Instance().State(), UserState::REVIVE);
}

}  // namespace
}  // namespace gemfall::test
