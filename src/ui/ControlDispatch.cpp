#include "ui/ControlDispatch.h"

#include <algorithm>
#include <array>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/content/FieldCodec.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/util/Log.h"

namespace gemfall {

void ControlDispatch::Reflect(engine::TypeBuilder<ControlDispatch>& t) {
    t.Field("mouseEvent", &ControlDispatch::mouseEvent);
}
GEMFALL_REGISTER_COMPONENT(ControlDispatch)

void ControlEventBinding::Invoke(const ControlEventData& data) const {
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
    static_cast<engine::PointerEventData&>(event) = data;
    event.selectedObject = GetNode();
    event.controlEventType = type;
    // A handler may clear the list or destroy this node; the copy keeps the round whole.
    const auto handlers = mouseEvent;
    for (const auto& h : handlers) {
        try {
            h.Invoke(event);
        } catch (const std::exception& e) {
            engine::log::Error("ControlDispatch: " + h.method->name + " failed: " + e.what());
        }
    }
}

}  // namespace gemfall

namespace engine {

namespace {
std::string RequiredString(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end()) throw FieldValueError(std::string("a binding needs \"") + key + "\"");
    if (!it->is_string()) throw FieldValueError(std::string(key) + ": " + detail::Expected("a string", *it));
    return it->get<std::string>();
}
}  // namespace

void FieldCodec<gemfall::ControlEventBinding, void>::Load(const nlohmann::json& j, gemfall::ControlEventBinding& out,
                                                         LoadContext& ctx) {
    static constexpr std::array<std::string_view, 3> kKeys = {"target", "component", "method"};
    out = {};
    if (!j.is_object()) throw FieldValueError(detail::Expected("a binding object {target, component, method}", j));
    for (const auto& [key, _] : j.items())
        if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end())
            throw FieldValueError("unknown key '" + key + "' (a binding takes target, component, method)");
    const std::string path = RequiredString(j, "target");
    const std::string typeName = RequiredString(j, "component");
    const std::string methodName = RequiredString(j, "method");
    const TypeInfo* type = Registry::Instance().Find(typeName);
    if (!type) throw FieldValueError("unknown component type '" + typeName + "'");
    const MethodInfo* method = type->FindMethod(methodName);
    if (!method) throw FieldValueError(typeName + " has no method '" + methodName + "'");
    if (method->arity != 1)
        throw FieldValueError(typeName + "." + methodName + " takes " + std::to_string(method->arity) +
                              " arguments; a pointer handler takes the event alone");
    out.method = method;
    // `out` is an element of a field of a component being built; it outlives the resolution.
    ctx.ResolveLater(path.empty() ? std::string(".") : path, [&out, type](const Ref<Node>& node) {
        for (const auto& c : node->Components())
            if (c && c->Type() && c->Type()->IsA(type)) {
                out.target = c;
                return;
            }
        throw FieldValueError("node '" + node->Path() + "' has no " + type->name + " component");
    });
}

void FieldCodec<gemfall::ControlEventBinding, void>::Copy(const gemfall::ControlEventBinding& src,
                                                         gemfall::ControlEventBinding& dst, const CloneContext& ctx) {
    dst = src;
    dst.target = ctx.Map(src.target);
}

}  // namespace engine
