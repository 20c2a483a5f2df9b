// Every test starts with the random service seeded, so a board a test draws
// without naming a seed is the same board on every run, and a failure can be
// replayed: the seed is the test's own (from its name) unless
// GEMFALL_TEST_SEED gives one, and a failing test prints the seed it ran with.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/util/Random.h"

namespace {

// FNV-1a: a seed that stays with the test's name, whatever runs before it.
std::uint64_t SeedOfName(std::string_view name) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3;
    }
    return hash;
}

std::uint64_t SeedFor(const ::testing::TestInfo& test) {
    if (const char* given = std::getenv("GEMFALL_TEST_SEED"); given && *given) {
        char* end = nullptr;
        const unsigned long long seed = std::strtoull(given, &end, 10);
        if (end && *end == '\0') return seed;
        std::fprintf(stderr, "GEMFALL_TEST_SEED=%s is not a number; the test's own seed is used\n", given);
    }
    return SeedOfName(std::string(test.test_suite_name()) + "." + test.name());
}

class SeededRandom final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override {
        seed_ = SeedFor(test);
        engine::RandomService::Seed(seed_);
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (test.result() && test.result()->Failed())
            std::printf("[ random   ] %s.%s ran with GEMFALL_TEST_SEED=%llu\n", test.test_suite_name(), test.name(),
                        static_cast<unsigned long long>(seed_));
        engine::RandomService::UseClock();
    }

private:
    std::uint64_t seed_ = 0;
};

// gtest owns appended listeners.
[[maybe_unused]] const bool kSeeded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeededRandom);
    return true;
}();

}  // namespace
