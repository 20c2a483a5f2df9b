#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>
#include <set>
#include <vector>

#include "platform/util/Random.h"

using namespace engine;

namespace {
// Every test seeds its own generators, so results never depend on the clock.
std::vector<int> Draws(Random& r, int n) {
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(n));
    // Each draw has 2^30 possible values, so two unrelated sequences of even four draws
    // practically never coincide.
    for (int i = 0; i < n; ++i) out.push_back(r.Range(0, 1 << 30));
    return out;
}

// The seed lives in static state, so without this teardown a fixed seed would carry over into
// whichever test runs next.
class RandomServiceTest : public ::testing::Test {
protected:
    void TearDown() override { RandomService::UseClock(); }
};
}  // namespace

TEST_F(RandomServiceTest, SeedingRepeatsTheSameGeneratorsInOrder) {
    RandomService::Seed(2024);
    Random a = RandomService::NewGenerator();
    Random b = RandomService::NewGenerator();
    const auto firstA = Draws(a, 16);
    const auto firstB = Draws(b, 16);
    EXPECT_NE(firstA, firstB);

    // Reseeding must restart the whole series of generators, not just the first, so both are
    // compared with their earlier counterparts in the same order.
    RandomService::Seed(2024);
    Random a2 = RandomService::NewGenerator();
    Random b2 = RandomService::NewGenerator();
    EXPECT_EQ(Draws(a2, 16), firstA);
    EXPECT_EQ(Draws(b2, 16), firstB);

    RandomService::Seed(2025);
    Random other = RandomService::NewGenerator();
    EXPECT_NE(Draws(other, 16), firstA);
}

// A scope that seeds for itself (a headless run in a test) hands back the source it found: a seeded test stays
// seeded after it, and the clock stays the clock.
TEST_F(RandomServiceTest, ARestoredSourceRepeatsWhatFollowedWhereItWasTaken) {
    RandomService::Seed(3);
    (void)RandomService::NewGenerator();  // the source moves on before it is taken
    const RandomService::Source taken = RandomService::Current();
    Random a = RandomService::NewGenerator();
    Random b = RandomService::NewGenerator();
    const auto drawnA = Draws(a, 8), drawnB = Draws(b, 8);

    RandomService::Seed(99);
    RandomService::Restore(taken);
    Random a2 = RandomService::NewGenerator();
    Random b2 = RandomService::NewGenerator();
    EXPECT_EQ(Draws(a2, 8), drawnA);
    EXPECT_EQ(Draws(b2, 8), drawnB);

    RandomService::UseClock();
    const RandomService::Source clock = RandomService::Current();
    RandomService::Seed(3);
    RandomService::Restore(clock);
    EXPECT_FALSE(RandomService::Current().master.has_value());
}

TEST_F(RandomServiceTest, ClockSeededGeneratorsMadeBackToBackDiffer) {
    RandomService::Seed(7);
    Random seeded = RandomService::NewGenerator();
    // Seeding with 7 again rewinds the service to the point where it made the first generator. If
    // UseClock left that seed in force, the first generator in the loop would repeat the stored
    // sequence and the set would come up short.
    RandomService::Seed(7);
    RandomService::UseClock();
    std::set<std::vector<int>> sequences{Draws(seeded, 4)};
    for (int i = 0; i < 64; ++i) {
        Random r = RandomService::NewGenerator();
        sequences.insert(Draws(r, 4));
    }
    // One seeded sequence plus 64 from the clock; a set drops duplicates, so any repeat lowers the
    // count.
    EXPECT_EQ(sequences.size(), 65u);
}

TEST(Random, IntegerRangesHitEveryValueAndNeverLeave) {
    struct Case {
        int min, max;
    };
    for (const Case c : {Case{0, 1}, Case{0, 2}, Case{-3, 4}, Case{1, 4}, Case{-10, -7}, Case{0, 13}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        // Each case gets its own constant seed. For -10..-7 the sum is -227, which wraps to a
        // large unsigned value; that conversion is well defined.
        Random r(static_cast<std::uint64_t>(c.max * 31 + c.min));
        std::map<int, int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            // The upper bound is exclusive for integers: -3..4 yields the seven values from -3 to
            // 3.
            ASSERT_LT(v, c.max);
            ++seen[v];
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min));
        // Each value near its share; a modulo-biased or shifted mapping lands far off.
        const double share = 4000.0 / (c.max - c.min);
        // For 0..13 the share is about 308 of the 4000 draws, so a count may stray by about 77.
        for (const auto& [value, count] : seen) EXPECT_NEAR(count, share, share * 0.25) << value;
    }
}

