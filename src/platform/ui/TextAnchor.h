#pragma once
// Where content sits inside a rectangle: a text block in its label, or a
// layout's children in the layout's rectangle.
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// The anchor as fractions of the free space: x 0 left .. 1 right, y 0 bottom .. 1 top.
constexpr Vec2 AnchorFraction(TextAnchor a) {
    const int column = static_cast<int>(a) % 3;
    const int row = static_cast<int>(a) / 3;
    return {static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
}

class LoadContext;
template <class T, class Enable>
struct FieldCodec;

// Prefab files write an anchor by name ("MiddleCenter") or by its number.
template <>
struct FieldCodec<TextAnchor, void> {
    static void Load(const nlohmann::json& j, TextAnchor& out, LoadContext& ctx);
};

}  // namespace engine
