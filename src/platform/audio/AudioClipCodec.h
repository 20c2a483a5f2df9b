#pragma once
// Prefab fields of type AudioClipPtr, written as the clip's path under the
// assets root without extension ("Audio/button"); "" or null is none. A path
// with no clip behind it is a load error.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/FieldCodec.h"

namespace engine {

template <>
struct FieldCodec<AudioClipPtr> {
    static void Load(const nlohmann::json& j, AudioClipPtr& out, LoadContext&) {
        out.reset();
        if (j.is_null()) return;
        if (!j.is_string()) throw FieldValueError(detail::Expected("an audio clip path (string)", j));
        const auto path = j.get<std::string>();
        if (path.empty()) return;
        out = Audio::Load(path);
        if (!out) throw FieldValueError("no audio clip \"" + path + "\"");
    }
};

}  // namespace engine
