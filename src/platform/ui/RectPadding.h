#pragma once
// Space kept free inside a layout's rectangle, in canvas units. Prefab form:
// [left, right, top, bottom] or {"left": .., "right": .., "top": .., "bottom": ..}.
#include <nlohmann/json_fwd.hpp>

namespace engine {

struct RectPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
    constexpr bool operator==(const RectPadding&) const = default;
};

class LoadContext;
template <class T, class Enable>
struct FieldCodec;

template <>
struct FieldCodec<RectPadding, void> {
    static void Load(const nlohmann::json& j, RectPadding& out, LoadContext& ctx);
};

}  // namespace engine
