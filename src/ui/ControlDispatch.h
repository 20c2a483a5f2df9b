#pragma once
// Forwards the pointer's press, drags and release on its node (a raycast
// target at or below it) to the handlers bound in `mouseEvent`, each called
// with a ControlEventData whose selected node is this component's node.
// Without handlers nothing happens.
#include <type_traits>
#include <vector>

#include "platform/content/Registry.h"
#include "platform/core/Component.h"
#include "platform/ui/PointerHandler.h"
#include "ui/ControlEventData.h"

namespace gemfall {

// Scene-file form, as a button binding without args:
//   {"target": ".", "component": "UIPanelFoo", "method": "OnMouseBoard"}
// The method takes one ControlEventData (by value or const reference).
struct ControlEventBinding {
    engine::Ref<engine::Component> target;
    const engine::MethodInfo* method = nullptr;  // in the registry, which lives for the process

    // Calls the handler when its component is alive; throws what it throws.
    void Invoke(const ControlEventData& data) const;
};

class ControlDispatch : public engine::Component, public engine::PointerHandler {
    GEMFALL_COMPONENT(ControlDispatch, engine::Component)
public:
    std::vector<ControlEventBinding> mouseEvent;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerDrag(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

private:
    // A handler that throws is logged and the others still run.
    void Dispatch(const engine::PointerEventData& data, ControlEventType type);
};

}  // namespace gemfall

namespace engine {
template <>
struct FieldCodec<gemfall::ControlEventBinding, void> {
    static void Load(const nlohmann::json& j, gemfall::ControlEventBinding& out, LoadContext& ctx);
    static void Copy(const gemfall::ControlEventBinding& src, gemfall::ControlEventBinding& dst,
                     const CloneContext& ctx);
};
namespace detail {
template <>
struct HoldsObjects<gemfall::ControlEventBinding> : std::true_type {};
}  // namespace detail
}  // namespace engine
