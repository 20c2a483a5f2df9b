#pragma once
// Prefab fields of type Material: a shader name alone, or
//   {"shader": "HighLight", "ints": {"_Enabled": 0}, "floats": {"_Width": 0.2},
//    "colors": {"_Color": [1, 1, 1, 0.5]}}
// with colours in any form a Color field takes. Every key is optional.
#include "platform/content/FieldCodec.h"
#include "platform/render/Material.h"

namespace engine {

template <>
struct FieldCodec<Material> {
    static void Load(const nlohmann::json& j, Material& out, LoadContext& ctx);
};

}  // namespace engine
