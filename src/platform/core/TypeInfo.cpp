/*
 * Finds component types by name, and their members by walking the base chain from the derived type
 * up.
 */
#include "platform/core/TypeInfo.h"

#include <algorithm>

#include "platform/async/Error.h"

namespace engine {

// The nearest type wins, so a derived field hides a base field of the same name. The pointer goes
// into the fields vector and may dangle once fields are added.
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

// A type counts as its own kind; null gives false.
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
    // Entries sit behind unique_ptr, so the returned reference and base pointers survive a rehash.
    // A duplicate name throws and leaves the first entry untouched.
    auto& slot = types_[name];
    if (slot) throw InvalidOperationError("component type '" + name + "' is registered twice");
    slot = std::make_unique<TypeInfo>();
    slot->name = std::move(name);
    return *slot;
}

}  // namespace engine
