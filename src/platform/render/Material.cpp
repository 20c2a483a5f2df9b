/*
 * Keeps each property as one variant under its name, so setting a name again replaces its value
 * and its type. The integer and float getters try the other number type first and convert; a
 * colour is read only as a colour, and whatever cannot be read gives the caller's fallback.
 */
#include "platform/render/Material.h"

namespace engine {

template <class T>
std::optional<T> Material::Get(std::string_view name) const {
    const auto it = properties_.find(name);
    if (it == properties_.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
}

void Material::SetInt(std::string_view name, int value) {
    properties_.insert_or_assign(std::string(name), value);
}
void Material::SetFloat(std::string_view name, float value) {
    properties_.insert_or_assign(std::string(name), value);
}
void Material::SetColor(std::string_view name, Color value) {
    properties_.insert_or_assign(std::string(name), value);
}

int Material::GetInt(std::string_view name, int fallback) const {
    // A name holds one type at a time, so asking for a float first cannot hide an integer. The
    // cast drops the fraction: 2.9 reads as 2.
    if (const auto f = Get<float>(name)) return static_cast<int>(*f);
    return Get<int>(name).value_or(fallback);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    if (const auto i = Get<int>(name)) return static_cast<float>(*i);
    return Get<float>(name).value_or(fallback);
}
Color Material::GetColor(std::string_view name, Color fallback) const {
    return Get<Color>(name).value_or(fallback);
}

bool Material::HasProperty(std::string_view name) const {
    return properties_.find(name) != properties_.end();
}

void Material::RemoveProperty(std::string_view name) {
    if (const auto it = properties_.find(name); it != properties_.end()) properties_.erase(it);
}

}  // namespace engine
