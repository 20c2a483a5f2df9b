#pragma once
// The game's own rating prompt, opened by the main menu when the native side
// asks for it: rate (five stars reported back) or later. It tells the one who
// asked that it has opened, and stores nothing itself.
#include "platform/content/ComponentType.h"
#include "platform/core/SingleInstance.h"
#include "ui/UIPanel.h"

namespace gemfall {

class UIPanelPraise : public engine::SingleInstance<UIPanelPraise, UIPanel> {
    GEMFALL_COMPONENT(UIPanelPraise, UIPanel)
public:
    // Button sound, five stars to the native side, the exit clip, then the panel closes.
    void OnClickPraise();
    // Button sound, the exit clip, then the panel closes; nothing is reported.
    void OnClickRefuse();

protected:
    void Awake() override;
};

}  // namespace gemfall
