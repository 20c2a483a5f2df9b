#pragma once
// The game's own board components on a headless scene with a manual clock,
// for tools that play many turns quickly: lay a board, tap a slot, step the
// clock until the turn has settled, read what happened. No window, no sound,
// and the player's saved game is never touched (the turn's saves go to a
// scratch store that is removed with the session).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "board/GameEliminate.h"
#include "common/Types.h"
#include "platform/core/Object.h"

namespace engine {
class Scene;
class Node;
class KeyValueStore;
}  // namespace engine

namespace gemfall {
class Game;
class GameInput;
class GameScore;
class GameHint;
}  // namespace gemfall

namespace gemfall::tools {

class BoardSession {
public:
    struct Settings {
        int xCount = 10;
        int yCount = 10;
        int threshold = 3;
        double frameSeconds = 1.0 / 30.0;  // manual clock step
    };
    // Board cells as colour numbers (-1 empty), rows bottom first.
    using Cells = std::vector<std::vector<int>>;

    struct TapResult {
        std::vector<SlotCoord> group;  // the scan's order, even below the threshold; empty on an empty slot
        int score = 0;                 // points of this tap
        int total = 0;                 // running score once the board settled (before a reward run)
        std::optional<int> merge;      // the merge's answer; none when nothing was eliminated
        Cells board;                   // settled, before a reward run
        bool gameOver = false;         // the tap ended the level
        std::optional<GameEliminate::RewardReport> reward;
    };

    explicit BoardSession(const Settings& settings);
    ~BoardSession();
    BoardSession(const BoardSession&) = delete;
    BoardSession& operator=(const BoardSession&) = delete;

    // `cells` must have yCount rows of xCount entries in -1..4 (the caller checks).
    void Lay(const Cells& cells);
    // A random board for `level`, as the game deals one.
    void Deal(int level);
    // One whole turn on the slot, the clock stepped until it has ended; at
    // most `frameLimit` frames (the result then says what was reached).
    TapResult Tap(SlotCoord at, int frameLimit = 20000);

    Cells Snapshot() const;
    // Every group that a tap would eliminate now, in the hint's order.
    std::vector<std::vector<SlotCoord>> ValidGroups() const;
    GameScore& Score() const;
    void SetLevel(int level);
    std::uint64_t Frames() const noexcept { return frames; }

private:
    class Hud;
    void ShowPieces() const;
    void Step();

    Settings settings;
    std::filesystem::path scratch;
    std::shared_ptr<engine::KeyValueStore> previousStore;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<Hud> hud;
    engine::Ref<engine::Node> gameNode;
    engine::Ref<Game> game;
    engine::Ref<GameInput> input;
    engine::Ref<GameScore> score;
    engine::Ref<GameHint> hint;
    std::uint64_t frames = 0;
};

}  // namespace gemfall::tools
