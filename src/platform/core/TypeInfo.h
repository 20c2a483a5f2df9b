#pragma once
// What the object model knows of each component type: its name, base,
// factory, fields and named methods, and the registry that holds them by
// name. The entries are filled from the content side (TypeBuilder in
// platform/content/Registry.h); the scene uses them, e.g. a destroyed
// component lets go of what its fields hold. The registry owns the entries
// for the whole run.
#include <any>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

using ArgList = std::vector<std::any>;

// An argument that does not fit the parameter it is passed for.
class ArgumentTypeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class LoadContext;   // resolves references while a prefab is read (PrefabLoader.h)
class CloneContext;  // maps nodes of a template to their copies (Instantiate.h)

struct FieldInfo {
    std::string name;
    // Sets the field from its JSON value; throws with a reason on bad input.
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
    // Copies the field from the template's component to its copy, mapping
    // references into the copied subtree.
    std::function<void(Component& dst, const Component& src, const CloneContext&)> copy;
    // For fields that hold other objects (references, prefabs, lists of them):
    // drops what they hold when the component is destroyed, so references
    // between dead components never keep each other alive. Empty otherwise.
    std::function<void(Component&)> release;
};

struct MethodInfo {
    std::string name;
    size_t arity = 0;
    // Calls the method with exactly `arity` arguments converted to its
    // parameter types; throws ArgumentTypeError on a mismatch.
    std::function<void(Component&, ArgList&)> invoke;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;  // in the same registry, for the process's life
    std::function<std::shared_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    // Searches this type, then its bases.
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    bool IsA(const TypeInfo* other) const;
};

class Registry {
public:
    static Registry& Instance();
    const TypeInfo* Find(std::string_view name) const;
    std::vector<const TypeInfo*> All() const;
    TypeInfo& Add(std::string name);

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> types_;
};

}  // namespace engine
