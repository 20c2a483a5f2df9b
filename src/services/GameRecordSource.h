#pragma once
// The game in play, as the player's record saves it. The board implements this
// and registers itself while it lives; the record asks it at every save and
// keeps its stored game when no one answers (the menu, tools, tests).
#include <cstdint>
#include <optional>
#include <vector>

#include "common/BubbleInfo.h"
#include "platform/core/Registered.h"

namespace gemfall {

class GameRecordSource : public engine::Registered<GameRecordSource> {
public:
    struct Snapshot {
        std::int32_t startScore = 0;
        std::int32_t score = 0;
        std::int32_t gameLevel = 0;
        // Every slot in slot order, empty ones as NONE.
        std::vector<BubbleInfo> cells;
        // A valid group is left: the board is worth continuing.
        bool hasMove = false;
    };

    // The game's fields; none while no game is played (the board swept away for the menu).
    virtual std::optional<Snapshot> RecordSnapshot() const = 0;

protected:
    ~GameRecordSource() = default;
};

}  // namespace gemfall
