#pragma once
// Prefab fields of type SpritePtr, written as the sprite's asset path in
// SpriteLibrary's form ("Sprites/UI/btn_green", "Atlas/Pieces#blue"); "" or
// null is none. A path that does not load fails the prefab, naming the reason.
#include <string>

#include "platform/content/FieldCodec.h"
#include "platform/render/SpriteLibrary.h"

namespace engine {

template <>
struct FieldCodec<SpritePtr> {
    static void Load(const nlohmann::json& j, SpritePtr& out, LoadContext&) {
        out.reset();
        if (j.is_null()) return;
        if (!j.is_string()) throw FieldValueError(detail::Expected("a sprite path (string)", j));
        const auto path = j.get<std::string>();
        if (path.empty()) return;
        try {
            out = SpriteLibrary::LoadOrThrow(path);
        } catch (const SpriteError& e) {
            throw FieldValueError(e.what());
        }
    }
};

}  // namespace engine
