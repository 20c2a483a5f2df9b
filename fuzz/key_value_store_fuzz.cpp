// The key-value store's file ("prefs.json"), read by opening the store on it.
// A damaged file is moved aside and the store starts empty; the file is never
// left in place to be overwritten.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "ScratchDir.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageError.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file =
        gemfall::fuzz::InputDir().Write(engine::KeyValueStore::kDefaultFileName, gemfall::fuzz::AsText(data, size));
    try {
        const engine::KeyValueStore store(file);
        (void)store.HasKey("userData");
        (void)store.GetString("userData");
    } catch (const engine::StorageError&) {
        // Documented for a file that cannot be read or moved aside.
    }
    return 0;
}
