#pragma once
// A click handler bound in a prefab file: a named method of a component in
// the same prefab, resolved when the file is read, called with fixed
// arguments (usually none). Prefab form:
//   {"target": "Buttons/Start", "component": "UIPanelMain", "method": "OnClickBtnStart"}
// with an optional "args": [2] of numbers, strings or booleans.
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>

#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"

namespace engine {

struct ButtonBinding {
    Ref<Component> target;
    const MethodInfo* method = nullptr;  // in the registry, which lives for the process
    ArgList args;

    // The handler's name, for finding buttons by what they do.
    const std::string& MethodName() const;
    // The handler's name followed by its fixed arguments, space-separated ("OnClickColor 2"): what tells
    // apart buttons that share a handler.
    std::string Label() const;
    // Calls the handler when its component is alive; a destroyed target is skipped.
    // Throws what the handler throws.
    void Invoke() const;
};

class CloneContext;

// What every handler binding in a prefab file reads: the target node path, the
// component type and its registered method, with no keys but `allowed`.
// Checks them now and fills `target` once the prefab's nodes exist (`target`
// must outlive the load). Returns the method; throws FieldValueError.
const MethodInfo* LoadHandlerBinding(const nlohmann::json& j, std::span<const std::string_view> allowed,
                                     Ref<Component>& target, LoadContext& ctx);

template <>
struct FieldCodec<ButtonBinding, void> {
    static void Load(const nlohmann::json& j, ButtonBinding& out, LoadContext& ctx);
    static void Copy(const ButtonBinding& src, ButtonBinding& dst, const CloneContext& ctx);
};

}  // namespace engine
