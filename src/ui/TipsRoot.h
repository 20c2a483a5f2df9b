#pragma once
// The tip host: every Open copies a tip's template by name under the tips'
// parent node and hands the new popup its arguments. It keeps no record of
// live tips; each removes itself when its clip ends.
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

    // Copies the template as the last child of canvasNode, active, and calls
    // the copy's TipsBase::OnInit(args); returns the copy. Throws, showing
    // nothing, when `name` has no template, there is no canvasNode or the copy
    // has no TipsBase.
    engine::Ref<engine::Node> Open(TipsName name, const std::vector<std::any>& args = {});
    // Destroys `tip` within the call.
    void Close(const engine::Ref<engine::Node>& tip);
    // The first matching entry's template, or none.
    engine::Ref<engine::Node> GetTemplate(TipsName name) const;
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
