#pragma once
// Argument conversion for registered methods: the exact type, or any number
// to another number or enumeration, or a C string to std::string.
#include <any>
#include <string>
#include <type_traits>

#include "platform/content/Registry.h"

namespace engine {

namespace detail {
template <class N>
bool AnyToNumber(const std::any& a, N& out) {
    auto tryOne = [&]<class S>(S*) {
        if (auto p = std::any_cast<S>(&a)) {
            out = static_cast<N>(*p);
            return true;
        }
        return false;
    };
    return tryOne(static_cast<int*>(nullptr)) || tryOne(static_cast<long*>(nullptr)) ||
           tryOne(static_cast<long long*>(nullptr)) || tryOne(static_cast<unsigned*>(nullptr)) ||
           tryOne(static_cast<float*>(nullptr)) || tryOne(static_cast<double*>(nullptr)) ||
           tryOne(static_cast<bool*>(nullptr)) || tryOne(static_cast<short*>(nullptr)) ||
           tryOne(static_cast<unsigned long*>(nullptr));
}
std::string AnyTypeName(const std::any& a);
}  // namespace detail

template <class P>
P ArgCast(std::any& a, size_t index) {
    if (auto p = std::any_cast<P>(&a)) return *p;
    if constexpr (std::is_arithmetic_v<P>) {
        P out{};
        if (detail::AnyToNumber(a, out)) return out;
    } else if constexpr (std::is_enum_v<P>) {
        std::underlying_type_t<P> raw{};
        if (detail::AnyToNumber(a, raw)) return static_cast<P>(raw);
    } else if constexpr (std::is_same_v<P, std::string>) {
        if (auto p = std::any_cast<const char*>(&a)) return std::string(*p);
        if (auto p = std::any_cast<std::string_view>(&a)) return std::string(*p);
    }
    throw ArgumentTypeError("argument " + std::to_string(index) + " has type " + detail::AnyTypeName(a) +
                            ", which does not convert to " + typeid(P).name());
}

}  // namespace engine
