#include "platform/content/Registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/async/Error.h"

namespace engine {

Ref<Component> AddComponentByName(const Ref<Node>& node, std::string_view typeName) {
    const TypeInfo* t = Registry::Instance().Find(typeName);
    if (!t) throw std::invalid_argument("unknown component type '" + std::string(typeName) + "'");
    if (!t->create) throw std::invalid_argument("component type '" + std::string(typeName) + "' cannot be made");
    auto c = t->create();
    // Attach hands an active node straight to the scene's AwakeActivated, so the type must be in
    // place first.
    ComponentTypeAccess::SetType(*c, t);
    node->Attach(c);
    return Ref<Component>(c);
}

namespace detail {
std::string AnyTypeName(const std::any& a) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(a.type().name(), nullptr, nullptr, &status),
                                                     &std::free);
    std::string name = status == 0 && out ? out.get() : a.type().name();
    return a.has_value() ? name : "none";
}
}  // namespace detail

}  // namespace engine
