#include "platform/util/Random.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>

namespace engine {

namespace {
constexpr std::uint64_t kFloatSteps = std::uint64_t{1} << 24;  // a float's mantissa

// SplitMix64's finaliser: nearby inputs (consecutive ticks, counts) give unrelated seeds.
constexpr std::uint64_t Mix(std::uint64_t x) noexcept {
    x += 0x9e3779b97f4a7c15;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9;
    x = (x ^ (x >> 27)) * 0x94d049bb133111eb;
    return x ^ (x >> 31);
}

struct ServiceState {
    std::mutex mutex;
    std::optional<std::mt19937_64> master;  // set while seeded
    std::uint64_t count = 0;                // generators made under the clock
};

ServiceState& State() {
    static ServiceState state;
    return state;
}
}  // namespace

Random RandomService::NewGenerator() {
    ServiceState& s = State();
    const std::lock_guard lock(s.mutex);
    if (s.master) return Random((*s.master)());
    // The clock alone repeats within one tick; the count tells such generators apart.
    const auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto steady = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return Random(Mix(Mix(Mix(wall) + steady) + ++s.count));
}

void RandomService::Seed(std::uint64_t seed) {
    ServiceState& s = State();
    const std::lock_guard lock(s.mutex);
    s.master.emplace(seed);
}

RandomService::Source RandomService::Current() {
    ServiceState& s = State();
    const std::lock_guard lock(s.mutex);
    return {s.master};
}

void RandomService::Restore(Source source) {
    ServiceState& s = State();
    const std::lock_guard lock(s.mutex);
    s.master = source.master;
}

void RandomService::UseClock() {
    ServiceState& s = State();
    const std::lock_guard lock(s.mutex);
    s.master.reset();
}

std::uint64_t Random::Below(std::uint64_t n) {
    if (n == 0) return 0;
    // Rejects the lowest 2^64 mod n outputs so every residue is equally likely.
    const std::uint64_t threshold = (0 - n) % n;
    for (;;) {
        const std::uint64_t x = engine_();
        if (x >= threshold) return x % n;
    }
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Below(span)));
}

float Random::Value() {
    return static_cast<float>(Below(kFloatSteps + 1)) / static_cast<float>(kFloatSteps);
}

float Random::Range(float min, float max) {
    // lerp is exact at both ends and stays between them.
    return std::lerp(min, max, Value());
}

bool Random::Chance(float p) {
    if (!(p > 0)) return false;
    if (p >= 1) return true;
    return static_cast<float>(Below(kFloatSteps)) / static_cast<float>(kFloatSteps) < p;
}

}  // namespace engine
