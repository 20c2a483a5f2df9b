// The level table "Config/GameLevel" (GameLevelInfo::LoadLevelInfo). A table
// that loads answers every level it names with the target it holds.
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
    info.Clear();
    try {
        info.LoadLevelInfo(gemfall::fuzz::AsText(data, size));
    } catch (const engine::JsonError&) {
        return 0;
    }
    for (const auto& [name, value] : info.LevelInfo()->items()) {
        const int target = info.GetGameLevelInfo(std::stoi(name));
        gemfall::fuzz::Require(target >= 0 && engine::Json(target) == value, "a level's target is the one loaded");
    }
    return 0;
}
