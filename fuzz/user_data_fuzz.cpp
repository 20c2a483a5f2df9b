// The player record as the key-value store hands it over (UserData::FromJson).
// A record that loads must save and load back unchanged: it is written after
// every change, and what it writes is all the next run has.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/util/Json.h"
#include "services/UserData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<gemfall::UserData> record;
    try {
        record = gemfall::UserData::FromJson(gemfall::fuzz::AsText(data, size));
    } catch (const engine::JsonError&) {
        return 0;
    }
    const std::string saved = record->ToJson();
    std::string again;
    try {
        again = gemfall::UserData::FromJson(saved)->ToJson();
    } catch (const engine::JsonError&) {
        gemfall::fuzz::Require(false, "a saved record loads again");
    }
    gemfall::fuzz::Require(again == saved, "a saved record loads back unchanged");
    return 0;
}
