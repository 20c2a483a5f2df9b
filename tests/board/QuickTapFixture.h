#pragma once
// Quick taps through the real input path on the shipped game node, and the
// check that a resting board is whole: each live piece in exactly one slot, no
// hole under a piece, no empty column left of a filled one, the hint running
// again, and the level's end run once when no group is left.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TapTurnFixture.h"
#include "board/GameHint.h"
#include "board/GameMerge.h"
#include "platform/time/Time.h"

namespace gemfall {
// For failure messages: a slot as (x,y).
inline std::ostream& operator<<(std::ostream& out, SlotCoord c) {
    return out << '(' << c.x << ',' << c.y << ')';
}
}  // namespace gemfall

namespace gemfall::test {

class QuickTapTest : public TapTurnFixture {
protected:
    // The game's own frame rate: the gaps between taps are counted in its frames.
    QuickTapTest() : TapTurnFixture(1.0 / 60.0) {}

    void SetUp() override {
        TapTurnFixture::SetUp();
        hint = gameNode->GetComponent<GameHint>();
        input->SetLevelEndHandler([this] { ++levelEnds; });
    }

    void LayShown(const std::vector<std::string>& topFirst) {
        Lay(topFirst);
        for (const auto& slot : game->Slots())
            if (const auto node = slot->GetBubble()) node->SetActive(true);
        levelEnds = 0;
        hint->HintStart();  // as the game flow does once a board has entered
    }

    engine::Vec2 ScreenOfSlot(SlotCoord c) const {
        const engine::Vec2 local = SlotAt(c.x, c.y).Position();
        return engine::Camera::Main()->WorldToScreen(bubbleRoot->TransformPoint({local.x, local.y, 0}));
    }

    // A press and, a frame later, its release: a quick finger.
    void TapSlot(SlotCoord c) {
        const engine::Vec2 at = ScreenOfSlot(c);
        engine::Input::Inject(engine::TouchPhase::Began, at);
        scene.RunFrame();
        engine::Input::Inject(engine::TouchPhase::Ended, at);
    }

    std::vector<engine::Ref<Bubble>> LivePieces() const {
        std::vector<engine::Ref<Bubble>> pieces;
        bubbleRoot->GetComponentsInChildren(pieces, true);
        return pieces;
    }

    // Every piece rests in a slot, no turn still has its board to settle (a
    // merge may rest a frame between its passes) and no level's end is running.
    bool Idle() const {
        const auto merge = gameNode->GetComponent<GameMerge>();
        return input->Mode() != InputMode::GAME_END_ANI && game->AllPiecesAtRest() &&
               (!merge || merge->RemovalsInFlight() == 0);
    }

    bool WaitIdle(double maxSeconds = 30) {
        const double until = engine::Time::GameTime() + maxSeconds;
        do {
            scene.RunFrame();
            if (Idle()) return true;
        } while (engine::Time::GameTime() < until);
        return false;
    }

    // The first way the resting board is broken, or empty when it is whole.
    std::string Broken() const {
        std::ostringstream why;
        size_t occupied = 0;
        for (const auto& slot : game->Slots()) {
            const auto& piece = slot->GetPiece();
            if (!piece) {
                if (slot->HasBubble()) why << "slot " << slot->Coord() << " holds a destroyed piece; ";
                continue;
            }
            ++occupied;
            if (!piece->GetNode()->ActiveInHierarchy()) why << "slot " << slot->Coord() << "'s piece is hidden; ";
            if (BubbleSlot::Of(*piece) != slot) why << "slot " << slot->Coord() << "'s piece names another slot; ";
            const engine::Vec3 at = piece->GetNode()->LocalPosition();
            if (std::abs(at.x - slot->Position().x) > 1e-3f || std::abs(at.y - slot->Position().y) > 1e-3f)
                why << "slot " << slot->Coord() << "'s piece is drawn away from it; ";
        }
        const auto pieces = LivePieces();
        if (pieces.size() != occupied) why << pieces.size() << " live pieces but " << occupied << " occupied slots; ";
        for (const auto& piece : pieces)
            if (!BubbleSlot::Of(*piece) || BubbleSlot::Of(*piece)->GetPiece() != piece)
                why << "a piece at " << piece->GetSlotCoord() << " belongs to no slot; ";
        int firstEmptyColumn = -1;
        for (int x = 0; x < game->xCount; ++x) {
            bool hole = false;
            bool any = false;
            for (int y = 0; y < game->yCount; ++y) {
                const bool has = static_cast<bool>(PieceAt(x, y));
                any = any || has;
                if (has && hole) why << "column " << x << " has a hole under row " << y << "; ";
                hole = hole || !has;
            }
            if (!any && firstEmptyColumn < 0) firstEmptyColumn = x;
            if (any && firstEmptyColumn >= 0)
                why << "empty column " << firstEmptyColumn << " left of filled column " << x << "; ";
        }
        if (hint->CheckGameOver()) {
            if (levelEnds != 1) why << "no group is left and the level's end ran " << levelEnds << " times; ";
            if (occupied != 0) why << "the level ended with " << occupied << " pieces on the board; ";
        } else {
            if (!hint->IsHintRun()) why << "groups are left but the hint is stopped; ";
            if (levelEnds != 0) why << "groups are left but the level ended; ";
        }
        return why.str();
    }

    // The board as Lay takes it, top row first, for failure messages.
    std::string Rows() const {
        std::string out;
        for (int y = game->yCount - 1; y >= 0; --y) {
            out += "\"";
            for (int x = 0; x < game->xCount; ++x) {
                const auto piece = PieceAt(x, y);
                out += piece ? "BGOPR"[ToInt(piece->GetBubbleType())] : '.';
            }
            out += y > 0 ? "\", " : "\"";
        }
        return out;
    }

    static std::vector<std::string> RandomBoard(std::mt19937& rng, int colours, int emptyTopRows) {
        std::uniform_int_distribution<int> colour(0, colours - 1);
        const std::string letters = "BGOPR";
        std::vector<std::string> rows;
        for (int y = 0; y < 10; ++y) {
            std::string row;
            for (int x = 0; x < 10; ++x) row += y < emptyTopRows ? '.' : letters[static_cast<size_t>(colour(rng))];
            rows.push_back(row);
        }
        return rows;
    }

    // Mostly a member of a group left on the board, sometimes any piece (a miss, a busy piece).
    SlotCoord PickTap(std::mt19937& rng) const {
        const auto groups = hint->getValidGroups();
        if (!groups.empty() && std::uniform_int_distribution<int>(0, 3)(rng) != 0) {
            const auto& group = groups[std::uniform_int_distribution<size_t>(0, groups.size() - 1)(rng)];
            return group[std::uniform_int_distribution<size_t>(0, group.size() - 1)(rng)]->Coord();
        }
        std::vector<SlotCoord> occupied;
        for (const auto& slot : game->Slots())
            if (slot->GetPiece()) occupied.push_back(slot->Coord());
        if (occupied.empty()) return {0, 0};
        return occupied[std::uniform_int_distribution<size_t>(0, occupied.size() - 1)(rng)];
    }

    engine::Ref<GameHint> hint;
    int levelEnds = 0;
};

}  // namespace gemfall::test
