#pragma once
// Readers for the members of timeline files. Each throws TimelineFormatError
// with a reason ("missing 'duration'", "'t' must be a number, got string");
// the loader prefixes the file and track.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace engine::timeline {

class TimelineFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace parse {

const nlohmann::json& Member(const nlohmann::json& object, std::string_view key);
const nlohmann::json* OptionalMember(const nlohmann::json& object, std::string_view key);
double Number(const nlohmann::json& object, std::string_view key);
double Number(const nlohmann::json& object, std::string_view key, double fallback);
// A number that must be >= 0.
double Seconds(const nlohmann::json& object, std::string_view key);
double Seconds(const nlohmann::json& object, std::string_view key, double fallback);
std::string String(const nlohmann::json& object, std::string_view key);
std::string String(const nlohmann::json& object, std::string_view key, std::string fallback);
const nlohmann::json& Array(const nlohmann::json& object, std::string_view key);
// "#RRGGBB", "#RRGGBBAA", [r, g, b] or [r, g, b, a] with components in 0..1.
Color ColorValue(const nlohmann::json& value);
// The ease named `name` ("OutBack"), or nullopt.
std::optional<Ease> EaseByName(std::string_view name);
std::string TypeName(const nlohmann::json& value);

}  // namespace parse
}  // namespace engine::timeline
