/*
 * Converts the authored JSON of custom clips into typed values and throws std::invalid_argument
 * with the field's path on a mismatch. EachField walks the "behaviour" object and hands each known
 * member to the caller's reader, which can pass it to the value functions. MaterialValue builds on
 * the simpler readers and extends the path as it descends, so an error deep in a material still
 * names its exact place.
 */
#include "anim/ClipJson.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace gemfall::clipjson {

namespace {
[[noreturn]] void Fail(std::string_view name, std::string_view expected, const nlohmann::json& got) {
    throw std::invalid_argument("'behaviour." + std::string(name) + "' must be " + std::string(expected) + ", not " +
                                got.dump());
}

float Unit(const nlohmann::json& j, std::string_view name) {
    const float v = Number(j, name);
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(v >= 0.0f && v <= 1.0f)) Fail(name, "a colour with components in 0..1", j);
    return v;
}

int HexByte(const std::string& s, size_t at, std::string_view name, const nlohmann::json& j) {
    const auto digit = [&](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        Fail(name, "a colour (\"#RRGGBB\" or \"#RRGGBBAA\")", j);
    };
    // Two digits make one byte: "8F" gives 8 * 16 + 15 = 143. The caller has checked the length,
    // so at + 1 is inside the string.
    return digit(s[at]) * 16 + digit(s[at + 1]);
}
}  // namespace

void EachField(const nlohmann::json& clip, std::initializer_list<std::string_view> known,
               const std::function<void(std::string_view, const nlohmann::json&)>& read) {
    const auto it = clip.find("behaviour");
    if (it == clip.end()) return;
    if (!it->is_object()) throw std::invalid_argument("'behaviour' must be an object");
    for (const auto& [key, value] : it->items()) {
        // Checked before the read, so the callback only sees names listed in `known` and a
        // misspelt field is an error rather than ignored.
        if (std::find(known.begin(), known.end(), key) == known.end())
            throw std::invalid_argument("'behaviour' has an unknown field '" + key + "'");
        read(key, value);
    }
}

float Number(const nlohmann::json& j, std::string_view name) {
    if (!j.is_number()) Fail(name, "a number", j);
    return j.get<float>();
}

int Integer(const nlohmann::json& j, std::string_view name) {
    // Judged by the JSON type, not the value: 2 passes, while 2.0 is a floating-point number and
    // is refused.
    if (!j.is_number_integer()) Fail(name, "an integer", j);
    return j.get<int>();
}

bool Boolean(const nlohmann::json& j, std::string_view name) {
    if (!j.is_boolean()) Fail(name, "true or false", j);
    return j.get<bool>();
}

engine::Color ColorValue(const nlohmann::json& j, std::string_view name) {
    if (j.is_string()) {
        const auto s = j.get<std::string>();
        // The length is tested first, so an empty string fails before s[0] is looked at.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(name, "a colour (\"#RRGGBB\" or \"#RRGGBBAA\")", j);
        const auto channel = [&](size_t at) { return static_cast<float>(HexByte(s, at, name, j)) / 255.0f; };
        // Offsets step over '#' two digits at a time: "#FF8000" gives 1, 128 / 255 (about 0.5) and
        // 0, with alpha 1 as there is no fourth pair.
        return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) Fail(name, "a colour ([r, g, b] or [r, g, b, a])", j);
    return {Unit(j[0], name), Unit(j[1], name), Unit(j[2], name), j.size() == 4 ? Unit(j[3], name) : 1.0f};
}

engine::Material MaterialValue(const nlohmann::json& j, std::string_view name) {
    if (j.is_string()) return engine::Material(j.get<std::string>());
    if (!j.is_object()) Fail(name, "a material (shader name or object)", j);
    engine::Material m;
    for (const auto& [key, value] : j.items()) {
        // The path grows with each level, so a bad number is reported as, say,
        // 'behaviour.material.floats.x' when `name` is "material".
        const std::string where = std::string(name) + "." + key;
        if (key == "shader") {
            if (!value.is_string()) Fail(where, "a string", value);
            m.SetShader(value.get<std::string>());
            continue;
        }
        if (key != "ints" && key != "floats" && key != "colors")
            throw std::invalid_argument("'behaviour." + where + "' is unknown (shader, ints, floats, colors)");
        if (!value.is_object()) Fail(where, "an object", value);
        for (const auto& [prop, v] : value.items()) {
            const std::string at = where + "." + prop;
            if (key == "ints")
                m.SetInt(prop, Integer(v, at));
            else if (key == "floats")
                m.SetFloat(prop, Number(v, at));
            else
                m.SetColor(prop, ColorValue(v, at));
        }
    }
    return m;
}

}  // namespace gemfall::clipjson
