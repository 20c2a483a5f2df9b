/*
 * Reads a TextAnchor from JSON, by name or by number.
 */
#include "platform/ui/TextAnchor.h"

#include <array>
#include <string_view>

#include "platform/ui/NamedEnum.h"

namespace engine {

void FieldCodec<TextAnchor, void>::Load(const nlohmann::json& j, TextAnchor& out, LoadContext&) {
    // The order must match the enumerators, because the index found is cast straight to the enum:
    // "MiddleCenter" is entry 4, as in TextAnchor.
    static constexpr std::array<std::string_view, 9> kNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                               "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                               "LowerLeft",  "LowerCenter",  "LowerRight"};
    out = static_cast<TextAnchor>(detail::NamedEnumFromJson(j, kNames));
}

}  // namespace engine
