#include "services/GameUtils.h"

#include <vector>

#include "platform/util/Log.h"
#include "services/Events.h"

namespace gemfall {

void GameUtils::CheckReceiverType(const engine::Component& thisArg, const engine::TypeInfo& classType,
                                  const std::string& funcName) {
    const engine::TypeInfo* actual = thisArg.Type();
    if (actual && actual->IsA(&classType)) return;
    throw engine::ArgumentTypeError("thisArg is " + (actual ? "a " + actual->name : std::string("unregistered")) +
                                    ", not a " + classType.name + ", so it has no " + funcName);
}

void GameUtils::ErrorHandle(const engine::Error& err) {
    Log("[Utils ErrorHandle] " + err.FullText());
    EventArgs args{{"error", err}};
    Events::Emit(Events::EVENT_ERROR_ALERT, &args);
}

void GameUtils::DestroyObject(const engine::Ref<engine::Node>& node) { engine::Node::DestroyImmediate(node); }

void GameUtils::RemoveAllChild(const engine::Ref<engine::Node>& node) {
    if (!node) return;
    // A copy: destruction outside a running scene happens at once and edits the list.
    const std::vector<engine::Ref<engine::Node>> children = node->Children();
    for (const auto& child : children) engine::Node::Destroy(child);
}

void GameUtils::Log(std::string_view content) { engine::log::Debug(content); }

}  // namespace gemfall
