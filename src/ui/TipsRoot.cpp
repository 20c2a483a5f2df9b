#include "ui/TipsRoot.h"

#include <algorithm>
#include <string>

#include "platform/async/Error.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Registry.h"
#include "platform/ui/RectTransform.h"
#include "ui/TipsBase.h"
#include "ui/UIRoot.h"

namespace gemfall {

void TipsRoot::Reflect(engine::TypeBuilder<TipsRoot>& t) {
    t.Field("canvasNode", &TipsRoot::canvasNode)
        .Field("templates", &TipsRoot::templates)
        .Field("menuLane", &TipsRoot::menuLane)
        .Field("playLane", &TipsRoot::playLane)
        .Field("menuPanels", &TipsRoot::menuPanels);
}
GEMFALL_REGISTER_COMPONENT(TipsRoot)

namespace {

void PlaceInLane(const engine::Ref<engine::Node>& tip, const engine::Ref<engine::Node>& lane) {
    const auto to = tip->GetComponent<engine::RectTransform>();
    const auto from = lane ? lane->GetComponent<engine::RectTransform>() : nullptr;
    if (!to || !from) return;
    to->SetAnchorMin(from->AnchorMin());
    to->SetAnchorMax(from->AnchorMax());
    to->SetAnchoredPosition(from->AnchoredPosition());
}

}  // namespace

engine::Ref<engine::Node> TipsRoot::Open(TipsName name, const std::vector<std::any>& args) {
    const std::string what = "tip " + std::to_string(static_cast<int>(name));
    const auto tmpl = GetTemplate(name);
    if (!tmpl) throw engine::InvalidOperationError("TipsRoot has no template for " + what);
    if (!canvasNode) throw engine::InvalidOperationError("TipsRoot has no canvasNode to open " + what + " under");
    auto copy = engine::Instantiate(tmpl, nullptr);
    const auto tip = copy->GetComponent<TipsBase>();
    if (!tip) {
        engine::detail::ReleaseDetached(copy);
        throw engine::InvalidOperationError("the template of " + what + " has no TipsBase");
    }
    copy->SetActive(true);
    copy->SetParent(canvasNode);
    PlaceInLane(copy, LaneNow());
    tip->OnInit(args);
    return copy;
}

void TipsRoot::Close(const engine::Ref<engine::Node>& tip) {
    engine::Node::DestroyImmediate(tip);
}

engine::Ref<engine::Node> TipsRoot::GetTemplate(TipsName name) const {
    // With duplicate names the earlier entry wins; an entry whose node is null looks to Open like
    // a missing one.
    const auto it = std::find_if(templates.begin(), templates.end(), [name](const auto& t) { return t.name == name; });
    return it == templates.end() ? nullptr : it->templateNode;
}

engine::Ref<engine::Node> TipsRoot::LaneNow() const {
    const auto ui = UIRoot::Instance();
    const std::vector<PanelName> open = ui ? ui->OpenPanels() : std::vector<PanelName>{};
    const bool overMenu =
        !open.empty() && std::find(menuPanels.begin(), menuPanels.end(), open.back()) != menuPanels.end();
    return overMenu ? menuLane : playLane;
}

}  // namespace gemfall
