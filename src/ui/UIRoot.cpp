/*
 * Keeps the list of open panels and creates or destroys the copies behind it. Open builds a
 * detached copy, gives it its callback, lists it and then attaches it; Close unlists it and then
 * destroys it. In both, the list is already up to date when panel code runs, so that code may call
 * Open or Close again. The host also serves the game flow through PanelHost and opens the
 * leaderboard when its signal fires.
 */
#include "ui/UIRoot.h"

#include <algorithm>
#include <string>

#include "platform/async/Error.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Registry.h"
#include "platform/ui/RectTransform.h"
#include "services/GameUtils.h"
#include "services/LeaderboardViewSignal.h"
#include "ui/UIPanel.h"

namespace gemfall {

void UIRoot::Reflect(engine::TypeBuilder<UIRoot>& t) {
    t.Field("canvasNode", &UIRoot::canvasNode)
        .Field("templates", &UIRoot::templates)
        .Method("Open", &UIRoot::Open)
        .Method("Close", &UIRoot::Close);
}
GEMFALL_REGISTER_COMPONENT(UIRoot)

namespace {
std::string NameText(PanelName name) {
    return std::string(ToString(name));
}
}  // namespace

void UIRoot::Start() {
    Open(PanelName::MAIN);
}

void UIRoot::OnLifecycle(bool created) {
    SingleInstance::OnLifecycle(created);
    if (created) {
        PanelHost::Register();
        // The listener looks the host up when called and does not hold this, so it cannot reach a
        // destroyed host.
        LeaderboardViewSignal::Listen([] {
            if (const auto root = UIRoot::Instance()) root->Open(PanelName::LEADERBOARD);
        });
    } else {
        PanelHost::Unregister();
        // Cleared only when no other host is current, so a host that goes late does not silence
        // its successor. The base call above has to come first for Instance() to be up to date
        // here.
        if (!UIRoot::Instance()) LeaderboardViewSignal::Listen({});
    }
}

void UIRoot::Open(PanelName name, StdCallback callback) {
    const auto tmpl = GetTemplate(name);
    if (GetPanel(name) || !tmpl) {
        // Answered as a success, so an opener that waits for the panel is not left hanging.
        GameUtils::InvokeStdCallback<int>(std::move(callback), engine::Error{}, 0);
        return;
    }
    std::erase_if(panels, [name](const auto& entry) { return entry.first == name; });  // a copy destroyed elsewhere

    engine::Ref<engine::Node> copy;
    try {
        if (!canvasNode)
            throw engine::InvalidOperationError("UIRoot has no canvasNode to open " + NameText(name) + " under");
        // Built detached and activated there, so the panel awakes only once its callback is in place.
        copy = engine::Instantiate(tmpl, nullptr);
    } catch (...) {
        // Nothing has been listed yet, so a failed copy leaves the panel list as it was and a
        // later Open can try again.
        const auto err = engine::Error::Current();
        if (callback)
            GameUtils::InvokeStdCallback<int>(std::move(callback), err, SYSTEM_ERROR);
        else
            GameUtils::ErrorHandle(err);
        return;
    }
    copy->SetActive(true);
    if (const auto panel = copy->GetComponent<UIPanel>())
        panel->SetWaitInitCallback(std::move(callback));
    else if (callback)
        GameUtils::Log("[UIRoot Open] " + NameText(name) + " has no UIPanel; its opener is never called back");
    // Recorded before the panel awakes: its creation code may already ask for it.
    panels.emplace_back(name, copy);
    // Attaching awakes the panel, which may open or close others, so this stays the last step.
    copy->SetParent(canvasNode);
}

void UIRoot::Close(PanelName name) {
    const auto it =
        std::find_if(panels.begin(), panels.end(), [name](const auto& entry) { return entry.first == name; });
    if (it == panels.end()) return;
    // Takes over the reference, because the erase below destroys the entry that held it.
    const auto node = std::move(it->second);
    // Out of the list first: the panel's OnDestroy may open or close panels.
    panels.erase(it);
    engine::Node::DestroyImmediate(node);
}

engine::Ref<engine::Node> UIRoot::GetTemplate(PanelName name) const {
    const auto it = std::find_if(templates.begin(), templates.end(), [name](const auto& t) { return t.name == name; });
    return it == templates.end() ? nullptr : it->templateNode;
}

engine::Vec2 UIRoot::GetPanelCanvasSize() const {
    const auto rect = canvasNode ? canvasNode->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->GetSize() : engine::Vec2{};
}

engine::Ref<engine::Node> UIRoot::GetPanel(PanelName name) const {
    for (const auto& [n, node] : panels)
        if (n == name && node) return node;
    return nullptr;
}

std::vector<PanelName> UIRoot::OpenPanels() const {
    std::vector<PanelName> out;
    for (const auto& [n, node] : panels)
        if (node) out.push_back(n);
    return out;
}

}  // namespace gemfall
