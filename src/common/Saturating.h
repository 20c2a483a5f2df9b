#pragma once
// Integer arithmetic that stops at the type's limits instead of overflowing.
// For scores, counts and prices that a hand-edited save can put at an edge:
// the sum is wrong by a little at an absurd value instead of being undefined.
#include <concepts>
#include <limits>
#include <type_traits>

namespace gemfall {

template <std::integral T>
constexpr T SaturatingAdd(T a, std::type_identity_t<T> b) noexcept {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b < T{} ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

template <std::integral T>
constexpr T SaturatingSub(T a, std::type_identity_t<T> b) noexcept {
    T difference{};
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b > T{} ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

template <std::integral T>
constexpr T SaturatingMul(T a, std::type_identity_t<T> b) noexcept {
    T product{};
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < T{}) != (b < T{}) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

}  // namespace gemfall
