#include "platform/content/Registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "platform/async/Error.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

Registry& Registry::Instance() {
    static Registry r;
    return r;
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = types_.find(std::string(name));
    return it == types_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> Registry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [_, t] : types_) out.push_back(t.get());
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

TypeInfo& Registry::Add(std::string name) {
    auto& slot = types_[name];
    if (slot) throw InvalidOperationError("component type '" + name + "' is registered twice");
    slot = std::make_unique<TypeInfo>();
    slot->name = std::move(name);
    return *slot;
}

Ref<Component> AddComponentByName(const Ref<Node>& node, std::string_view typeName) {
    const TypeInfo* t = Registry::Instance().Find(typeName);
    if (!t) throw std::invalid_argument("unknown component type '" + std::string(typeName) + "'");
    if (!t->create) throw std::invalid_argument("component type '" + std::string(typeName) + "' cannot be made");
    auto c = t->create();
    ComponentTypeAccess::SetType(*c, t);
    node->Attach(c);
    return Ref<Component>(c);
}

namespace detail {
std::string AnyTypeName(const std::any& a) {
    int status = 0;
    char* out = abi::__cxa_demangle(a.type().name(), nullptr, nullptr, &status);
    std::string name = status == 0 && out ? out : a.type().name();
    std::free(out);
    return a.has_value() ? name : "none";
}
}  // namespace detail

}  // namespace engine
