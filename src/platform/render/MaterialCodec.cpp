/*
 * Reads a material from JSON, either a bare string taken as the shader name or an object with
 * typed property sections. Everything is gathered in a local material that is moved to the target
 * last, so a load that throws leaves the target as it was.
 */
#include "platform/render/MaterialCodec.h"

#include <string>

namespace engine {

namespace {
// A missing section is skipped. An error thrown by `set` is rethrown with the section and property
// name in front, as the inner message knows neither.
template <class F>
void EachProperty(const nlohmann::json& j, const char* section, F&& set) {
    const auto it = j.find(section);
    if (it == j.end()) return;
    if (!it->is_object())
        throw FieldValueError(std::string("\"") + section + "\": " + detail::Expected("an object", *it));
    for (const auto& [name, value] : it->items()) {
        try {
            set(name, value);
        } catch (const std::exception& e) {
            throw FieldValueError(std::string("\"") + section + "\" property \"" + name + "\": " + e.what());
        }
    }
}
}  // namespace

void FieldCodec<Material>::Load(const nlohmann::json& j, Material& out, LoadContext& ctx) {
    Material m;
    if (j.is_string()) {
        m.SetShader(j.get<std::string>());
        out = std::move(m);
        return;
    }
    if (!j.is_object()) throw FieldValueError(detail::Expected("a material (shader name or object)", j));
    // Checked before anything is read, so a misspelt key fails instead of being dropped silently.
    for (const auto& [key, _] : j.items())
        if (key != "shader" && key != "ints" && key != "floats" && key != "colors")
            throw FieldValueError("unknown material key \"" + key + "\" (shader, ints, floats, colors)");
    if (const auto it = j.find("shader"); it != j.end()) {
        if (!it->is_string()) throw FieldValueError("\"shader\": " + detail::Expected("a string", *it));
        m.SetShader(it->get<std::string>());
    }
    // Later sections replace earlier ones: a name in both "ints" and "colors" ends up a colour.
    EachProperty(j, "ints", [&](const std::string& name, const nlohmann::json& v) {
        m.SetInt(name, detail::IntegerFromJson<int>(v));
    });
    EachProperty(j, "floats", [&](const std::string& name, const nlohmann::json& v) {
        m.SetFloat(name, static_cast<float>(detail::NumberFromJson(v)));
    });
    EachProperty(j, "colors", [&](const std::string& name, const nlohmann::json& v) {
        Color c;
        FieldCodec<Color>::Load(v, c, ctx);
        m.SetColor(name, c);
    });
    out = std::move(m);
}

}  // namespace engine
