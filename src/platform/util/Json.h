#pragma once
// JSON documents, parsing with positioned errors, and typed member readers for
// configuration code. Errors read like
//   Config/GameLevel.json: line 3, column 7: syntax error while parsing value ...
//   Config/GameLevel.json: level 4: "score" must be an integer, got string
#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;
// Keeps members in file order, for documents whose order means something.
using OrderedJson = nlohmann::ordered_json;

template <class J>
concept JsonDocument = std::same_as<J, Json> || std::same_as<J, OrderedJson>;

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws JsonError naming sourceName and, for syntax errors, the line and column.
Json ParseJson(std::string_view text, std::string_view sourceName);
OrderedJson ParseOrderedJson(std::string_view text, std::string_view sourceName);

// Member readers. `context` says where the object sits ("Config/GameLevel.json:
// level 4"). They throw JsonError naming the key and context when the object is
// not an object, or the member is missing or of the wrong type; the overloads
// with a fallback return it for a missing member only. Integers must be JSON
// integers that fit the result; floats accept any number.
template <JsonDocument J>
int GetInt(const J& object, std::string_view key, std::string_view context);
template <JsonDocument J>
int GetInt(const J& object, std::string_view key, std::string_view context, int fallback);
template <JsonDocument J>
std::int64_t GetInt64(const J& object, std::string_view key, std::string_view context);
template <JsonDocument J>
std::int64_t GetInt64(const J& object, std::string_view key, std::string_view context, std::int64_t fallback);
template <JsonDocument J>
float GetFloat(const J& object, std::string_view key, std::string_view context);
template <JsonDocument J>
float GetFloat(const J& object, std::string_view key, std::string_view context, float fallback);
template <JsonDocument J>
bool GetBool(const J& object, std::string_view key, std::string_view context);
template <JsonDocument J>
bool GetBool(const J& object, std::string_view key, std::string_view context, bool fallback);
template <JsonDocument J>
std::string GetString(const J& object, std::string_view key, std::string_view context);
template <JsonDocument J>
std::string GetString(const J& object, std::string_view key, std::string_view context, std::string fallback);
// The member itself, which must be an array or an object respectively.
template <JsonDocument J>
const J& GetArray(const J& object, std::string_view key, std::string_view context);
template <JsonDocument J>
const J& GetObject(const J& object, std::string_view key, std::string_view context);

// The value itself as an int, for array elements; same rules as GetInt.
template <JsonDocument J>
int AsInt(const J& value, std::string_view context);

}  // namespace engine
