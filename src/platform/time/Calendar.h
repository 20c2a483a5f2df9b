#pragma once
// File times and calendar dates. A file time is a signed count of
// 100-nanosecond ticks since 1601-01-01 00:00 UTC; dates are proleptic
// Gregorian and carry no time zone (shift the file time to read local dates).
#include <cstdint>

namespace engine {

inline constexpr std::int64_t kFileTimeTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kFileTimeTicksPerHour = 3600 * kFileTimeTicksPerSecond;
// 1970-01-01 00:00 UTC as a file time.
inline constexpr std::int64_t kFileTimeOfUnixEpoch = 116'444'736'000'000'000;

struct CalendarDate {
    int year = 1601;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Throws std::out_of_range when the result does not fit a file time.
std::int64_t FileTimeFromUnixSeconds(std::int64_t unixSeconds);
// Rounds down to the whole second.
std::int64_t UnixSecondsFromFileTime(std::int64_t fileTime) noexcept;

// Defined for every file time; sub-millisecond ticks are dropped (rounded down).
CalendarDate CalendarFromFileTime(std::int64_t fileTime);
// Throws std::invalid_argument for a field out of its range (Feb 30, hour 24)
// and std::out_of_range when the moment does not fit a file time.
std::int64_t FileTimeFromCalendar(const CalendarDate& date);

}  // namespace engine
