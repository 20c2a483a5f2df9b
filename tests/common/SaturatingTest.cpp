// The saturating sums: exact inside the type, and pinned to the limit on the
// side the true result lies when it would overflow, whatever the signs.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "common/Saturating.h"

namespace gemfall::test {
namespace {

// One pair of operands with all three expected results. The difference is a - b, so swapping the
// operands makes another case.
template <class T>
struct Case {
    T a;
    T b;
    T sum;
    T difference;
    T product;
};

template <class T>
void Check(const std::vector<Case<T>>& cases) {
    for (const auto& c : cases) {
        // Names the operands in a failure, since the expectations below are shared by every row.
        SCOPED_TRACE(::testing::Message() << c.a << " and " << c.b);
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum);
        EXPECT_EQ(SaturatingSub(c.a, c.b), c.difference);
        EXPECT_EQ(SaturatingMul(c.a, c.b), c.product);
    }
}

TEST(Saturating, Int32SumsStopAtTheLimitOnTheSideOfTheTrueResult) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    // Some rows pass the limit by exactly one: -2 - most is -2147483649, one below least, and 2 *
    // 1073741824 is 2147483648, one above most. least * -1 is that same 2147483648, so two
    // negative operands stop at the upper limit.
    Check<std::int32_t>({
        {45, 2000, 2045, -1955, 90000},
        {most, 45, most, most - 45, most},
        {most - 45, 45, most, most - 90, most},
        {least, -1, least, least + 1, most},
        {least, 1, least + 1, least, least},
        {0, least, least, most, 0},
        {-2, most, most - 2, least, least},
        {2, 1073741824, 1073741826, -1073741822, most},
        {most, least, -1, most, least},
    });
}

TEST(Saturating, Int64SumsStopAtTheLimitOnTheSideOfTheTrueResult) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t day = 864'000'000'000;  // file-time ticks
    // The last product is about 1.9e21, far above the 64-bit limit of about 9.2e18, while the sum
    // and difference of the same operands fit and must stay exact.
    Check<std::int64_t>({
        {3, day, 3 + day, 3 - day, 3 * day},
        {134'427'119'236'763'132, least, least + 134'427'119'236'763'132, most, least},
        {least, most, -1, least, least},
        {2'147'483'647, day, 2'147'483'647 + day, 2'147'483'647 - day, most},
    });
}

}  // namespace
}  // namespace gemfall::test
