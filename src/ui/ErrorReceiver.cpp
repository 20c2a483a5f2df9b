/*
 * Hides its own node at start, then subscribes to error alerts and keeps the full text of the
 * latest one that carried an engine error.
 */
#include "ui/ErrorReceiver.h"

#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "services/Events.h"
#include "services/GameUtils.h"

namespace gemfall {

void Error::Reflect(engine::TypeBuilder<Error>&) {}
GEMFALL_REGISTER_COMPONENT(Error)

void Error::Start() {
    try {
        GetNode()->SetActive(false);
        Events::On(Events::EVENT_ERROR_ALERT, EventFunc::Of(this, &Error::OnEventErrorAlert));
    } catch (const std::exception& e) {
        GameUtils::Log(engine::Error::Current().FullText());
    }
}

void Error::OnEventErrorAlert(EventArgs* args) {
    if (!args) {
        GameUtils::Log("[Error onEventErrorAlert] args is null");
        return;
    }
    const auto it = args->find("error");
    if (it == args->end()) {
        GameUtils::Log("[Error onEventErrorAlert] args do not have error param");
        return;
    }
    // The pointer form of any_cast gives null for a value of another type instead of throwing, and
    // the text of the previous alert then stays.
    if (const auto* err = std::any_cast<engine::Error>(&it->second)) lastText_ = err->FullText();
}

void Error::CopyToClipboard(const std::string& /*text*/) {}

}  // namespace gemfall
