#pragma once
// The app's default frame rate and its time scale, applied on the first frame.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"

namespace gemfall {

class AppPref : public engine::Component {
    GEMFALL_COMPONENT(AppPref, engine::Component)
public:
    int fps = 60;
    float timeScale = 1;

protected:
    void Start() override;
};

}  // namespace gemfall
