// The game node destroyed while a move is under way: at every frame of a tap
// turn (its ripple, its pieces falling and sliding, the level's end run that
// a last group starts) and of the hammer's, the brush's and the refresh's flows, the node
// goes, and the frames after must run quietly. A flow that resumed into the
// destroyed board would read freed components (the sanitizer pass sees it)
// or log a failure.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TapTurnFixture.h"
#include "play/GameItem.h"
#include "platform/util/Log.h"
#include "support/LogCapture.h"

namespace gemfall::test {

namespace {

class BoardTeardownTest : public TapTurnFixture {
protected:
    // A fresh copy of the shipped game node with `topFirst` laid and shown.
    void FreshBoard(const std::vector<std::string>& topFirst) {
        if (gameNode) engine::Node::DestroyImmediate(gameNode);
        LoadGameNode();
        Board(topFirst);
    }
    // The node destroyed with nothing of the test holding its components: their memory goes with it, as in
    // the game.
    void DropBoard() {
        game.Reset();
        input.Reset();
        score.Reset();
        bubbleRoot.Reset();
        const engine::Ref<engine::Node> node = std::move(gameNode);
        gameNode.Reset();
        engine::Node::DestroyImmediate(node);
    }
    // Some piece is bursting, falling, sliding or recolouring.
    bool MoveUnderWay() const {
        for (const auto& child : bubbleRoot->Children())
            if (const auto piece = child->GetComponent<Bubble>(); piece && !piece->IsAtRest()) return true;
        return false;
    }
};

struct Move {
    const char* name;
    std::vector<std::string> board;  // top first
    std::function<void()> start;  // on the laid board
    int frames;  // how long the move runs, at 0.05 s a frame
};

// A band of 20 along the bottom with a column on top: a long ripple, then falls and a slide.
const std::vector<std::string> kBand = {"RRGBPRRGBP", "GBPRGGBPRG", "BBBBBBBBBB", "BBBBBBBBBB"};
// One group and a few leftovers: the tap ends the level and its reward run plays.
const std::vector<std::string> kLast = {"..........", "GP........", "RRR.......", "BGP......."};

}  // namespace

TEST_F(BoardTeardownTest, DestroyingTheBoardAtAnyFrameOfAMoveEndsItQuietly) {
    const std::vector<Move> moves = {
        {"a long tap turn", kBand, [this] { Touch(ScreenOf(9, 0)); }, 60},
        {"a last tap and the level's end run", kLast, [this] { Touch(ScreenOf(0, 1)); }, 90},
        {"the hammer", kBand,
         [this] {
             engine::Detach(gameNode->GetComponent<GameItem>()->UseItemHammer());
             Touch(ScreenOf(4, 2));
         },
         40},
        {"the refresh", kBand, [this] { engine::Detach(gameNode->GetComponent<GameItem>()->UseItemRefresh()); }, 30},
        {"the brush", kBand,
         [this] {
             const auto items = gameNode->GetComponent<GameItem>();
             engine::Detach(items->UseItemBrush());
             Touch(ScreenOf(4, 2));
             items->OnItemBrushSelectType(BubbleType::RED);
         },
         30},
    };
    for (const Move& move : moves) {
        for (int frame = 0; frame <= move.frames; frame += 2) {
            SCOPED_TRACE(std::string(move.name) + ", the board destroyed " + std::to_string(frame) + " frames in");
            FreshBoard(move.board);
            testing_support::LogCapture log;
            move.start();
            scene.RunFrames(frame);
            if (frame == 2) {
                EXPECT_TRUE(MoveUnderWay()) << "the move has begun";
            }
            DropBoard();
            scene.RunFor(6.0);
            const auto errors = log.Of(engine::log::Level::Error);
            EXPECT_TRUE(errors.empty()) << errors.front();
        }
    }
}

}  // namespace gemfall::test
