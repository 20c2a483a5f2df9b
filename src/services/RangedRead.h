#pragma once
// Numbers read from the player's own files, brought into a sound range. The
// files are the player's to edit: a value out of range is corrected with one
// warning and the rest of the file is kept, where refusing the whole file
// would throw away the player's progress for one bad number.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/util/Json.h"

namespace gemfall {

struct IntRange {
    std::int64_t low = 0;
    std::int64_t high = 0;
};

// The integer member `key` of `object`: `fallback` when it is missing; outside
// `range` (an integer of any size, or a whole number written with a fraction
// or an exponent) the nearest end of the range, with a warning naming
// `source`, the key, the value read and the value used. Throws
// engine::JsonError, naming the key, when `object` is not an object or the
// member is not a whole number.
std::int64_t ReadClamped(const engine::Json& object, std::string_view key, std::string_view source, IntRange range,
                         std::int64_t fallback);
// As above for a member that must be there: throws engine::JsonError when it is missing.
std::int64_t ReadClamped(const engine::Json& object, std::string_view key, std::string_view source, IntRange range);

// As ReadClamped, for a value that means nothing once moved (a moment in
// time): none when the member is missing, and none with a warning when it is
// outside `range`; `noneMeans` says what the caller uses instead.
std::optional<std::int64_t> ReadIfInRange(const engine::Json& object, std::string_view key, std::string_view source,
                                          IntRange range, std::string_view noneMeans);

}  // namespace gemfall
