// The shipped tutorial boards: their shape against the game node's own grid, the pieces the
// level-2 item steps need, and a walk of each tutorial script on a real board, every step
// done as the game does it, proving that each step can be played when it is reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BoardTestSupport.h"
#include "board/GameEliminate.h"
#include "board/GameHint.h"
#include "board/GameLevelInfo.h"
#include "board/GameMerge.h"
#include "piece/Bubble.h"
#include "platform/content/Resources.h"
#include "platform/util/Json.h"

namespace gemfall::test {
namespace {

// Enough for the longest ripple and fall on a 10 x 10 board, many times over.
constexpr int kFrameLimit = 1200;

// The level-2 item targets, fixed by the tutorial script.
constexpr SlotCoord kHammerTarget{2, 4};
constexpr SlotCoord kBrushTarget{7, 4};

struct Grid {
    int columns = 0;
    int rows = 0;
    int connect = 0;
};

// The grid and tap threshold of the game node as shipped: what the tutorial boards are laid on.
Grid ShippedGrid() {
    const engine::Json prefab = engine::ParseJson(engine::Resources::LoadTextOrThrow("Prefabs/Game"), "Prefabs/Game");
    for (const auto& component : prefab.at("components")) {
        if (component.value("type", "") != "Game") continue;
        return {engine::GetInt(component, "xCount", "Game"), engine::GetInt(component, "yCount", "Game"),
                engine::GetInt(component, "ctrlConnectCount", "Game")};
    }
    throw engine::JsonError("Prefabs/Game: no Game component");
}

int ColorAt(const engine::Json& board, SlotCoord c) {
    return board.at(static_cast<std::size_t>(c.y)).at(static_cast<std::size_t>(c.x)).get<int>();
}

using Members = std::set<std::pair<int, int>>;

Members MembersOf(const std::vector<BubbleSlotPtr>& group) {
    Members out;
    for (const auto& slot : group) out.emplace(slot->Coord().x, slot->Coord().y);
    return out;
}

// The tutorial's group: among the valid groups in their listed order, the first one larger
// than every group before it. The hand points at it and only its pieces are left tappable.
std::vector<BubbleSlotPtr> GuidePick(const std::vector<GameHint::Group>& groups) {
    const GameHint::Group* best = nullptr;
    for (const auto& group : groups)
        if (!best || group.size() > best->size()) best = &group;
    return best ? *best : std::vector<BubbleSlotPtr>{};
}

class GuideMapTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        GameLevelInfo::Instance().Clear();
        const auto text = engine::Resources::LoadText("Config/GuideMap");
        ASSERT_TRUE(text) << "Config/GuideMap is not shipped";
        GameLevelInfo::Instance().LoadGuideMap(*text);
    }
    void TearDown() override { GameLevelInfo::Instance().Clear(); }

    // The board a player on `level` is shown while that level's tutorial is still to do.
    static const engine::Json* TutorialBoard(int level) {
        return GameLevelInfo::Instance().GetGuideMap(level - 1, level);
    }
};

