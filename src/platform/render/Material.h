#pragma once
// What a renderer draws with: a shader name and named integer, float and
// colour properties for it. A value type: every renderer holds its own copy,
// so changing one piece's material never changes another's.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Math.h"

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(std::string shader) : shader_(std::move(shader)) {}

    const std::string& Shader() const noexcept { return shader_; }
    void SetShader(std::string shader) { shader_ = std::move(shader); }

    // Setting a property replaces any value of another type under that name.
    void SetInt(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetColor(std::string_view name, Color value);
    // The value, or the fallback when the property is missing or not of that
    // kind; integer and float properties read as each other.
    int GetInt(std::string_view name, int fallback = 0) const;
    float GetFloat(std::string_view name, float fallback = 0) const;
    Color GetColor(std::string_view name, Color fallback = {}) const;
    bool HasProperty(std::string_view name) const;
    void RemoveProperty(std::string_view name);
    size_t PropertyCount() const noexcept { return properties_.size(); }

    bool operator==(const Material&) const = default;

private:
    using Value = std::variant<int, float, Color>;
    template <class T>
    std::optional<T> Get(std::string_view name) const;

    std::string shader_;
    std::map<std::string, Value, std::less<>> properties_;
};

}  // namespace engine
