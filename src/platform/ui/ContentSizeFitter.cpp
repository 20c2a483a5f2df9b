/*
 * Resizes a node to what its content asks for. Fit takes the largest preferred size among the
 * node's enabled components and applies it on the axes set to PreferredSize, leaving the other
 * axis as it is.
 */
#include "platform/ui/ContentSizeFitter.h"

#include <algorithm>
#include <array>

#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/ui/NamedEnum.h"
#include "platform/ui/PreferredSizeSource.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void FieldCodec<ContentSizeFitter::FitMode, void>::Load(const nlohmann::json& j, ContentSizeFitter::FitMode& out,
                                                        LoadContext&) {
    // The names stand in the order of the enumerators, since the result is cast straight to
    // FitMode.
    static constexpr std::array<std::string_view, 2> kNames = {"Unconstrained", "PreferredSize"};
    out = static_cast<ContentSizeFitter::FitMode>(detail::NamedEnumFromJson(j, kNames));
}

void ContentSizeFitter::Fit() {
    const Node* n = NodePtr();
    if (!n || !Enabled()) return;
    if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
    const auto rt = n->GetComponent<RectTransform>();
    if (!rt) return;
    Vec2 preferred{};
    bool any = false;
    for (const auto& c : n->Components()) {
        if (!c || !c->Enabled()) continue;
        if (const auto* source = As<PreferredSizeSource>(c.Get())) {
            const Vec2 p = source->PreferredSize();
            // Each axis takes its own maximum, so the two may come from different components:
            // 120x30 and 80x50 give 120x50.
            preferred = {std::max(preferred.x, p.x), std::max(preferred.y, p.y)};
            any = true;
        }
    }
    // Without a source, preferred is still zero and would collapse the node.
    if (!any) return;
    const Vec2 size = rt->GetSize();
    const Vec2 wanted{horizontalFit == FitMode::PreferredSize ? preferred.x : size.x,
                      verticalFit == FitMode::PreferredSize ? preferred.y : size.y};
    // SetSize is called only on a real change, so repeated fitting settles once the size matches.
    if (wanted != size) rt->SetSize(wanted);
}

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& t) {
    t.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}
GEMFALL_REGISTER_COMPONENT(ContentSizeFitter)

}  // namespace engine
