/*
 * Stateless helpers that connect game code to the engine: error reports, node removal, sequences
 * as tasks and world-to-canvas conversion. ErrorHandle writes the log before it emits on the bus,
 * so the text is logged even if a listener throws.
 */
#include "services/GameUtils.h"

#include <vector>

#include "platform/render/Camera.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/RectTransform.h"
#include "platform/util/Log.h"
#include "services/Events.h"

namespace gemfall {

// Taskify calls this before it invokes the method by reflection, so a receiver of the wrong class
// ends in an error that names both types. A component without type information is refused as well.
void GameUtils::CheckReceiverType(const engine::Component& thisArg, const engine::TypeInfo& classType,
                                  const std::string& funcName) {
    const engine::TypeInfo* actual = thisArg.Type();
    if (actual && actual->IsA(&classType)) return;
    throw engine::ArgumentTypeError("thisArg is " + (actual ? "a " + actual->name : std::string("unregistered")) +
                                    ", not a " + classType.name + ", so it has no " + funcName);
}

void GameUtils::ErrorHandle(const engine::Error& err) {
    Log("[Utils ErrorHandle] " + err.FullText());
    // The map lives on this stack frame, which is enough because Emit returns only after the
    // handlers ran; a listener must copy what it wants to keep.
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

engine::Task<int> GameUtils::TaskifySequence(const std::shared_ptr<engine::Sequence>& seq) {
    if (!seq) throw engine::MissingArgumentError("seq");
    auto pending = engine::MakePending<int>();
    // The callback step owns the completer, so the task's completion depends on the sequence
    // living until it reaches this step.
    seq->AppendCallback([completer = std::move(pending.completer)] {
        auto c = completer;  // the resumed flow may kill the sequence, and with it this step
        c.SetResult(0);
    });
    return std::move(pending.task);
}

engine::Vec2 GameUtils::ConvertWorldToCanvasPosition(const engine::Ref<engine::RectTransform>& canvas,
                                                     engine::Vec3 worldPosition) {
    if (!canvas) throw engine::MissingArgumentError("canvas");
    const auto camera = engine::Camera::Main();
    if (!camera) throw engine::InvalidOperationError("there is no main camera");
    const engine::Vec2 v = camera->WorldToViewport(worldPosition);
    const engine::Vec2 size = canvas->GetSize();
    const engine::Vec2 pivot = canvas->Pivot();
    // Viewport coordinates run from 0 to 1 across the view; subtracting size times pivot moves the
    // origin to the pivot. With a width of 1000 and a pivot of 0.5, a viewport x of 0.75 gives 750
    // - 500 = 250.
    return {v.x * size.x - size.x * pivot.x, v.y * size.y - size.y * pivot.y};
}

}  // namespace gemfall
