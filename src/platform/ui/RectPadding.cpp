/*
 * Reads padding from an array of four numbers or an object with named sides, both written through
 * one table of pointers to the sides.
 */
#include "platform/ui/RectPadding.h"

#include <array>
#include <nlohmann/json.hpp>

#include "platform/content/FieldCodec.h"

namespace engine {

void FieldCodec<RectPadding, void>::Load(const nlohmann::json& j, RectPadding& out, LoadContext&) {
    static constexpr std::array<const char*, 4> kKeys = {"left", "right", "top", "bottom"};
    // Must keep the order of kKeys, which is also the order of the array form.
    std::array<float*, 4> slots = {&out.left, &out.right, &out.top, &out.bottom};
    if (j.is_array()) {
        if (j.size() != 4) throw FieldValueError(detail::Expected("[left, right, top, bottom]", j));
        for (size_t i = 0; i < 4; ++i) *slots[i] = static_cast<float>(detail::NumberFromJson(j[i]));
        return;
    }
    if (!j.is_object()) throw FieldValueError(detail::Expected("[left, right, top, bottom] or an object", j));
    // Sides the object leaves out become 0 instead of keeping their earlier value: {"left": 8}
    // gives 8, 0, 0, 0.
    out = {};
    for (const auto& [key, value] : j.items()) {
        size_t i = 0;
        while (i < kKeys.size() && key != kKeys[i]) ++i;
        if (i == kKeys.size())
            throw FieldValueError("unknown key '" + key + "' (padding takes left, right, top, bottom)");
        *slots[i] = static_cast<float>(detail::NumberFromJson(value));
    }
}

}  // namespace engine
