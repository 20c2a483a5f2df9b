#pragma once
// A debug panel: its one test button stays hidden and only clicks.
#include "platform/core/Node.h"
#include "ui/UIPanel.h"

namespace gemfall {

class UIPanelDebug : public UIPanel {
    GEMFALL_COMPONENT(UIPanelDebug, UIPanel)
public:
    engine::Ref<engine::Node> btnMediationTest;

    void OnClickBtnMediationTest();

protected:
    void Start() override;
};

}  // namespace gemfall
