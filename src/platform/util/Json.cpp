#include "platform/util/Json.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

std::string Located(std::string_view sourceName, std::string_view reason) {
    return std::string(sourceName) + ": " + std::string(reason);
}

// nlohmann's message without its "[json.exception.parse_error.101] parse
// error at line 1, column 2: " prefix, which we replace with our own.
std::string_view ParseReason(std::string_view what) {
    const auto tag = what.find("parse error");
    if (tag == std::string_view::npos) return what;
    const auto colon = what.find(": ", tag);
    return colon == std::string_view::npos ? what : what.substr(colon + 2);
}

// `byte` counts the characters read, the failing one included (so it is one
// past the end when the input ended early).
std::string Position(std::string_view text, std::size_t byte) {
    const std::size_t at = std::min(byte == 0 ? 0 : byte - 1, text.size());
    const std::string_view before = text.substr(0, at);
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const auto lastNewline = before.rfind('\n');
    const auto column = at - (lastNewline == std::string_view::npos ? 0 : lastNewline + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// parse_error derives from nlohmann's general exception, so its handler must come first or the
// position would be lost.
template <JsonDocument J>
J Parse(std::string_view text, std::string_view sourceName) {
    try {
        return J::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw JsonError(Located(sourceName, Position(text, e.byte) + ": " + std::string(ParseReason(e.what()))));
    } catch (const nlohmann::json::exception& e) {
        // Number overflow and the like carry no position.
        const std::string_view what = e.what();
        // Drops the bracketed tag, as in "[json.exception.out_of_range.406] number overflow", and
        // keeps the whole message if there is none.
        const auto close = what.find("] ");
        throw JsonError(Located(sourceName, close == std::string_view::npos ? what : what.substr(close + 2)));
    }
}

std::string Quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

// Returns null for an absent key but throws when `object` is not an object at all, so a fallback
// cannot hide a document of the wrong shape. The pointer refers into `object`.
template <JsonDocument J>
const J* Find(const J& object, std::string_view key, std::string_view context) {
    if (!object.is_object())
        throw JsonError(
            Located(context, "expected an object holding " + Quoted(key) + ", got " + std::string(object.type_name())));
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// An explicit null counts as present here; the type check that follows refuses it.
template <JsonDocument J>
const J& Require(const J& object, std::string_view key, std::string_view context) {
    const J* member = Find(object, key, context);
    if (!member) throw JsonError(Located(context, Quoted(key) + " is missing"));
    return *member;
}

// Builds messages such as: "level" must be an integer, got string. It never returns, so callers
// can read the value right after the check.
[[noreturn]] void WrongType(std::string_view what, std::string_view expected, const char* got,
                            std::string_view context) {
    throw JsonError(Located(context, std::string(what) + " must be " + std::string(expected) + ", got " + got));
}

template <class Int, JsonDocument J>
Int ToInteger(const J& v, std::string_view what, std::string_view context) {
    // Judged by how the number is stored, not by its value: 3.0 is a floating-point number and is
    // refused.
    if (!v.is_number_integer()) WrongType(what, "an integer", v.type_name(), context);
    // Unsigned values are compared as unsigned, because one above the int64 range would turn
    // negative if read as signed. For an int, 3000000000 exceeds 2147483647 and throws instead of
    // wrapping.
    const bool fits = v.is_number_unsigned() ? v.template get<std::uint64_t>() <=
                                                   static_cast<std::uint64_t>(std::numeric_limits<Int>::max())
                                             : std::in_range<Int>(v.template get<std::int64_t>());
    if (!fits) throw JsonError(Located(context, std::string(what) + " = " + v.dump() + " is out of range"));
    return v.is_number_unsigned() ? static_cast<Int>(v.template get<std::uint64_t>())
                                  : static_cast<Int>(v.template get<std::int64_t>());
}

// Reads one member as T.
template <class T, JsonDocument J>
T Read(const J& v, std::string_view key, std::string_view context) {
    const std::string what = Quoted(key);
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) WrongType(what, "a boolean", v.type_name(), context);
        return v.template get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        return ToInteger<T>(v, what, context);
    } else if constexpr (std::is_same_v<T, float>) {
        if (!v.is_number()) WrongType(what, "a number", v.type_name(), context);
        const double d = v.template get<double>();
        if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            throw JsonError(Located(context, what + " = " + v.dump() + " is out of range"));
        return static_cast<float>(d);
    } else {
        if (!v.is_string()) WrongType(what, "a string", v.type_name(), context);
        return v.template get<std::string>();
    }
}

template <class T, JsonDocument J>
T Get(const J& object, std::string_view key, std::string_view context) {
    return Read<T>(Require(object, key, context), key, context);
}

// The fallback is taken by value so that a string can be moved out instead of copied.
template <class T, JsonDocument J>
T GetOr(const J& object, std::string_view key, std::string_view context, T fallback) {
    const J* member = Find(object, key, context);
    return member ? Read<T>(*member, key, context) : std::move(fallback);
}

}  // namespace

