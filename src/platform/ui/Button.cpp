#include "platform/ui/Button.h"

#include <algorithm>
#include <exception>

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/util/Log.h"

namespace engine {

namespace {
template <class F>
void Guarded(const Button& b, std::string_view what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        const Node* n = b.NodePtr();
        log::Error("click handler " + std::string(what) + " of button '" + (n ? n->Path() : std::string("?")) +
                   "' failed: " + e.what());
    }
}
}  // namespace

bool Button::IsInteractable() const {
    const Node* n = NodePtr();
    return interactable && Enabled() && IsAlive() && n && CanvasGroup::AllowsInteraction(*n);
}

Button::ListenerId Button::AddListener(std::function<void()> listener) {
    listeners_.push_back({nextListener_, std::move(listener)});
    return nextListener_++;
}

void Button::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::RemoveAllListeners() {
    listeners_.clear();
}

void Button::Click() {
    const auto self = SelfRef(this);  // a handler may destroy the button
    const auto bindings = onClick;
    for (const auto& b : bindings) Guarded(*this, b.MethodName(), [&] { b.Invoke(); });
    std::vector<ListenerId> ids;
    for (const auto& l : listeners_) ids.push_back(l.id);
    for (const ListenerId id : ids) {
        const auto it =
            std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
        if (it == listeners_.end()) continue;
        const auto fn = it->fn;
        Guarded(*this, "(listener)", fn);
    }
}

std::vector<std::string> Button::HandlerNames() const {
    std::vector<std::string> out;
    for (const auto& b : onClick)
        if (b.method) out.push_back(b.MethodName());
    return out;
}

std::vector<std::string> Button::HandlerLabels() const {
    std::vector<std::string> out;
    for (const auto& b : onClick)
        if (b.method) out.push_back(b.Label());
    return out;
}

bool Button::HasHandler(std::string_view method) const {
    return std::any_of(onClick.begin(), onClick.end(), [&](const ButtonBinding& b) {
        return b.method && (b.method->name == method || (!b.args.empty() && b.Label() == method));
    });
}

Ref<Button> Button::FindByHandler(const Node& root, std::string_view method) {
    std::vector<Ref<Button>> buttons;
    root.GetComponentsInChildren(buttons);
    for (auto& b : buttons)
        if (b->HasHandler(method)) return b;
    return nullptr;
}

void Button::SetPressState(bool pressed, bool inside) {
    pressed_ = pressed;
    inside_ = pressed && inside;
    RefreshLook();
}

Ref<Graphic> Button::Target() const {
    return targetGraphic ? targetGraphic : GetComponent<Graphic>();
}

void Button::RefreshLook() {
    const auto target = Target();
    if (!target) return;
    if (!IsInteractable())
        target->SetStateTint(disabledTint);
    else
        target->SetStateTint(pressed_ && inside_ ? pressedTint : Color{1, 1, 1, 1});
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("pressedScale", &Button::pressedScale)
        .Field("pressedTint", &Button::pressedTint)
        .Field("disabledTint", &Button::disabledTint)
        .Field("targetGraphic", &Button::targetGraphic)
        .Method("SetInteractable", &Button::SetInteractable);
}
GEMFALL_REGISTER_COMPONENT(Button)

}  // namespace engine
