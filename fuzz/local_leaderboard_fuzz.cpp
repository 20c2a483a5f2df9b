// "leaderboard.json" in the data directory, read by LocalLeaderboard's
// constructor: a damaged file is moved aside and the boards start empty.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ScratchDir.h"
#include "native/desktop/LocalLeaderboard.h"
#include "platform/storage/StorageError.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file =
        gemfall::fuzz::InputDir().Write(gemfall::LocalLeaderboard::kFileName, gemfall::fuzz::AsText(data, size));
    try {
        const gemfall::LocalLeaderboard leaderboard(file);
        for (const auto& [key, board] : leaderboard.Boards())
            gemfall::fuzz::Require(board.recent.size() <= gemfall::LocalLeaderboard::kRecentCount,
                                   "a board keeps at most kRecentCount submissions");
    } catch (const engine::StorageError&) {
        // Documented for a file that cannot be read or moved aside.
    }
    return 0;
}