// sourceName appears only in error messages, ahead of the position.
Json ParseJson(std::string_view text, std::string_view sourceName) {
    return Parse<Json>(text, sourceName);
}

OrderedJson ParseOrderedJson(std::string_view text, std::string_view sourceName) {
    return Parse<OrderedJson>(text, sourceName);
}

// In this and the following pairs, the overload without a fallback throws when the member is
// absent, and the other returns the fallback.
template <JsonDocument J>
int GetInt(const J& object, std::string_view key, std::string_view context) {
    return Get<int>(object, key, context);
}
template <JsonDocument J>
int GetInt(const J& object, std::string_view key, std::string_view context, int fallback) {
    return GetOr<int>(object, key, context, fallback);
}
template <JsonDocument J>
std::int64_t GetInt64(const J& object, std::string_view key, std::string_view context) {
    return Get<std::int64_t>(object, key, context);
}
template <JsonDocument J>
std::int64_t GetInt64(const J& object, std::string_view key, std::string_view context, std::int64_t fallback) {
    return GetOr<std::int64_t>(object, key, context, fallback);
}
template <JsonDocument J>
float GetFloat(const J& object, std::string_view key, std::string_view context) {
    return Get<float>(object, key, context);
}
template <JsonDocument J>
float GetFloat(const J& object, std::string_view key, std::string_view context, float fallback) {
    return GetOr<float>(object, key, context, fallback);
}
template <JsonDocument J>
bool GetBool(const J& object, std::string_view key, std::string_view context) {
    return Get<bool>(object, key, context);
}
template <JsonDocument J>
bool GetBool(const J& object, std::string_view key, std::string_view context, bool fallback) {
    return GetOr<bool>(object, key, context, fallback);
}
template <JsonDocument J>
std::string GetString(const J& object, std::string_view key, std::string_view context) {
    return Get<std::string>(object, key, context);
}
template <JsonDocument J>
std::string GetString(const J& object, std::string_view key, std::string_view context, std::string fallback) {
    return GetOr<std::string>(object, key, context, std::move(fallback));
}

// Returns a reference into `object`, not a copy, so the document must outlive its use. An empty
// array is accepted.
template <JsonDocument J>
const J& GetArray(const J& object, std::string_view key, std::string_view context) {
    const J& member = Require(object, key, context);
    if (!member.is_array()) WrongType(Quoted(key), "an array", member.type_name(), context);
    return member;
}
template <JsonDocument J>
const J& GetObject(const J& object, std::string_view key, std::string_view context) {
    const J& member = Require(object, key, context);
    if (!member.is_object()) WrongType(Quoted(key), "an object", member.type_name(), context);
    return member;
}

// For values that have no key, such as array elements; errors call it "value", so the context has
// to tell which one it was.
template <JsonDocument J>
int AsInt(const J& value, std::string_view context) {
    return ToInteger<int>(value, "value", context);
}

// Other source files see only the declarations, so each getter needs its explicit instantiation
// here. A new overload missing from this list compiles but fails to link where it is used.
#define GEMFALL_JSON_READERS(J)                                                                 \
    template int GetInt(const J&, std::string_view, std::string_view);                          \
    template int GetInt(const J&, std::string_view, std::string_view, int);                     \
    template std::int64_t GetInt64(const J&, std::string_view, std::string_view);               \
    template std::int64_t GetInt64(const J&, std::string_view, std::string_view, std::int64_t); \
    template float GetFloat(const J&, std::string_view, std::string_view);                      \
    template float GetFloat(const J&, std::string_view, std::string_view, float);               \
    template bool GetBool(const J&, std::string_view, std::string_view);                        \
    template bool GetBool(const J&, std::string_view, std::string_view, bool);                  \
    template std::string GetString(const J&, std::string_view, std::string_view);               \
    template std::string GetString(const J&, std::string_view, std::string_view, std::string);  \
    template const J& GetArray(const J&, std::string_view, std::string_view);                   \
    template const J& GetObject(const J&, std::string_view, std::string_view);                  \
    template int AsInt(const J&, std::string_view);

GEMFALL_JSON_READERS(Json)
GEMFALL_JSON_READERS(OrderedJson)
#undef GEMFALL_JSON_READERS

}  // namespace engine
