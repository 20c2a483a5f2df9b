/*
 * Turns a field's JSON value into a shared timeline and reports a failed load as a field error.
 */
#include "platform/timeline/TimelineAssetCodec.h"

namespace engine {

void FieldCodec<std::shared_ptr<const TimelineAsset>>::Load(const nlohmann::json& j,
                                                           std::shared_ptr<const TimelineAsset>& out, LoadContext&) {
    // Cleared first, so null, "" and a thrown error all leave the field empty instead of keeping
    // its former timeline.
    out.reset();
    if (j.is_null()) return;
    if (!j.is_string()) throw FieldValueError(detail::Expected("a timeline path (string)", j));
    const auto path = j.get<std::string>();
    if (path.empty()) return;
    try {
        out = TimelineAsset::Load(path);
    } catch (const TimelineError& e) {
        throw FieldValueError(e.what());
    }
}

}  // namespace engine
