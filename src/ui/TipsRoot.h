#pragma once
// The tip host: every Open copies a tip's template by name under the tips'
// parent node, in the lane for the screen it opens over, and hands the new
// popup its arguments. It keeps no record of live tips; each removes itself
// when its clip ends.
#include <any>
#include <type_traits>
#include <vector>

#include "common/Types.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Node.h"
#include "platform/core/SingleInstance.h"
#include "ui/TemplateEntryCodec.h"

namespace gemfall {

// Scene-file form: {"name": <TipsName value>, "template": "<node path>"}.
struct TipsTemplate {
    TipsName name = TipsName::NONE;
    engine::Ref<engine::Node> templateNode;  // "template" in scene files
};

class TipsRoot : public engine::SingleInstance<TipsRoot> {
    GEMFALL_COMPONENT(TipsRoot, engine::Component)
public:
    engine::Ref<engine::Node> canvasNode;
    std::vector<TipsTemplate> templates;
    // Where a new tip stands, as anchors and a position in a parent the size of
    // canvasNode. A tip outlives the panel it opened over, so each lane is clear
    // of the buttons of the screen that follows too: the menu lane over the
    // menu's title (for the menu and the sign-in, which closes onto it), the
    // play lane over the board's lower part, under the messages shown there (for
    // play and every other panel: they close onto play, or onto the lose
    // overlay, whose banners keep to the board's upper part). Without a lane a
    // tip stays where its template has it.
    engine::Ref<engine::Node> menuLane;
    engine::Ref<engine::Node> playLane;
    // The panels whose tips take the menu lane when they are on top.
    std::vector<PanelName> menuPanels;

    // Copies the template as the last child of canvasNode, active, and calls
    // the copy's TipsBase::OnInit(args); returns the copy. Throws, showing
    // nothing, when `name` has no template, there is no canvasNode or the copy
    // has no TipsBase.
    engine::Ref<engine::Node> Open(TipsName name, const std::vector<std::any>& args = {});
    // Destroys `tip` within the call.
    void Close(const engine::Ref<engine::Node>& tip);
    // The first matching entry's template, or none.
    engine::Ref<engine::Node> GetTemplate(TipsName name) const;
    // The lane a tip opened now takes: by the top open panel.
    engine::Ref<engine::Node> LaneNow() const;
};

}  // namespace gemfall

namespace engine {
template <>
struct FieldCodec<gemfall::TipsTemplate, void> : gemfall::TemplateEntryCodec<gemfall::TipsTemplate> {};
namespace detail {
template <>
struct HoldsObjects<gemfall::TipsTemplate> : std::true_type {};
}  // namespace detail
}  // namespace engine
