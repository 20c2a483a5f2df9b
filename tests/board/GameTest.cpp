// The board owner: slot layout, root placement, the three generators and the
// colour rule, emptying the board, coordinate lookups and the slot operations.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "anim/AniComponent.h"
#include "stage/MainCam.h"
#include "board/Game.h"
#include "board/GameScore.h"
#include "native/NativeCtrl.h"
#include "native/NativeTestSupport.h"
#include "common/Types.h"
#include "piece/Bubble.h"
#include "platform/app/Screen.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/util/Random.h"

namespace gemfall::test {
namespace {

// Builds boards of several sizes and checks where slots and root land, what the generators lay
// into them and how slots and pieces stay linked. Most tests call MakeBoard, fill the board from
// random draws, saved records or a tutorial map, then compare slots with the children of the
// bubble root. Both views matter, because a piece can leave its slot and still hang under the
// root. Colour tests replay the same seed through a reference generator, and the last two tests
// cover the shipped prefab and a piece that outlives its board.
constexpr float kEps = 1e-5f;

// Seeded for the scope; later generators come from the clock again.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) { engine::RandomService::Seed(seed); }
    // The seed is process-wide, so the destructor goes back to the clock even when a failed
    // assertion leaves the scope early.
    ~SeededRandom() { engine::RandomService::UseClock(); }
};

std::vector<BubbleType> Colours(const Game& game) {
    std::vector<BubbleType> out;
    // Slots are read in index order, bottom row first. An empty slot reads as NONE, so the result
    // can be compared with a full list of expected colours.
    for (const auto& slot : game.Slots())
        out.push_back(slot->GetPiece() ? slot->GetPiece()->GetBubbleType() : BubbleType::NONE);
    return out;
}

// The cases sit on both edges of each band: 25 draws each for blue, green and orange, 13 for
// purple (75 to 87) and 12 for red (88 to 99).
TEST(GameColourRule, MapsEarlyLevelDrawsToTheWeightedColours) {
    const struct {
        int draw;
        BubbleType colour;
    } cases[] = {
        {0, BubbleType::BLUE},    {24, BubbleType::BLUE},   {25, BubbleType::GREEN},  {49, BubbleType::GREEN},
        {50, BubbleType::ORANGE}, {74, BubbleType::ORANGE}, {75, BubbleType::PURPLE}, {87, BubbleType::PURPLE},
        {88, BubbleType::RED},    {99, BubbleType::RED},
    };
    for (const auto& c : cases) EXPECT_EQ(Game::EarlyLevelColor(c.draw), c.colour) << "draw " << c.draw;
}

TEST(GameColourRule, DrawsFromAHundredUpToLevelThreeAndFromFiveAfter) {
    // Levels 3 and 4 stand on either side of the switch between the two rules.
    for (const int level : {1, 3, 4, 12}) {
        SCOPED_TRACE(level);
        engine::Random rng(42);
        // Both generators start from the same seed and must stay in step. If DrawColor took more
        // than one number per colour, or asked for another range, the sequences would drift apart
        // within the 200 draws.
        engine::Random reference(42);
        for (int i = 0; i < 200; ++i) {
            const BubbleType expected = level <= 3 ? Game::EarlyLevelColor(reference.Range(0, 100))
                                                   : static_cast<BubbleType>(reference.Range(0, 5));
            ASSERT_EQ(Game::DrawColor(level, rng), expected) << "draw " << i;
        }
    }
}

class GameBoard : public BoardFixture {};

TEST_F(GameBoard, PlacesSlotsRowMajorFromTheBottomAndCentresTheGrid) {
    // A slot's centre is ((x - (columns - 1) / 2) * width, (y + 0.5) * height). For (0, 1) on the
    // 4 x 2 grid of 2 by 0.5 cells that is (-1.5 * 2, 1.5 * 0.5) = (-3, 0.75).
    const struct {
        int columns, rows;
        engine::Vec2 size;
        SlotCoord coord;
        engine::Vec2 position;
    } cases[] = {
        {5, 5, {1, 1}, {0, 0}, {-2, 0.5f}},    {5, 5, {1, 1}, {4, 4}, {2, 4.5f}},
        {5, 5, {1, 1}, {3, 1}, {1, 1.5f}},     {4, 2, {2, 0.5f}, {0, 1}, {-3, 0.75f}},
        {4, 2, {2, 0.5f}, {3, 0}, {3, 0.25f}}, {10, 10, {1.08f, 1.08f}, {9, 0}, {4.86f, 0.54f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " at " + std::to_string(c.coord.x) +
                     "," + std::to_string(c.coord.y));
        MakeBoard(c.columns, c.rows, c.size);
        ASSERT_EQ(game->Slots().size(), static_cast<size_t>(c.columns * c.rows));
        // The index is x + y * columns, so (3, 1) on five columns is slot 8. The render order uses
        // the same number, which puts higher rows after lower ones.
        const auto& slot = game->Slots()[static_cast<size_t>(c.coord.x + c.coord.y * c.columns)];
        EXPECT_EQ(slot->Coord(), c.coord);
        EXPECT_EQ(slot->OrderInLayer(), c.coord.x + c.coord.y * c.columns);
        EXPECT_NEAR(slot->Position().x, c.position.x, kEps);
        EXPECT_NEAR(slot->Position().y, c.position.y, kEps);
        EXPECT_EQ(game->GetSlotByCoord(c.coord), slot);
    }
}

TEST_F(GameBoard, GivesTheInputTheGridRectangle) {
    // The origin is the grid's bottom left corner, not the centre of the first slot. Ten columns
    // of 1.08 span 10.8 and start at -5.4, half a cell left of that slot's centre at -4.86.
    const struct {
        int columns, rows;
        engine::Vec2 size, origin, range;
    } cases[] = {
        {5, 5, {1, 1}, {-2.5f, 0}, {5, 5}},
        {4, 2, {2, 0.5f}, {-4, 0}, {8, 1}},
        {10, 10, {1.08f, 1.08f}, {-5.4f, 0}, {10.8f, 10.8f}},
    };
    for (const auto& c : cases) {
        MakeBoard(c.columns, c.rows, c.size);
        EXPECT_NEAR(game->CtrlOrigin().x, c.origin.x, kEps);
        EXPECT_NEAR(game->CtrlOrigin().y, c.origin.y, kEps);
        EXPECT_NEAR(game->CtrlRange().x, c.range.x, kEps);
        EXPECT_NEAR(game->CtrlRange().y, c.range.y, kEps);
    }
}

TEST_F(GameBoard, AnswersNoneOutsideTheGrid) {
    MakeBoard(5, 3);
    // Each side is crossed once on its own. (0, 3) would be index 15, one past the fifteen slots,
    // while the negative coordinates would fall before the first.
    for (const SlotCoord c : {SlotCoord{-1, 0}, SlotCoord{5, 0}, SlotCoord{0, -1}, SlotCoord{0, 3}, SlotCoord{-1, -1}})
        EXPECT_FALSE(game->GetSlotByCoord(c)) << c.x << "," << c.y;
    // (5, 0) would alias (0, 1) if only the index were checked.
    EXPECT_EQ(game->GetSlotByCoord({0, 1})->Coord(), (SlotCoord{0, 1}));
}

TEST_F(GameBoard, StandsTheRootOnTheBottomOfTheViewAboveTheBanner) {
    // The root starts at -9.6 and rises by 0.02 for each unit of banner height: 96 lifts it by
    // 1.92 to -7.68, and 960 by 19.2 to 9.6.
    const struct {
        float banner;
        float y;
    } cases[] = {{0, -9.6f}, {96, -7.68f}, {960, 9.6f}};
    // The banner's height comes from the native side; this backend stands in for it.
    const auto backend = std::make_shared<native_test::RecordingBackend>();
    // The backend is shared by the whole process, so the test takes it out again at its end.
    gemfall::NativeCtrl::UseBackend(backend);
    for (const auto& c : cases) {
        MakeBoard(10, 10, {1.08f, 1.08f});
        engine::Ref<engine::Node> nativeNode;
        // Without a banner there is no native node at all, and the position comes from building
        // the board. The other cases add the node after that, so the root has to be laid out again
        // to take the height in.
        if (c.banner != 0) {
            backend->intAnswer = static_cast<std::int32_t>(c.banner);
            nativeNode = engine::Node::Create("NativeCtrl", scene.Root());
            nativeNode->AddComponent<gemfall::NativeCtrl>();
            game->LayoutBubbleRoot();
            // Removed within the same case, so that the next board is built without a banner node.
            // The root keeps the position it was given.
            engine::Node::DestroyImmediate(nativeNode);
        }
        EXPECT_NEAR(bubbleRoot->LocalPosition().x, 0, kEps);
        EXPECT_NEAR(bubbleRoot->LocalPosition().y, c.y, 1e-4f) << "banner " << c.banner;
    }
    gemfall::NativeCtrl::UseBackend(nullptr);
}

TEST_F(GameBoard, NewBoardFillsEverySlotWithAHiddenPieceInPlace) {
    MakeBoard(5, 4);
    game->GenBubbles();
    EXPECT_EQ(bubbleRoot->ChildCount(), 20u);
    for (const auto& slot : game->Slots()) {
        const auto node = slot->GetBubble();
        ASSERT_TRUE(node);
        EXPECT_EQ(node->Parent(), bubbleRoot);
        EXPECT_FALSE(node->ActiveSelf());
        EXPECT_EQ(node->LocalPosition(), engine::Vec3(slot->Position().x, slot->Position().y, 0));
        const auto piece = slot->GetPiece();
        ASSERT_TRUE(piece);
        // The link has to hold in both directions: the slot knows its piece, and the piece leads
        // back to the same slot.
        EXPECT_EQ(BubbleSlot::Of(*piece), slot);
        EXPECT_EQ(piece->GetSlotCoord(), slot->Coord());
        EXPECT_EQ(piece->State(), BubbleState::NORMAL);
        EXPECT_NE(piece->GetBubbleType(), BubbleType::NONE);
    }
    // A second board replaces the first.
    game->GenBubbles();
    // No frame runs between the two calls, so a count of 20 rather than 40 means that the old
    // nodes leave the root at once.
    EXPECT_EQ(bubbleRoot->ChildCount(), 20u);
}

TEST_F(GameBoard, NewBoardColoursFollowOneFreshGeneratorInSlotOrder) {
    MakeBoard(6, 5);
    // The board takes its level from this component, so changing it here picks the colour rule for
    // the next fill.
    const auto score = gameNode->AddComponent<GameScore>();
    for (const int level : {1, 3, 4, 9}) {
        SCOPED_TRACE(level);
        score->SetGameLevel(level);
        std::vector<BubbleType> expected;
        {
            // The inner block ends the first seeding before the second begins. Both start from 7,
            // so the reference and the board's own generator give the same numbers.
            const SeededRandom seeded(7);
            engine::Random reference = engine::RandomService::NewGenerator();
            // One draw per slot, in index order, from a single generator; any extra draw or other
            // walking order in GenBubbles would shift the colours.
            for (size_t i = 0; i < game->Slots().size(); ++i) expected.push_back(Game::DrawColor(level, reference));
        }
        const SeededRandom seeded(7);
        game->GenBubbles();
        EXPECT_EQ(Colours(*game), expected);
    }
}

TEST_F(GameBoard, ContinueRebuildsTheSavedBoardOrFallsBackByState) {
    using T = BubbleType;
    // Two of the five records become pieces. NONE describes an empty slot, and (7, 0) must be
    // refused by its column: on three columns its bare index, 7, would land on (1, 2).
    const std::vector<BubbleInfo> saved = {{T::RED, {0, 0}},
                                           {T::NONE, {1, 0}},
                                           {T::GREEN, {2, 1}},
                                           {T::PURPLE, {7, 0}} /* outside: skipped */,
                                           {static_cast<T>(9), {1, 2}} /* no colour: skipped */};
    // An empty list is ambiguous, so the state decides: during play it gives a full random board
    // of nine, while under the award or fail panel the board stays empty. When there are records,
    // the state makes no difference.
    const struct {
        std::string name;
        std::vector<BubbleInfo> records;
        UserState state;
        int pieces;
        std::vector<std::pair<SlotCoord, BubbleType>> check;
    } cases[] = {
        {"empty list in game: random board", {}, UserState::IN_GAME, 9, {}},
        {"empty list at the award panel: empty board", {}, UserState::AWARD, 0, {}},
        {"empty list at the fail panel: empty board", {}, UserState::REVIVE, 0, {}},
        {"records", saved, UserState::IN_GAME, 2, {{{0, 0}, T::RED}, {{1, 0}, T::NONE}, {{2, 1}, T::GREEN}}},
        {"records under the award panel are laid too", saved, UserState::AWARD, 2, {{{0, 0}, T::RED}}},
        {"a repeated slot keeps its first record, and no piece lies under another",
         {{T::BLUE, {1, 1}}, {T::NONE, {1, 1}}, {T::RED, {1, 1}}, {T::RED, {1, 1}}},
         UserState::IN_GAME,
         1,
         {{{1, 1}, T::BLUE}}},
    };
    MakeBoard(3, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game->GenBubbles();  // something to clear
        game->ContinueGenBubbles(c.records, c.state);
        int pieces = 0;
        // Filled slots and root children are counted separately. A second piece laid over the
        // first at (1, 1) would leave the slot count at 1 but raise the child count.
        for (const auto& slot : game->Slots()) pieces += slot->HasBubble();
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(bubbleRoot->ChildCount(), static_cast<size_t>(c.pieces)) << "every piece laid sits in a slot";
        for (const auto& [at, type] : c.check) {
            const auto& piece = SlotAt(at.x, at.y).GetPiece();
            EXPECT_EQ(piece ? piece->GetBubbleType() : T::NONE, type) << at.x << "," << at.y;
        }
    }
}

TEST_F(GameBoard, TutorialMapPlacesColoursBottomRowFirst) {
    MakeBoard(3, 2);
    // The first inner array is row 0, the bottom one, and -1 leaves a slot empty. So 4, the second
    // number, puts red at (1, 0), and the 2 that opens the second array puts orange at (0, 1).
    game->GuideGenBubbles(engine::Json::parse("[[-1, 4, 0], [2, -1, 3]]"));
    const std::vector<BubbleType> expected = {BubbleType::NONE,   BubbleType::RED,  BubbleType::BLUE,
                                              BubbleType::ORANGE, BubbleType::NONE, BubbleType::PURPLE};
    EXPECT_EQ(Colours(*game), expected);
    EXPECT_EQ(bubbleRoot->ChildCount(), 4u);
}

TEST_F(GameBoard, TutorialMapSmallerThanTheBoardOrOutOfColourLeavesSlotsEmpty) {
    MakeBoard(3, 3);
    // Three ways to leave a slot empty: 7 is no colour, the second row stops after one entry, and
    // the third row is missing.
    game->GuideGenBubbles(engine::Json::parse("[[1, 1, 7], [2]]"));
    const std::vector<BubbleType> expected = {BubbleType::GREEN,  BubbleType::GREEN, BubbleType::NONE,
                                              BubbleType::ORANGE, BubbleType::NONE,  BubbleType::NONE,
                                              BubbleType::NONE,   BubbleType::NONE,  BubbleType::NONE};
    EXPECT_EQ(Colours(*game), expected);
}

TEST_F(GameBoard, RemoveAllDestroysPiecesThatLeftTheirSlot) {
    MakeBoard(3, 3);
    game->GenBubbles();
    // A piece still playing its elimination clip after the turn cleared its slot.
    const auto leaving = SlotAt(1, 1).GetBubble();
    // This empties the slot but leaves the node under the bubble root. RemoveAllBubbles therefore
    // cannot find its pieces through the slots alone.
    SlotAt(1, 1).SetBubble(nullptr);
    const auto staying = SlotAt(0, 0).GetBubble();
    game->RemoveAllBubbles();
    // A reference tests false once its node is destroyed, so these checks prove destruction and
    // not just removal from the root.
    EXPECT_FALSE(leaving);
    EXPECT_FALSE(staying);
    EXPECT_EQ(bubbleRoot->ChildCount(), 0u);
    for (const auto& slot : game->Slots()) EXPECT_FALSE(slot->GetBubble());
}

TEST_F(GameBoard, SlotForgetsADestroyedPieceButANonePieceKeepsItsSlot) {
    MakeBoard(2, 1);
    game->GenBubbles();
    const auto piece = SlotAt(0, 0).GetPiece();
    SlotAt(0, 0).SetBubble(nullptr);
    EXPECT_FALSE(SlotAt(0, 0).HasBubble());
    // Emptying a slot cuts the link one way: the piece still names the slot it came from, although
    // that slot no longer holds it.
    EXPECT_EQ(BubbleSlot::Of(*piece).get(), &SlotAt(0, 0));

    // The node is destroyed without telling the slot, which must then read as empty instead of
    // handing out a dead piece.
    engine::Node::DestroyImmediate(SlotAt(1, 0).GetBubble());
    EXPECT_FALSE(SlotAt(1, 0).GetBubble());
    EXPECT_FALSE(SlotAt(1, 0).GetPiece());
    SlotAt(1, 0).UpdateBubblePosition();  // nothing to move
}

TEST_F(GameBoard, SettingAPieceGivesItTheSlotAndItsRenderOrder) {
    MakeBoard(3, 2);
    game->GenBubbles();
    const auto node = SlotAt(0, 0).GetBubble();
    // The old slot is emptied first, so that two slots never hold the same node.
    SlotAt(0, 0).SetBubble(nullptr);
    SlotAt(2, 1).SetBubble(node);
    const auto piece = node->GetComponent<Bubble>();
    EXPECT_EQ(BubbleSlot::Of(*piece).get(), &SlotAt(2, 1));
    EXPECT_EQ(piece->GetSlotCoord(), (SlotCoord{2, 1}));
    // The order follows the new slot: 2 + 1 * 3 = 5.
    EXPECT_EQ(piece->displaySpr->sortingOrder, 5);
    SlotAt(2, 1).UpdateBubblePosition();
    // Column 2 of three lies one cell right of the centre, and row 1 has its centre at 1.5.
    EXPECT_EQ(node->LocalPosition(), engine::Vec3(1, 1.5f, 0));
}

TEST_F(GameBoard, PlayBubbleAniReportsAtOnceWithoutAClip) {
    MakeBoard(2, 1);
    game->GuideGenBubbles(engine::Json::parse("[[0, -1]]"));
    // A node with no player, to make starting a clip fail.
    const auto bare = engine::Node::Create("Bare", bubbleRoot);
    game->GetSlotByCoord({0, 0})->GetBubble();
    const struct {
        std::string name;
        std::function<void()> arrange;
        SlotCoord at;
        std::string clip;
        int result;
        bool error;
    } cases[] = {
        {"empty slot", [] {}, {1, 0}, "BubbleEnterFadeIn", 0, false},
        {"unknown clip", [] {}, {0, 0}, "NoSuchClip", AniComponent::ANI_NOT_FOUND, false},
        {"piece without a player",
         [&] { SlotAt(1, 0).SetBubble(bare); },
         {1, 0},
         "BubbleEnterFadeIn",
         SYSTEM_ERROR,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        std::optional<int> result;
        bool failed = false;
        // The callback has to run once, before PlayBubbleAni returns, because no frame is run
        // before the result is read. An empty slot counts as success with 0, and an unknown clip
        // gives its own code without an error; only the missing player sets the error.
        SlotAt(c.at.x, c.at.y).PlayBubbleAni(c.clip, [&](const engine::Error& err, int res) {
            EXPECT_FALSE(result) << "called twice";
            result = res;
            failed = static_cast<bool>(err);
        });
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, c.result);
        EXPECT_EQ(failed, c.error);
    }
}

TEST_F(GameBoard, PlayBubbleAniCompletesWhenTheClipEnds) {
    MakeBoard(1, 1);
    game->GenBubbles();
    // GenBubbles leaves its pieces hidden, so the piece is shown before its clip is played.
    SlotAt(0, 0).GetBubble()->SetActive(true);
    std::optional<int> result;
    SlotAt(0, 0).PlayBubbleAni("BubbleEnterFadeIn", [&](const engine::Error&, int res) { result = res; });
    EXPECT_FALSE(result);
    // The limit turns a clip that never reports into a failed check instead of an endless loop.
    for (int i = 0; i < 300 && !result; ++i) scene.RunFrame();
    EXPECT_EQ(result, std::optional<int>(AniComponent::ANI_OK));
}

TEST(GamePrefab, BuildsATenByTenBoardSpanningTheViewWidth) {
    engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
    engine::Scene scene{std::make_unique<engine::ManualClock>(1.0 / 30.0)};
    // The main camera is in place before the first frame, when the board lays itself out.
    engine::Node::Create("Camera", scene.Root())->AddComponent<engine::Camera>()->isMain = true;
    const auto node = engine::Instantiate(engine::Prefab::Load("Prefabs/Game"), scene.Root());
    const auto game = node->GetComponent<Game>();
    ASSERT_TRUE(game);
    EXPECT_EQ(Game::Instance(), game);
    EXPECT_EQ(game->xCount, 10);
    EXPECT_EQ(game->yCount, 10);
    EXPECT_EQ(game->ctrlConnectCount, 3);
    EXPECT_NE(game->startAniDir, Dir::NONE);
    ASSERT_TRUE(game->templateBubble);
    EXPECT_EQ(game->bubbleRoot, node->Find("BubbleRoot"));
    EXPECT_TRUE(game->Slots().empty());  // until the first frame
    // Slots are built on the first frame, not on instantiation, so the grid's size and rectangle
    // can be checked only from here on.
    scene.RunFrame();
    EXPECT_EQ(game->Slots().size(), 100u);
    EXPECT_NEAR(game->CtrlRange().x, 10.8f, kEps);
    game->GenBubbles();
    EXPECT_EQ(game->bubbleRoot->ChildCount(), 100u);
    engine::Node::DestroyImmediate(node);
    // Destroying the node must also clear the shared instance, or later tests would find a board
    // that is gone.
    EXPECT_FALSE(Game::Instance());
}

// A piece someone kept past its board (a clip's callback, a test) may still be
// recoloured: its slot is gone with the board, and the piece no longer reaches it.
TEST_F(GameBoard, APieceKeptPastItsBoardNoLongerReachesItsSlot) {
    MakeBoard(2, 1);
    Lay({"BR"});
    // This reference is used again after the board has been replaced, so it must not depend on the
    // old slots.
    const engine::Ref<Bubble> kept = PieceAt(0, 0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(BubbleSlot::Of(*kept).get(), &SlotAt(0, 0));
    MakeBoard(2, 1);
    // The piece has to answer null here rather than lead to a slot that went away with the old
    // board.
    EXPECT_EQ(BubbleSlot::Of(*kept), nullptr);
    // Loading a colour must work without a slot to take a render order from.
    kept->LoadBubble(BubbleType::RED);
    EXPECT_EQ(kept->GetBubbleType(), BubbleType::RED);
}

}  // namespace
}  // namespace gemfall::test
