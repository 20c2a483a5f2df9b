#pragma once
// The `Error` component: receives error alerts. The panel stays hidden: the
// error's text is formed for the debug log only, never shown to the player.
// (Its file is not named after it, so as not to shadow the engine's Error.)
#include <string>

#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "services/EventFunc.h"

namespace gemfall {

class Error : public engine::Component {
    GEMFALL_COMPONENT(Error, engine::Component)
public:
    void OnEventErrorAlert(EventArgs* args);
    void CopyToClipboard(const std::string& text);
    // The full text of the last alert (empty before one).
    const std::string& LastText() const noexcept { return lastText_; }

protected:
    void Start() override;

private:
    std::string lastText_;
};

}  // namespace gemfall
