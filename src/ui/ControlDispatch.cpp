/*
 * Passes pointer events on to the handlers listed in mouseEvent. The three pointer callbacks
 * differ only in the event type they hand to Dispatch, which builds one event and calls each
 * binding through its reflected method. The codec at the end fills bindings from JSON and copies
 * them for clones; its argument check is what allows Invoke to pass the event alone.
 */
#include "ui/ControlDispatch.h"

#include <algorithm>
#include <array>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/ui/ButtonBinding.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/util/Log.h"

namespace gemfall {

void ControlDispatch::Reflect(engine::TypeBuilder<ControlDispatch>& t) {
    t.Field("mouseEvent", &ControlDispatch::mouseEvent);
}
GEMFALL_REGISTER_COMPONENT(ControlDispatch)

void ControlEventBinding::Invoke(const ControlEventData& data) const {
    // A binding without a target or method is skipped silently.
    if (!target || !method) return;
    engine::ArgList args{data};
    method->invoke(*target, args);
}

void ControlDispatch::OnPointerDown(const engine::PointerEventData& data) {
    Dispatch(data, ControlEventType::MOUSE_DWON);
}

void ControlDispatch::OnPointerDrag(const engine::PointerEventData& data) {
    Dispatch(data, ControlEventType::MOUSE_DRAG);
}

void ControlDispatch::OnPointerUp(const engine::PointerEventData& data) {
    Dispatch(data, ControlEventType::MOUSE_UP);
}

void ControlDispatch::Dispatch(const engine::PointerEventData& data, ControlEventType type) {
    if (mouseEvent.empty()) return;
    ControlEventData event;
    // Assigns only the inherited pointer part; the two fields added by ControlEventData are set
    // next.
    static_cast<engine::PointerEventData&>(event) = data;
    event.selectedObject = GetNode();
    event.controlEventType = type;
    // A handler may clear the list or destroy this node; the copy keeps the round whole.
    const auto handlers = mouseEvent;
    for (const auto& h : handlers) {
        // Sits inside the loop so that one failing handler does not keep the following ones from
        // running. The method is set whenever an exception arrives, since Invoke returns early
        // without one.
        try {
            h.Invoke(event);
        } catch (const std::exception& e) {
            engine::log::Error("ControlDispatch: " + h.method->name + " failed: " + e.what());
        }
    }
}

}  // namespace gemfall

namespace engine {

void FieldCodec<gemfall::ControlEventBinding, void>::Load(const nlohmann::json& j, gemfall::ControlEventBinding& out,
                                                         LoadContext& ctx) {
    static constexpr std::array<std::string_view, 3> kKeys = {"target", "component", "method"};
    out = {};
    // `out` is an element of a field of a component being built; it outlives the resolution.
    const MethodInfo* method = LoadHandlerBinding(j, kKeys, out.target, ctx);
    // Checked while loading, so a wrong handler is reported with the data and not at the first
    // click.
    if (method->arity != 1)
        throw FieldValueError(method->name + " takes " + std::to_string(method->arity) +
                              " arguments; a pointer handler takes the event alone");
    out.method = method;
}

void FieldCodec<gemfall::ControlEventBinding, void>::Copy(const gemfall::ControlEventBinding& src,
                                                         gemfall::ControlEventBinding& dst, const CloneContext& ctx) {
    // The method describes the function itself and stays the same for both; only the target is
    // mapped through the clone context.
    dst = src;
    dst.target = ctx.Map(src.target);
}

}  // namespace engine
