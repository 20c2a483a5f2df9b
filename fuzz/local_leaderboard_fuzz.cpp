// "leaderboard.json" in the data directory, read by LocalLeaderboard's
// constructor: a damaged file is moved aside and the boards start empty.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ScratchDir.h"
#include "native/desktop/LocalLeaderboard.h"
#include "platform/storage/StorageError.h"

namespace {
const gemfall::fuzz::ScratchDir* g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    static const gemfall::fuzz::ScratchDir dir;
    g_dir = &dir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = g_dir->Write(gemfall::LocalLeaderboard::kFileName, gemfall::fuzz::AsText(data, size));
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
