/*
 * Turns a JSON name or number into an index in the caller's list of names, and throws an error
 * that states the accepted values for anything else.
 */
#include "platform/ui/NamedEnum.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/content/FieldCodec.h"

namespace engine::detail {

int NamedEnumFromJson(const nlohmann::json& j, std::span<const std::string_view> names) {
    std::string list;
    for (const auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    if (j.is_string()) {
        const auto s = j.get<std::string>();
        // The match is exact, including case: with Simple and Sliced, "Sliced" gives 1 and
        // "sliced" throws.
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) return static_cast<int>(i);
        throw FieldValueError("'" + s + "' is not one of " + list);
    }
    const int v = IntegerFromJson<int>(j, "a name (" + list + ") or its number");
    if (v < 0 || v >= static_cast<int>(names.size()))
        throw FieldValueError(std::to_string(v) + " is not one of 0.." + std::to_string(names.size() - 1));
    return v;
}

}  // namespace engine::detail
