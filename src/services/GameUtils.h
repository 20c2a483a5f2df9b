#pragma once
// Helpers shared across the game: adapting callback-style operations into
// tasks, completion callbacks, error reporting, node removal, the debug log.
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/async/Error.h"
#include "platform/async/Task.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "services/StdCallback.h"

namespace engine {
class Sequence;
class RectTransform;
}  // namespace engine

namespace gemfall {

class GameUtils {
public:
    GameUtils() = delete;

    static constexpr int SYSTEM_ERROR = gemfall::SYSTEM_ERROR;

    // Calls `thisArg`'s registered method `funcName` of `classType` with
    // `args` plus a trailing StdCallbackOf<T>, and returns a task that the
    // callback completes: it fails with the callback's error, else yields its
    // result. The awaiting flow resumes inside the callback's invocation; if
    // every copy of the callback is dropped uninvoked, the flow is abandoned.
    // Throws MissingArgumentError naming "classType", "thisArg" (none or
    // destroyed) or "funcName", in that order, ArgumentTypeError when thisArg
    // is not a classType, and whatever the method throws.
    template <class T = int>
    static engine::Task<T> Taskify(const engine::TypeInfo* classType, const std::string& funcName,
                                   const engine::Ref<engine::Component>& thisArg, engine::ArgList args) {
        if (!classType) throw engine::MissingArgumentError("classType");
        if (!thisArg) throw engine::MissingArgumentError("thisArg");
        const engine::MethodInfo* method = classType->FindMethod(funcName);
        if (!method) throw engine::MissingArgumentError("funcName");
        CheckReceiverType(*thisArg, *classType, funcName);

        return Taskify<T>([&](StdCallbackOf<T> callback) {
            args.push_back(std::move(callback));
            method->invoke(*thisArg, args);
            // Our copy of the callback must not outlive the call: awaited in one
            // expression, by-value arguments live until the flow resumes, and a
            // callback the method dropped would then never abandon the flow.
            args.clear();
        });
    }

    // The same for a callee known at compile time: `start` is called at once with the trailing
    // StdCallbackOf<T> (and must not keep a copy it will not call); the task completes as above.
    template <class T = int, class Start>
        requires std::invocable<Start&, StdCallbackOf<T>>
    static engine::Task<T> Taskify(Start&& start) {
        auto pending = engine::MakePending<T>();
        std::forward<Start>(start)(StdCallbackOf<T>(
            [completer = std::move(pending.completer)](const engine::Error& err, T res) {
                // A local copy: the resumed flow may destroy this callback.
                auto c = completer;
                if (err)
                    c.SetError(err);
                else
                    c.SetResult(std::move(res));
            }));
        return std::move(pending.task);
    }
    // `(receiver.*method)(args..., callback)` as a task.
    template <class T = int, class C, class... Params, class... Args>
    static engine::Task<T> Taskify(C& receiver, void (C::*method)(Params...), Args&&... args) {
        return Taskify<T>([&](StdCallbackOf<T> callback) {
            (receiver.*method)(std::forward<Args>(args)..., std::move(callback));
        });
    }

    // A task that completes with 0 when `seq` reaches its end: a callback step
    // is appended to the sequence, which must not have started playing (build
    // it and adapt it in the same frame). A sequence killed before its end
    // never completes the task: the awaiting flow is abandoned.
    static engine::Task<int> TaskifySequence(const std::shared_ptr<engine::Sequence>& seq);

    // Calls `callback(err, res)` when there is one. Take a stored callback out
    // of its member first (std::exchange): the awaiting flow resumes inside
    // this call and may store a new one on the same object.
    template <class T>
    static void InvokeStdCallback(StdCallbackOf<T> callback, const engine::Error& err, std::type_identity_t<T> res) {
        if (callback) callback(err, std::move(res));
    }

    // Logs the error and emits it as "eventErrorAlert" {"error" -> err}.
    static void ErrorHandle(const engine::Error& err);

    // Destroys `node` and its subtree within the call.
    static void DestroyObject(const engine::Ref<engine::Node>& node);
    // Destroys every direct child of `node` at the end of the frame; until
    // then they are still there.
    static void RemoveAllChild(const engine::Ref<engine::Node>& node);

    // A world point in the coordinates of the canvas rectangle `canvas`,
    // measured from its pivot, through the main camera's viewport.
    static engine::Vec2 ConvertWorldToCanvasPosition(const engine::Ref<engine::RectTransform>& canvas,
                                                     engine::Vec3 worldPosition);

    // The single debug-log sink; discarded unless debug logging is routed.
    static void Log(std::string_view content);

private:
    static void CheckReceiverType(const engine::Component& thisArg, const engine::TypeInfo& classType,
                                  const std::string& funcName);
};

}  // namespace gemfall
