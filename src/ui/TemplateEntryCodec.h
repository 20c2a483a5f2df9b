#pragma once
// The scene-file form of a host's template entry, a struct with an enum
// `name` and a node `templateNode`: {"name": 1, "template": "Templates/Main"}.
// Both keys are required, so a misspelt key fails the load instead of
// leaving an entry that opens nothing.
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/content/FieldCodec.h"

namespace gemfall {

template <class Entry>
struct TemplateEntryCodec {
    static void Load(const nlohmann::json& j, Entry& out, engine::LoadContext& ctx) {
        using Name = decltype(out.name);
        static constexpr std::array<std::string_view, 2> kKeys = {"name", "template"};
        out = {};
        if (!j.is_object()) throw engine::FieldValueError(engine::detail::Expected("an object {name, template}", j));
        for (const auto& [key, _] : j.items())
            if (key != kKeys[0] && key != kKeys[1])
                throw engine::FieldValueError("unknown key '" + key + "' (an entry takes name, template)");
        for (const auto key : kKeys)
            if (!j.contains(key)) throw engine::FieldValueError("an entry needs \"" + std::string(key) + "\"");
        try {
            engine::FieldCodec<Name>::Load(j.at("name"), out.name, ctx);
        } catch (const std::exception& e) {
            throw engine::FieldValueError(std::string("name: ") + e.what());
        }
        // `out` is an element of a vector already sized for the whole array, so it outlives the resolution.
        engine::FieldCodec<engine::Ref<engine::Node>>::Load(j.at("template"), out.templateNode, ctx);
    }

    static void Copy(const Entry& src, Entry& dst, const engine::CloneContext& ctx) {
        dst = src;
        dst.templateNode = ctx.Map(src.templateNode);
    }
};

}  // namespace gemfall
