// The C-library stand-in for floating-point from_chars must read exactly what
// the standard's own reads: the same value, the same end, the same error.
// Here the standard library has its own, so each case is checked against it.
#include <gtest/gtest.h>

#include <string>

#include "platform/util/Compat.h"

namespace {

struct Parsed {
    double value;
    std::ptrdiff_t used;
    std::errc ec;
};

template <class T>
Parsed Standard(const std::string& s) {
    T v = T(-7);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return {static_cast<double>(v), r.ptr - s.data(), r.ec};
}

template <class T>
Parsed Fallback(const std::string& s) {
    T v = T(-7);
    const auto r = engine::detail::FromCharsFallback(s.data(), s.data() + s.size(), v);
    return {static_cast<double>(v), r.ptr - s.data(), r.ec};
}

const char* const kCases[] = {
    "0", "1.5", "-2.25", "0.016666", "1e3", "1E-3", "12abc", "3.", ".5", "-.5", "1e", "1e+", "",
    " 1", "+1", "-", ".", "abc", "0x10", "-0x1p3", "inf", "-infinity", "nan", "1e999", "-1e999",
    "1e-999", "123456789012345678901234567890", "7,5", "2.5s", "1.0000001",
};

void ExpectSame(const Parsed& expected, const Parsed& actual, const std::string& text) {
    EXPECT_EQ(expected.ec, actual.ec) << "'" << text << "'";
    EXPECT_EQ(expected.used, actual.used) << "'" << text << "'";
    if (expected.ec == std::errc() && expected.value == expected.value) {
        EXPECT_EQ(expected.value, actual.value) << "'" << text << "'";
    }
    if (expected.ec != std::errc()) {
        EXPECT_EQ(-7.0, actual.value) << "'" << text << "': a failed read leaves the value";
    }
}

TEST(FromCharsFallback, ReadsDoublesAsTheStandardDoes) {
    for (const char* text : kCases) ExpectSame(Standard<double>(text), Fallback<double>(text), text);
}

TEST(FromCharsFallback, ReadsFloatsAsTheStandardDoes) {
    for (const char* text : {"0.5", "3.4e38", "3.5e38", "1e-50", "-1.25", "16.6667", "x"})
        ExpectSame(Standard<float>(text), Fallback<float>(text), text);
}

}  // namespace
