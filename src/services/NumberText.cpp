#include "services/NumberText.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace gemfall {

namespace {
// The thousands separator of each language, by LANGUAGE_TYPE (CN, EN, FT).
// English and both Chinese scripts group in threes with a comma: mainland,
// Taiwanese and Hong Kong prices and scores are printed that way (the thin
// space of the standards is for technical text, not a game's counters).
constexpr std::array<std::string_view, 3> kSeparators{",", ",", ","};

std::string_view Separator(LANGUAGE_TYPE language) {
    const auto index = static_cast<std::size_t>(language);
    return index < kSeparators.size() ? kSeparators[index] : kSeparators[static_cast<std::size_t>(LANGUAGE_TYPE::EN)];
}
}  // namespace

std::string NumberText(std::int64_t value, LANGUAGE_TYPE language) {
    // The magnitude in unsigned arithmetic: the least int64 has no positive counterpart.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string_view separator = Separator(language);
    // Built from the units up, then turned round.
    std::string reversed;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) reversed.append(separator.rbegin(), separator.rend());
        reversed.push_back(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0);
    if (value < 0) reversed.push_back('-');
    return {reversed.rbegin(), reversed.rend()};
}

std::string NumberText(std::int64_t value) {
    return NumberText(value, Language::Instance().languageType);
}

}  // namespace gemfall
