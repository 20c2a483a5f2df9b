/*
 * Converts between file times, Unix seconds and calendar fields in 64-bit integers, with the
 * chrono types doing the calendar work. A file time is split into a day index and the ticks within
 * that day; the way back checks the fields and joins the two again. Splitting rounds down so that
 * times before 1601 work, and joining is overflow-checked because not every valid date fits.
 */
#include "platform/time/Calendar.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
using namespace std::chrono;

constexpr std::int64_t kTicksPerMillisecond = kFileTimeTicksPerSecond / 1000;
constexpr std::int64_t kTicksPerDay = 24 * kFileTimeTicksPerHour;
constexpr sys_days kFileTimeEpoch = sys_days{year{1601} / January / 1};

// Floor division, so moments before 1601 fall on the day they belong to.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept {
    // Integer division truncates toward zero: -1 / 10 gives 0 with a remainder, and the differing
    // signs lower it to -1.
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// count * unit + rest for 0 <= rest < unit, false on overflow. Below zero the
// product alone may pass the minimum while the sum does not, so it borrows a unit.
bool CheckedMulAdd(std::int64_t count, std::int64_t unit, std::int64_t rest, std::int64_t& out) noexcept {
    // In 8 bits, -13 * 10 + 5 would fail at -130 although -125 fits; borrowing gives -12 * 10 =
    // -120, then -5.
    if (count < 0) {
        ++count;
        rest -= unit;
    }
    std::int64_t product = 0;
    return !__builtin_mul_overflow(count, unit, &product) && !__builtin_add_overflow(product, rest, &out);
}

void CheckField(int value, int low, int high, const char* name) {
    if (value < low || value > high)
        throw std::invalid_argument(std::string("calendar date: ") + name + " " + std::to_string(value) +
                                    " is outside " + std::to_string(low) + ".." + std::to_string(high));
}
}  // namespace

std::int64_t FileTimeFromUnixSeconds(std::int64_t unixSeconds) {
    std::int64_t result = 0;
    std::int64_t sinceEpoch = 0;
    // The epoch constant is a whole number of seconds, 11,644,473,600, so this division loses
    // nothing.
    if (__builtin_add_overflow(unixSeconds, kFileTimeOfUnixEpoch / kFileTimeTicksPerSecond, &sinceEpoch) ||
        !CheckedMulAdd(sinceEpoch, kFileTimeTicksPerSecond, 0, result))
        throw std::out_of_range("unix time " + std::to_string(unixSeconds) + " s does not fit a file time");
    return result;
}

std::int64_t UnixSecondsFromFileTime(std::int64_t fileTime) noexcept {
    // Split before subtracting: fileTime - epoch may overflow near the minimum.
    return FloorDiv(fileTime, kFileTimeTicksPerSecond) - kFileTimeOfUnixEpoch / kFileTimeTicksPerSecond;
}

CalendarDate CalendarFromFileTime(std::int64_t fileTime) {
    const std::int64_t dayIndex = FloorDiv(fileTime, kTicksPerDay);
    // From the remainder, not fileTime - dayIndex * kTicksPerDay, which overflows near the minimum.
    const std::int64_t remainder = fileTime % kTicksPerDay;
    // File time -1 has day index -1 and remainder -1, which becomes the last tick of the day:
    // 1600-12-31 23:59:59.999.
    const std::int64_t ticksOfDay = remainder < 0 ? remainder + kTicksPerDay : remainder;
    // 64-bit ticks reach about 29,200 years either side of 1601, which stays within the range of
    // chrono's year.
    const year_month_day ymd{kFileTimeEpoch + days{dayIndex}};
    const hh_mm_ss hms{milliseconds{ticksOfDay / kTicksPerMillisecond}};
    return CalendarDate{
        .year = static_cast<int>(ymd.year()),
        .month = static_cast<int>(static_cast<unsigned>(ymd.month())),
        .day = static_cast<int>(static_cast<unsigned>(ymd.day())),
        .hour = static_cast<int>(hms.hours().count()),
        .minute = static_cast<int>(hms.minutes().count()),
        .second = static_cast<int>(hms.seconds().count()),
        .millisecond = static_cast<int>(hms.subseconds().count()),
    };
}

std::int64_t FileTimeFromCalendar(const CalendarDate& date) {
    // The order matters: year and month must be valid before the month's last day is looked up,
    // which is 29 for February 2024 and 28 for February 2023.
    CheckField(date.year, static_cast<int>(year::min()), static_cast<int>(year::max()), "year");
    CheckField(date.month, 1, 12, "month");
    const year_month ym{year{date.year}, month{static_cast<unsigned>(date.month)}};
    const auto lastDay = static_cast<unsigned>((ym / last).day());
    CheckField(date.day, 1, static_cast<int>(lastDay), "day");
    CheckField(date.hour, 0, 23, "hour");
    CheckField(date.minute, 0, 59, "minute");
    CheckField(date.second, 0, 59, "second");
    CheckField(date.millisecond, 0, 999, "millisecond");

    const std::int64_t dayIndex = (sys_days{ym / day{static_cast<unsigned>(date.day)}} - kFileTimeEpoch).count();
    // 60LL makes the arithmetic 64-bit from the first product. The checks above keep the sum below
    // kTicksPerDay, as CheckedMulAdd requires.
    const std::int64_t ticksOfDay = ((date.hour * 60LL + date.minute) * 60 + date.second) * kFileTimeTicksPerSecond +
                                    date.millisecond * kTicksPerMillisecond;
    std::int64_t result = 0;
    // Year 32000 passes the field check but lies beyond the last file time, so it ends here.
    if (!CheckedMulAdd(dayIndex, kTicksPerDay, ticksOfDay, result))
        throw std::out_of_range("calendar date " + std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
                                std::to_string(date.day) + " does not fit a file time");
    return result;
}

}  // namespace engine
