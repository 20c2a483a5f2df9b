#pragma once
// The wall clock as file times (see Calendar.h). Unlike the frame clocks it
// may jump when the system time is set. Tests replace it with a fake.
#include <chrono>
#include <cstdint>
#include <optional>

namespace engine {

class WallClock {
public:
    static std::int64_t NowUtcFileTime();
    // UTC plus the local offset at this moment.
    static std::int64_t NowLocalFileTime();
    // The system time zone's offset from UTC at the given moment (daylight
    // saving included), or the fake offset when one is set.
    static std::chrono::seconds LocalOffsetAt(std::int64_t utcFileTime);

    // Fakes for tests and scripted runs; nullopt returns to the system's value.
    static void SetFakeUtcFileTime(std::optional<std::int64_t> fileTime);
    static void SetFakeLocalOffset(std::optional<std::chrono::seconds> offset);
};

}  // namespace engine
