#pragma once
// Pseudo-random numbers. One seed gives the same sequence on every platform:
// the engine is std::mt19937_64 (its output is fixed by the standard) and the
// mappings to ranges are our own rather than the library's distributions.
#include <cstdint>
#include <iterator>
#include <algorithm>
#include <optional>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform in [0, 1], both ends included.
    float Value();
    // True with probability p: never for p <= 0, always for p >= 1.
    bool Chance(float p);
    // Uniform permutation (Fisher–Yates).
    template <class It>
    void Shuffle(It first, It last);

    // Uniform in [0, n); 0 when n is 0.
    std::uint64_t Below(std::uint64_t n);
    // Below(n) in the type of a container's size (narrower than 64 bits in the browser).
    template <class Size>
    Size Index(Size n) {
        return static_cast<Size>(Below(static_cast<std::uint64_t>(n)));
    }

private:
    std::mt19937_64 engine_;
};

// Where generators come from. Clock-seeded unless Seed() was called: then every
// later generator is drawn from one master sequence, so a run repeats exactly.
class RandomService {
public:
    // Where the next generators come from: the clock, or a master sequence at its current place.
    struct Source {
        std::optional<std::mt19937_64> master;
    };

    static Random NewGenerator();
    static void Seed(std::uint64_t seed);
    static void UseClock();
    // The source now, and back to one taken before (a scope that seeds for itself leaves the seeding it found).
    static Source Current();
    static void Restore(Source source);
};

template <class It>
void Random::Shuffle(It first, It last) {
    const auto n = std::distance(first, last);
    for (auto i = n - 1; i > 0; --i) {
        const auto j = static_cast<decltype(i)>(Below(static_cast<std::uint64_t>(i) + 1));
        std::iter_swap(std::next(first, i), std::next(first, j));
    }
}

}  // namespace engine
