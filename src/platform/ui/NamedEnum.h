#pragma once
// Reading enumerations of the interface components from prefab values that
// name them ("PreferredSize") or give their number.
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>

namespace engine::detail {

// The index of the value among `names`; throws FieldValueError otherwise.
int NamedEnumFromJson(const nlohmann::json& j, std::span<const std::string_view> names);

}  // namespace engine::detail
