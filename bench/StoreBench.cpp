// One full save of a 2 KB player record to the key-value store on disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/storage/KeyValueStore.h"

namespace {

void BM_SaveTwoKilobyteRecord(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("gemfall-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        engine::KeyValueStore store(dir / "prefs.json");
        // A record of about the size a full board save has.
        std::string record = "{\"gameLevel\":12,\"score\":34560,\"slotsInfo\":[";
        while (record.size() < 2000) record += "{\"type\":3,\"slotCoord\":{\"x\":4,\"y\":7}},";
        record += "{}]}";
        int i = 0;
        for (auto _ : state) {
            record[13] = static_cast<char>('0' + (i++ % 10));  // a real change every time
            store.SetString("userData", record);
        }
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(record.size()));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveTwoKilobyteRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