TEST_F(GuideMapTest, CoversExactlyTheFirstTwoLevelsWithBoardsThatFillTheGameGrid) {
    const Grid grid = ShippedGrid();
    const auto& maps = *GameLevelInfo::Instance().GuideMap();
    std::vector<std::string> levels;
    for (const auto& [name, board] : maps.items()) levels.push_back(name);
    // The member count decides how many levels get a tutorial; a third would start one with no script.
    EXPECT_EQ(levels, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(GameLevelInfo::Instance().GetGuideMap(2, 3), nullptr);

    for (const int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const engine::Json* board = TutorialBoard(level);
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(static_cast<int>(board->size()), grid.rows);
        for (const auto& row : *board) EXPECT_EQ(static_cast<int>(row.size()), grid.columns);
    }
}

TEST_F(GuideMapTest, LevelTwoHoldsTheHammerTargetAndABrushTargetThatOrangeCanRecolour) {
    const engine::Json* board = TutorialBoard(2);
    ASSERT_NE(board, nullptr);
    EXPECT_NE(ColorAt(*board, kHammerTarget), ToInt(BubbleType::NONE));
    const int brushed = ColorAt(*board, kBrushTarget);
    EXPECT_NE(brushed, ToInt(BubbleType::NONE));
    // The picker offers only colours standing elsewhere on the board, and never the target's own.
    EXPECT_NE(brushed, ToInt(BubbleType::ORANGE));
    int orangeElsewhere = 0;
    for (int y = 0; y < static_cast<int>(board->size()); ++y)
        for (int x = 0; x < static_cast<int>(board->at(static_cast<std::size_t>(y)).size()); ++x)
            if (SlotCoord{x, y} != kBrushTarget && ColorAt(*board, {x, y}) == ToInt(BubbleType::ORANGE))
                ++orangeElsewhere;
    EXPECT_GT(orangeElsewhere, 0);
}

// What one step of a tutorial script has the player do.
enum class Action {
    TAP,      // tap a piece of the group the tutorial points at
    HAMMER,   // the hammer on one piece
    BRUSH,    // the brush on one piece, with the colour the picker leaves enabled
    REFRESH,  // the refresh button: only has to be usable
};

struct Step {
    std::string what;
    Action action;
    SlotCoord slot{};
    BubbleType color = BubbleType::NONE;
};

struct GuideScript {
    int level;
    std::vector<Step> steps;
};

void PrintTo(const GuideScript& script, std::ostream* os) {
    *os << "level " << script.level;
}

const std::vector<GuideScript> kScripts = {
    {1,
     {
         {"tap the blue band", Action::TAP, {4, 4}},
         {"tap the green gem the fall has closed", Action::TAP, {4, 3}},
     }},
    {2,
     {
         {"hammer the green heart of the blue cross", Action::HAMMER, kHammerTarget},
         {"tap the blue cross the fall has closed", Action::TAP, kHammerTarget},
         {"brush the green heart of the orange cross", Action::BRUSH, kBrushTarget, BubbleType::ORANGE},
         {"tap the orange cross", Action::TAP, kBrushTarget},
         {"refresh the board", Action::REFRESH},
     }},
};

class GuideMapWalk : public GuideMapTest, public ::testing::WithParamInterface<GuideScript> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuideMapTest::SetUp());
        const Grid grid = ShippedGrid();
        MakeBoard(grid.columns, grid.rows);
        game->ctrlConnectCount = grid.connect;
        eliminate = gameNode->AddComponent<GameEliminate>();
        merge = gameNode->AddComponent<GameMerge>();
        hint = gameNode->AddComponent<GameHint>();
    }

    template <typename T>
    void Finish(engine::Task<T>& task) {
        for (int frame = 0; frame < kFrameLimit && !task.IsDone(); ++frame) scene.RunFrame();
        ASSERT_TRUE(task.IsDone());
        ASSERT_FALSE(task.IsFailed());
    }

    // As the tap turn and the hammer go on once `removal` has started: wait for it, clear the
    // removed slots, settle the board. The merge's result.
    int Settle(engine::Task<> removal, const std::vector<BubbleSlotPtr>& removed) {
        Finish(removal);
        for (const auto& slot : removed) slot->SetBubble(nullptr);
        auto settle = merge->Merge();
        Finish(settle);
        return settle.IsDone() ? settle.Result() : 0;
    }

    // Every item needs a board at rest, and the next tap turn scans resting pieces.
    std::string Unsettled() const {
        std::string out;
        for (const auto& slot : game->Slots())
            if (const auto& piece = slot->GetPiece(); piece && piece->State() != BubbleState::NORMAL)
                out += " (" + std::to_string(slot->Coord().x) + "," + std::to_string(slot->Coord().y) + ") " +
                       std::string(ToString(piece->State()));
        return out;
    }

    // The colours the brush's picker offers for `target`: the others on the board, first seen first.
    std::vector<BubbleType> OfferedColors(const BubbleSlot& target) const {
        std::vector<BubbleType> out;
        const BubbleType own = target.GetPiece()->GetBubbleType();
        for (const auto& slot : game->Slots()) {
            const auto& piece = slot->GetPiece();
            if (!piece || piece->GetBubbleType() == own) continue;
            if (std::find(out.begin(), out.end(), piece->GetBubbleType()) == out.end())
                out.push_back(piece->GetBubbleType());
        }
        return out;
    }

    int PieceCount() const {
        return static_cast<int>(std::count_if(game->Slots().begin(), game->Slots().end(),
                                              [](const BubbleSlotPtr& s) { return s->HasBubble(); }));
    }

    int ColorCount() const {
        std::set<BubbleType> colors;
        for (const auto& slot : game->Slots())
            if (const auto& piece = slot->GetPiece()) colors.insert(piece->GetBubbleType());
        return static_cast<int>(colors.size());
    }

    std::string Draw() const {
        std::string out;
        for (int y = game->yCount - 1; y >= 0; --y) {
            out += '\n';
            for (int x = 0; x < game->xCount; ++x) {
                const auto& piece = SlotAt(x, y).GetPiece();
                out += piece ? "BGOPR"[ToInt(piece->GetBubbleType())] : '.';
            }
        }
        return out;
    }

    void Tap(const Step& step) {
        const auto pick = GuidePick(hint->getValidGroups());
        ASSERT_FALSE(pick.empty()) << "no valid group for the tutorial to point at";
        const auto slot = game->GetSlotByCoord(step.slot);
        const auto group = game->ScanGroupForSlot(slot, nullptr);
        ASSERT_TRUE(group) << "no piece at the tapped slot";
        EXPECT_GE(static_cast<int>(group->size()), game->ctrlConnectCount);
        ASSERT_EQ(MembersOf(*group), MembersOf(pick)) << "the tutorial points at another group";
        // The hand points at a member drawn at random: whichever it is, the tap removes the same group,
        // so every draw leads to the same board for the next step.
        for (const auto& member : pick) {
            const auto fromMember = game->ScanGroupForSlot(member, nullptr);
            ASSERT_TRUE(fromMember);
            EXPECT_EQ(MembersOf(*fromMember), MembersOf(pick))
                << "a tap on (" << member->Coord().x << ", " << member->Coord().y << ") removes another group";
        }
        eliminate->MarkHangingBubble(*group);
        // The tutorial moves on only after a turn whose merge settled the whole board.
        EXPECT_EQ(Settle(eliminate->Eliminate(slot, *group), *group), GameMerge::MERGE_OK);
    }

    void Hammer(const Step& step) {
        const auto slot = game->GetSlotByCoord(step.slot);
        ASSERT_TRUE(slot && slot->HasBubble()) << "nothing for the hammer to hit";
        eliminate->MarkHangingBubble({slot});
        Settle(eliminate->Eliminate(slot), {slot});
    }

    void Brush(const Step& step) {
        const auto slot = game->GetSlotByCoord(step.slot);
        ASSERT_TRUE(slot && slot->HasBubble()) << "nothing for the brush to paint";
        const auto offered = OfferedColors(*slot);
        std::string names;
        for (const BubbleType c : offered) names += " " + std::string(ToString(c));
        ASSERT_TRUE(std::find(offered.begin(), offered.end(), step.color) != offered.end())
            << "the picker offers only" << names;
        slot->GetPiece()->LoadBubble(step.color);
    }

    void Refresh() const {
        // A refresh of fewer than two pieces never reports, and the script would wait for ever;
        // one of a single colour would show the player nothing.
        EXPECT_GE(PieceCount(), 2);
        EXPECT_GE(ColorCount(), 2);
    }

    engine::Ref<GameEliminate> eliminate;
    engine::Ref<GameMerge> merge;
    engine::Ref<GameHint> hint;
};

