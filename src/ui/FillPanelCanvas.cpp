#include "ui/FillPanelCanvas.h"

#include "platform/content/Registry.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIRoot.h"

namespace gemfall {

void FillPanelCanvas::Reflect(engine::TypeBuilder<FillPanelCanvas>&) {}
GEMFALL_REGISTER_COMPONENT(FillPanelCanvas)

void FillPanelCanvas::Fill() {
    const auto root = UIRoot::Instance();
    const auto rect = GetComponent<engine::RectTransform>();
    if (!root || !rect) return;
    filled = root->GetPanelCanvasSize();
    rect->SetSizeDelta(filled);
}

void FillPanelCanvas::Update() {
    const auto root = UIRoot::Instance();
    if (!root) return;
    const engine::Vec2 now = root->GetPanelCanvasSize();
    if (now.x != filled.x || now.y != filled.y) Fill();
}

}  // namespace gemfall
