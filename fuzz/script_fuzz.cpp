// Headless scripts (gemfall::app::ParseScript). Every line a script keeps
// names a line of the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "app/Script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = gemfall::fuzz::AsText(data, size);
    try {
        const auto lines = gemfall::app::ParseScript(text, "fuzz-input");
        // The last line needs no newline, hence the + 1: "a\nb" holds one newline but two lines,
        // and empty text counts as one line. Line numbers are therefore checked against 1..count,
        // with both ends allowed.
        const auto count = std::count(text.begin(), text.end(), '\n') + 1;
        for (const auto& line : lines)
            gemfall::fuzz::Require(line.number >= 1 && line.number <= count, "a command's line is in the text");
    } catch (const gemfall::app::ScriptError&) {
    }
    return 0;
}
