#pragma once
// Reading the "behaviour" object of a custom clip: each authored field by
// name, with the reason in the exception when a value is wrong.
#include <functional>
#include <initializer_list>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace gemfall::clipjson {

// Calls `read(name, value)` for every member of clip["behaviour"] (none when
// it is absent). Throws std::invalid_argument for a non-object or a name not in `known`.
void EachField(const nlohmann::json& clip, std::initializer_list<std::string_view> known,
               const std::function<void(std::string_view name, const nlohmann::json& value)>& read);

float Number(const nlohmann::json& j, std::string_view name);
int Integer(const nlohmann::json& j, std::string_view name);
bool Boolean(const nlohmann::json& j, std::string_view name);
// [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
engine::Color ColorValue(const nlohmann::json& j, std::string_view name);
// A shader name, or {"shader", "ints", "floats", "colors"} as in prefab files.
engine::Material MaterialValue(const nlohmann::json& j, std::string_view name);

}  // namespace gemfall::clipjson
