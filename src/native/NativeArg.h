#pragma once
// Argument values of calls to the native side, and how each one travels: the
// slot of a JNI argument value it fills, shared by every backend so that the
// desktop one sees the arguments exactly as the Java side would.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

namespace gemfall {

// A value of a type the native side does not take (an enumeration, a 64-bit
// integer...), kept only by its type name for the debug line.
struct UnsupportedNativeArg {
    std::string typeName;
    friend bool operator==(const UnsupportedNativeArg&, const UnsupportedNativeArg&) = default;
};

using NativeArg = std::variant<bool, std::int32_t, float, double, std::string, UnsupportedNativeArg>;
using NativeArgs = std::vector<NativeArg>;

namespace detail {
std::string DemangledTypeName(const std::type_info& type);
}

// Any value as an argument: the five supported types as themselves (texts of
// any string kind as text), everything else as UnsupportedNativeArg.
template <class T>
NativeArg ToNativeArg(const T& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, std::int32_t> || std::is_same_v<U, float> ||
                  std::is_same_v<U, double>)
        return NativeArg(std::in_place_type<U>, value);
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return NativeArg(std::in_place_type<std::string>, std::string_view(value));
    else
        return UnsupportedNativeArg{detail::DemangledTypeName(typeid(U))};
}

// The member of a JNI argument value (jvalue) an argument fills; None leaves
// the value all zero (false, 0 or a null reference on the Java side).
enum class NativeSlot { Boolean, Int, Float, Double, Object, None };

struct NativeSlotValue {
    NativeSlot slot = NativeSlot::None;
    bool z = false;
    std::int32_t i = 0;
    float f = 0;
    double d = 0;
    std::string text;  // Object: the text to make a Java string from
};

// The conversion of `args`, in order: which slot each fills and with what.
// Writes the debug line "[NativeCtrl AndroidTransArguments] 未处理的参数类型:"
// plus the type name for each unsupported argument.
std::vector<NativeSlotValue> PlanNativeArguments(const NativeArgs& args);

// The slots of the parameters of a JNI method signature ("(Ljava/lang/String;I)V"
// gives Object, Int): Z, I, F, D, objects and arrays; None for the other
// primitive kinds. Throws std::invalid_argument for a malformed signature.
std::vector<NativeSlot> ParameterSlots(std::string_view signature);

// The text in the modified UTF-8 that JNI's NewStringUTF reads: NUL as two
// bytes, characters beyond U+FFFF as two encoded surrogates. Invalid UTF-8
// bytes become U+FFFD.
std::string ToModifiedUtf8(std::string_view utf8);

}  // namespace gemfall