TEST_P(GuideMapWalk, EveryStepFindsWhatItNeedsOnTheBoardWhenItIsReached) {
    const GuideScript& script = GetParam();
    const engine::Json* board = TutorialBoard(script.level);
    ASSERT_NE(board, nullptr);
    game->GuideGenBubbles(*board);
    // The board's enter sweep shows the laid pieces; this walk skips it.
    for (const auto& slot : game->Slots())
        if (const auto node = slot->GetBubble()) node->SetActive(true);

    for (const Step& step : script.steps) {
        SCOPED_TRACE(step.what + ", on the board" + Draw());
        ASSERT_EQ(Unsettled(), "") << "the board has not come to rest";
        switch (step.action) {
            case Action::TAP:
                ASSERT_NO_FATAL_FAILURE(Tap(step));
                break;
            case Action::HAMMER:
                ASSERT_NO_FATAL_FAILURE(Hammer(step));
                break;
            case Action::BRUSH:
                ASSERT_NO_FATAL_FAILURE(Brush(step));
                break;
            case Action::REFRESH:
                Refresh();
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GuideMap, GuideMapWalk, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<GuideScript>& paramInfo) {
                             return "Level" + std::to_string(paramInfo.param.level);
                         });

}  // namespace
}  // namespace gemfall::test
