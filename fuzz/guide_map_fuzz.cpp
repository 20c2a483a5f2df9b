// The tutorial boards "Config/GuideMap" (GameLevelInfo::LoadGuideMap). Maps
// that load hand out, for each level they name, a board of equal rows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "board/GameLevelInfo.h"
#include "platform/util/Json.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& info = gemfall::GameLevelInfo::Instance();
    // The GameLevelInfo instance outlives this call, so maps left by the previous input are
    // cleared before the new text is loaded.
    info.Clear();
    try {
        info.LoadGuideMap(gemfall::fuzz::AsText(data, size));
    } catch (const engine::JsonError&) {
        return 0;
    }
    for (const auto& [name, value] : info.GuideMap()->items()) {
        // Conversion happens outside the try: a loaded name that does not begin with a number, or
        // overflows int, throws out of the function instead of passing as refused input.
        const int level = std::stoi(name);
        const engine::Json* board = info.GetGuideMap(0, level);
        if (!board) continue;
        gemfall::fuzz::Require(board->is_array() && !board->empty(), "a guide board has rows");
        // Row 0 is the yardstick for the others, hence the check for an empty board first.
        for (const auto& row : *board)
            gemfall::fuzz::Require(row.size() == (*board)[0].size(), "a guide board's rows are equally long");
    }
    return 0;
}
