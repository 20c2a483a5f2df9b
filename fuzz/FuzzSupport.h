#pragma once
// What the fuzz targets share: the set-up they do once, from
// LLVMFuzzerInitialize, and the check of what a parser promises of its result.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/content/Resources.h"
#include "platform/util/Log.h"

namespace gemfall::fuzz {

// The parsers warn about every input they refuse; on stderr those lines would
// bury the fuzzer's own and slow it down.
inline void SilenceLog() {
    engine::log::SetSink([](engine::log::Level, std::string_view) {});
}

// Parsers that load what a file names (nested prefabs, sprites, timelines)
// read the shipped assets, as the game does.
inline void UseShippedAssets() {
    engine::Resources::SetRoot(GEMFALL_FUZZ_ASSETS);
}

// The input as text, bytes unchanged.
inline std::string_view AsText(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A promise the parser broke on an input it accepted: a finding, reported
// as a crash so that libFuzzer keeps the input.
inline void Require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "fuzz target: broken promise: %s\n", promise);
    std::abort();
}

}  // namespace gemfall::fuzz
