// The numbers the player reads: thousands grouped in threes in every
// language, the sign kept, and the integer limits written out whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "services/Language.h"
#include "services/NumberText.h"

namespace gemfall::test {
namespace {

struct Case {
    std::int64_t value;
    // Written with ',' for the language's separator.
    const char* grouped;
};

constexpr Case kCases[] = {
    {0, "0"},
    {7, "7"},
    {999, "999"},
    {1000, "1,000"},
    {1001, "1,001"},
    {9999, "9,999"},
    {10000, "10,000"},
    {100000, "100,000"},
    {225335, "225,335"},
    {1000000, "1,000,000"},
    {1234567, "1,234,567"},
    // A leaderboard keeps any int a submission sent, and a count shown while it falls may be below zero.
    {-1, "-1"},
    {-999, "-999"},
    {-1000, "-1,000"},
    {-225335, "-225,335"},
    {std::numeric_limits<std::int32_t>::max(), "2,147,483,647"},
    {std::numeric_limits<std::int32_t>::min(), "-2,147,483,648"},
    {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
    {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
};

struct LanguageSeparator {
    LANGUAGE_TYPE language;
    const char* separator;
};

// Each language's own convention: a comma in English and in both Chinese scripts.
constexpr LanguageSeparator kLanguages[] = {
    {LANGUAGE_TYPE::EN, ","},
    {LANGUAGE_TYPE::CN, ","},
    {LANGUAGE_TYPE::FT, ","},
};

std::string WithSeparator(const char* grouped, const std::string& separator) {
    std::string out;
    for (const char* c = grouped; *c != '\0'; ++c) {
        if (*c == ',')
            out += separator;
        else
            out += *c;
    }
    return out;
}

TEST(NumberText, GroupsThousandsInThreesWithEachLanguagesSeparator) {
    for (const auto& lang : kLanguages) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(::testing::Message() << Language::Code(lang.language) << " " << c.value);
            EXPECT_EQ(NumberText(c.value, lang.language), WithSeparator(c.grouped, lang.separator));
        }
    }
}

// The one-argument form is what the labels call: it follows the language the game speaks.
TEST(NumberText, WritesInTheCurrentLanguage) {
    for (const auto& lang : kLanguages) {
        SCOPED_TRACE(Language::Code(lang.language));
        Language::UseLanguage(lang.language);
        EXPECT_EQ(NumberText(225335), WithSeparator("225,335", lang.separator));
        EXPECT_EQ(NumberText(std::int32_t{-1000}), WithSeparator("-1,000", lang.separator));
    }
    Language::ResetInstance();
}

}  // namespace
}  // namespace gemfall::test
