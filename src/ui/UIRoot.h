#pragma once
// The panel host: copies a panel's template by name under the panel canvas,
// keeps at most one live copy per name and destroys it on close. On its first
// frame it opens the main menu.
#include <type_traits>
#include <utility>
#include <vector>

#include "common/Types.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/SingleInstance.h"
#include "play/PanelHost.h"
#include "services/StdCallback.h"
#include "ui/TemplateEntryCodec.h"

namespace gemfall {

// Scene-file form: {"name": <PanelName value>, "template": "<node path>"}.
struct PanelTemplate {
    PanelName name = PanelName::NONE;
    engine::Ref<engine::Node> templateNode;  // "template" in scene files
};

class UIRoot : public engine::SingleInstance<UIRoot>, public PanelHost {
    GEMFALL_COMPONENT(UIRoot, engine::Component)
public:
    engine::Ref<engine::Node> canvasNode;
    std::vector<PanelTemplate> templates;

    // Creates the panel unless it is open. The callback (when given) fires once
    // with (no error, 0): at once when nothing was created, else when the new
    // panel reports OnStartFinish. A name without a template creates nothing.
    // The copy is active, the last child of canvasNode, and awake on return; a
    // UIPanel copy is not drawn until its Start has run.
    // A copy that cannot be made reports (error, SYSTEM_ERROR) to the callback,
    // or to GameUtils::ErrorHandle without one. Registered as "Open" for Taskify.
    void Open(PanelName name, StdCallback callback = {}) override;
    // Destroys the open panel within the call; nothing when it is not open.
    void Close(PanelName name) override;
    // The first matching entry's template, or none.
    engine::Ref<engine::Node> GetTemplate(PanelName name) const;
    // The panel canvas's rectangle size; (0, 0) without a canvas rectangle.
    engine::Vec2 GetPanelCanvasSize() const;
    // The live copy, or none.
    engine::Ref<engine::Node> GetPanel(PanelName name) const;
    // Names of the open panels, in opening order (for dumps and tests).
    std::vector<PanelName> OpenPanels() const;

protected:
    void Start() override;
    // The game flow's panel host from its creation to its destruction, as its Instance() lives.
    void OnLifecycle(bool created) override;

private:
    // Opening order. A copy destroyed by anyone but Close reads as none and
    // counts as not open.
    std::vector<std::pair<PanelName, engine::Ref<engine::Node>>> panels;
};

}  // namespace gemfall

namespace engine {
template <>
struct FieldCodec<gemfall::PanelTemplate, void> : gemfall::TemplateEntryCodec<gemfall::PanelTemplate> {};
namespace detail {
// A dead host lets go of its template nodes, like any field holding references.
template <>
struct HoldsObjects<gemfall::PanelTemplate> : std::true_type {};
}  // namespace detail
}  // namespace engine