TEST(Random, EmptyAndExtremeIntegerRanges) {
    Random r(1);
    // An empty or reversed range returns its lower bound.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(INT_MAX, INT_MIN), INT_MAX);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        // The width of this range is 2^32 - 1, which does not fit in an int, so the arithmetic has
        // to be done in a wider or unsigned type. Seeing both signs shows that the draws are not
        // confined to one half.
        const int v = r.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        (v < 0 ? negative : positive) = true;
    }
    EXPECT_TRUE(negative && positive);
    EXPECT_EQ(r.Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    EXPECT_EQ(r.Below(0), 0u);
    EXPECT_EQ(r.Below(1), 0u);
}

TEST(Random, FloatRangesStayInsideAndSpreadAcross) {
    struct Case {
        float min, max;
    };
    for (const Case c : {Case{0, 1}, Case{-2.5f, 2.5f}, Case{0.1f, 0.7f}, Case{100, 100.5f}, Case{3, 3}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        Random r(99);
        float low = c.max, high = c.min;
        double sum = 0;
        constexpr int kDraws = 20000;
        for (int i = 0; i < kDraws; ++i) {
            const float v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
            low = std::min(low, v);
            high = std::max(high, v);
            sum += static_cast<double>(v);
        }
        const float width = c.max - c.min;
        EXPECT_LE(low - c.min, width * 0.001f);
        EXPECT_LE(c.max - high, width * 0.001f);
        EXPECT_NEAR(sum / kDraws, static_cast<double>(c.min + c.max) / 2.0, static_cast<double>(width) * 0.02 + 1e-6);
    }
}

TEST(Random, ValueCoversTheUnitInterval) {
    Random r(5);
    int buckets[10] = {};
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // Value may return exactly 1, which would give index 10, so the last bucket takes it.
        ++buckets[std::min(9, static_cast<int>(v * 10))];
    }
    for (const int count : buckets) EXPECT_NEAR(count, 2000, 250);
}

TEST(Random, ChanceMatchesItsProbability) {
    Random r(11);
    struct Case {
        float p;
        int expected;  // of 10000
        int tolerance;
    };
    // Probabilities at or beyond 0 and 1 must be certain, hence the zero tolerance; the others
    // allow more than four standard deviations.
    for (const Case c : {Case{0, 0, 0}, Case{-1, 0, 0}, Case{1, 10000, 0}, Case{2, 10000, 0}, Case{0.25f, 2500, 200},
                         Case{0.9f, 9000, 150}}) {
        int hits = 0;
        for (int i = 0; i < 10000; ++i) hits += r.Chance(c.p) ? 1 : 0;
        EXPECT_NEAR(hits, c.expected, c.tolerance) << "p = " << c.p;
    }
}

TEST(Random, ShuffleReachesEveryPermutation) {
    Random r(3);
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 4800; ++i) {
        std::vector<int> v{0, 1, 2, 3};
        r.Shuffle(v.begin(), v.end());
        ++seen[v];
    }
    // 24 orders, about 200 each; a shuffle that never leaves an element in place reaches only 6.
    ASSERT_EQ(seen.size(), 24u);
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, 200, 60);

    // Sorting the shuffled copy back to the original shows that no element was lost or duplicated.
    // The chance that a fair shuffle leaves 1000 elements in order is negligible.
    std::vector<int> many(1000);
    std::iota(many.begin(), many.end(), 0);
    std::vector<int> shuffled = many;
    r.Shuffle(shuffled.begin(), shuffled.end());
    EXPECT_NE(shuffled, many);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, many);

    std::vector<int> none;
    r.Shuffle(none.begin(), none.end());
    std::vector<int> one{42};
    r.Shuffle(one.begin(), one.end());
    EXPECT_EQ(one, std::vector<int>{42});
}
