#include "ui/UIPanel.h"

#include "services/GameUtils.h"

namespace gemfall {

void UIPanel::Reflect(engine::TypeBuilder<UIPanel>&) {}
GEMFALL_REGISTER_COMPONENT(UIPanel)

void UIPanel::OnStartFinish() {
    // A copy: the resumed opener may set a new callback on this panel.
    GameUtils::InvokeStdCallback<int>(waitInitCallback, engine::Error{}, 0);
}

}  // namespace gemfall
