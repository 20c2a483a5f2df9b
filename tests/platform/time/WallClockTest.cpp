/*
 * Checks the conversions between calendar dates, Unix seconds and file times, which count ticks of
 * 100 nanoseconds from the start of 1601, and then the clock built on them. Dates are tried from a
 * table, day by day across eight centuries, and at both ends of the 64-bit range. The clock tests
 * replace the time, the local offset or the TZ variable, all shared by the process, and their
 * fixture clears them afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ScratchEnvironment.h"
#include "platform/time/Calendar.h"
#include "platform/time/WallClock.h"

using namespace engine;

namespace {
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
// 864,000,000,000 ticks; a day here always has 24 hours, with no leap seconds.
constexpr std::int64_t kTicksPerDay = 24 * kFileTimeTicksPerHour;

struct DateCase {
    const char* name;
    CalendarDate date;
    // A millisecond is 10,000 ticks, so the one just before the epoch is -10000.
    std::int64_t fileTime;
};

// Expected file times computed independently (Python's datetime).
const std::vector<DateCase> kDates = {
    {"file time epoch", {1601, 1, 1, 0, 0, 0, 0}, 0},
    {"unix epoch", {1970, 1, 1, 0, 0, 0, 0}, 116444736000000000},
    {"leap day with time of day", {2024, 2, 29, 12, 34, 56, 789}, 133536836967890000},
    {"leap day of a 400-year century", {2000, 2, 29, 0, 0, 0, 0}, 125962560000000000},
    {"day after a leap day", {2000, 3, 1, 0, 0, 0, 0}, 125963424000000000},
    {"1900 is no leap year", {1900, 3, 1, 0, 0, 0, 0}, 94405824000000000},
    {"last millisecond of a year", {2023, 12, 31, 23, 59, 59, 999}, 133485407999990000},
    {"first moment of the next year", {2024, 1, 1, 0, 0, 0, 0}, 133485408000000000},
    {"2100 is no leap year", {2100, 2, 28, 23, 59, 59, 0}, 157520159990000000},
    {"first leap day after the epoch", {1604, 2, 29, 6, 7, 8, 9}, 997276280090000},
    {"last millisecond before the epoch", {1600, 12, 31, 23, 59, 59, 999}, -10000},
    {"largest file time, to the millisecond", {30828, 9, 14, 2, 48, 5, 477}, kInt64Max - kInt64Max % 10000},
    {"smallest file time, to the millisecond", {-27627, 4, 19, 21, 11, 54, 523}, kInt64Min - kInt64Min % 10000},
};

// For failure messages only: fields are not padded, so 9 milliseconds print as ".9".
std::string Text(const CalendarDate& d) {
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day) + " " +
           std::to_string(d.hour) + ":" + std::to_string(d.minute) + ":" + std::to_string(d.second) + "." +
           std::to_string(d.millisecond);
}
}  // namespace

TEST(Calendar, DatesAndFileTimesConvertBothWays) {
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(c.name);
        // Both directions can be exact because every file time in the table is a whole number of
        // milliseconds.
        EXPECT_EQ(FileTimeFromCalendar(c.date), c.fileTime);
        EXPECT_EQ(CalendarFromFileTime(c.fileTime), c.date) << Text(CalendarFromFileTime(c.fileTime));
    }
}

TEST(Calendar, TicksBelowAMillisecondAreDroppedTowardsThePast) {
    EXPECT_EQ(CalendarFromFileTime(133536836967899999), (CalendarDate{2024, 2, 29, 12, 34, 56, 789}));
    // Dividing towards zero would turn -1 into the first moment of 1601; it belongs to the last
    // millisecond of 1600.
    EXPECT_EQ(CalendarFromFileTime(-1), (CalendarDate{1600, 12, 31, 23, 59, 59, 999}));
    EXPECT_EQ(CalendarFromFileTime(kInt64Max), (CalendarDate{30828, 9, 14, 2, 48, 5, 477}));
    // Rounding down gives 522 where the table has 523. Millisecond 522 begins before the smallest
    // file time, so this date cannot be converted back.
    EXPECT_EQ(CalendarFromFileTime(kInt64Min), (CalendarDate{-27627, 4, 19, 21, 11, 54, 522}));
}

TEST(Calendar, EveryDayFrom1596To2404FollowsTheLastByOneDay) {
    // Crosses the file time epoch, three centuries that are no leap years and two that are.
    std::int64_t expected = FileTimeFromCalendar({1596, 1, 1, 23, 59, 59, 999});
    // The walk uses the last millisecond of each day, where being off by a single millisecond
    // already shows as a wrong date.
    CalendarDate previous = CalendarFromFileTime(expected);
    int leapDays = 0;
    // The break ends the loop. The 809 years have 809 * 365 + 197 = 295,482 days, fewer than the
    // 295,728 rounds allowed, so the bound only stops a walk whose years fail to advance.
    for (int n = 1; n <= 808 * 366; ++n) {
        expected += kTicksPerDay;
        const CalendarDate d = CalendarFromFileTime(expected);
        if (d.year > 2404) break;
        ASSERT_EQ(FileTimeFromCalendar(d), expected) << Text(d);
        const bool nextDay = d.year == previous.year && d.month == previous.month && d.day == previous.day + 1;
        // A new month must start at day 1 and follow directly, with December leading to January of
        // the next year. How long each month is gets settled by converting the date back above.
        const bool nextMonth = d.day == 1 && ((d.year == previous.year && d.month == previous.month + 1) ||
                                              (d.year == previous.year + 1 && d.month == 1 && previous.month == 12));
        ASSERT_TRUE(nextDay || nextMonth) << Text(previous) << " -> " << Text(d);
        ASSERT_EQ(d, (CalendarDate{d.year, d.month, d.day, 23, 59, 59, 999}));
        if (d.month == 2 && d.day == 29) ++leapDays;
        previous = d;
    }
    // 1596..2404 has 203 multiples of four; 1700, 1800, 1900, 2100, 2200 and 2300 are skipped.
    EXPECT_EQ(leapDays, 203 - 6);
}

TEST(Calendar, FieldsOutOfRangeAreRejected) {
    // Each row has a single bad field, and the omitted ones take their defaults, so the exception
    // can only come from the field named.
    const std::vector<std::pair<const char*, CalendarDate>> bad = {
        {"Feb 29 of a common year", {2023, 2, 29}},
        {"Feb 29 of 1900", {1900, 2, 29}},
        {"Feb 30 of a leap year", {2024, 2, 30}},
        {"April 31", {2024, 4, 31}},
        {"month 0", {2024, 0, 1}},
        {"month 13", {2024, 13, 1}},
        {"day 0", {2024, 1, 0}},
        {"hour 24", {2024, 1, 1, 24}},
        {"minute 60", {2024, 1, 1, 0, 60}},
        {"second 60", {2024, 1, 1, 0, 0, 60}},
        {"millisecond 1000", {2024, 1, 1, 0, 0, 0, 1000}},
        {"negative millisecond", {2024, 1, 1, 0, 0, 0, -1}},
    };
    for (const auto& [name, date] : bad) {
        SCOPED_TRACE(name);
        EXPECT_THROW(FileTimeFromCalendar(date), std::invalid_argument);
    }
}

TEST(Calendar, MomentsBeyondTheFileTimeRangeAreRejected) {
    // These dates are valid but do not fit, hence the other exception type. Millisecond 478 would
    // start at 9223372036854780000, past the limit of 9223372036854775807.
    EXPECT_THROW(FileTimeFromCalendar({30828, 9, 14, 2, 48, 5, 478}), std::out_of_range);
    EXPECT_THROW(FileTimeFromCalendar({32000, 1, 1}), std::out_of_range);
    EXPECT_THROW(FileTimeFromCalendar({-30000, 1, 1}), std::out_of_range);
}

TEST(Calendar, UnixSecondsConvertBothWaysAndRoundDown) {
    struct Case {
        std::int64_t unixSeconds;
        std::int64_t fileTime;
    };
    for (const Case c : {Case{0, kFileTimeOfUnixEpoch}, Case{-11644473600, 0}, Case{1709164800, 133536384000000000}}) {
        EXPECT_EQ(FileTimeFromUnixSeconds(c.unixSeconds), c.fileTime);
        EXPECT_EQ(UnixSecondsFromFileTime(c.fileTime), c.unixSeconds);
    }
    EXPECT_EQ(UnixSecondsFromFileTime(kFileTimeOfUnixEpoch + kFileTimeTicksPerSecond - 1), 0);
    // One tick before the epoch belongs to second -1; the whole second from 0 on belongs to 0, as
    // the line above checks at its last tick.
    EXPECT_EQ(UnixSecondsFromFileTime(kFileTimeOfUnixEpoch - 1), -1);
    // Integer division rounds towards zero and gives -922337203685, so the extra -1 makes it the
    // floor.
    EXPECT_EQ(UnixSecondsFromFileTime(kInt64Min), kInt64Min / kFileTimeTicksPerSecond - 1 - 11644473600);
    constexpr std::int64_t kEpochSeconds = kFileTimeOfUnixEpoch / kFileTimeTicksPerSecond;
    // The last and first whole seconds that fit, 910692730085 and -933981677285. Here rounding
    // towards zero is right at both ends, since it stays inside the range.
    constexpr std::int64_t kLatest = kInt64Max / kFileTimeTicksPerSecond - kEpochSeconds;
    constexpr std::int64_t kEarliest = kInt64Min / kFileTimeTicksPerSecond - kEpochSeconds;
    EXPECT_EQ(UnixSecondsFromFileTime(FileTimeFromUnixSeconds(kLatest)), kLatest);
    EXPECT_EQ(UnixSecondsFromFileTime(FileTimeFromUnixSeconds(kEarliest)), kEarliest);
    EXPECT_THROW(FileTimeFromUnixSeconds(kLatest + 1), std::out_of_range);
    EXPECT_THROW(FileTimeFromUnixSeconds(kEarliest - 1), std::out_of_range);
    // Multiplying this by ten million would itself overflow, so a range check on the product would
    // come too late.
    EXPECT_THROW(FileTimeFromUnixSeconds(kInt64Max), std::out_of_range);
}

class WallClockTest : public ::testing::Test {
protected:
    void SetUp() override { tz_.emplace("TZ"); }
    void TearDown() override {
        WallClock::SetFakeUtcFileTime(std::nullopt);
        WallClock::SetFakeLocalOffset(std::nullopt);
        // The order matters: tz_ is destroyed first, then tzset() makes the C library read TZ
        // again. The optional exists so that this can happen before the fixture itself ends.
        tz_.reset();
        tzset();
    }
    std::optional<testing_support::ScopedEnvVar> tz_;
};

TEST_F(WallClockTest, ReadsTheSystemClockWhenNotFaked) {
    // time() drops the fraction of a second, so this cannot lie after the clock's reading. For the
    // same reason one of the two seconds added below is needed even with an exact clock.
    const std::int64_t before = FileTimeFromUnixSeconds(std::time(nullptr));
    const std::int64_t now = WallClock::NowUtcFileTime();
    // time() may read a coarse clock a few milliseconds behind: one spare second.
    const std::int64_t after = FileTimeFromUnixSeconds(std::time(nullptr) + 2);
    EXPECT_GE(now, before);
    EXPECT_LT(now, after);
}

TEST_F(WallClockTest, FakeTimeAndOffsetReplaceTheSystemUntilCleared) {
    const std::int64_t fake = FileTimeFromCalendar({2024, 2, 28, 16, 0, 0, 0});
    WallClock::SetFakeUtcFileTime(fake);
    // 16:00 UTC plus eight hours is midnight, so the local date moves on to the leap day.
    WallClock::SetFakeLocalOffset(std::chrono::hours{8});
    EXPECT_EQ(WallClock::NowUtcFileTime(), fake);
    EXPECT_EQ(WallClock::NowLocalFileTime(), fake + 8 * kFileTimeTicksPerHour);
    EXPECT_EQ(CalendarFromFileTime(WallClock::NowLocalFileTime()), (CalendarDate{2024, 2, 29, 0, 0, 0, 0}));

    WallClock::SetFakeUtcFileTime(std::nullopt);
    // Only the time is cleared here. The real time is later than June 2024, which the February
    // fake could not pass.
    EXPECT_GT(WallClock::NowUtcFileTime(), FileTimeFromCalendar({2024, 6, 1}));
}

TEST_F(WallClockTest, LocalTimeFollowsTheSystemZoneIncludingDaylightSaving) {
    struct Case {
        // In POSIX zone strings the sign is reversed: CST-8 is eight hours ahead of UTC. M3.2.0
        // means the second Sunday of March.
        const char* tz;
        CalendarDate utc;
        std::chrono::seconds offset;
    };
    using std::chrono::hours;
    using std::chrono::minutes;
    const std::vector<Case> cases = {
        {"UTC0", {2024, 7, 1, 12}, hours{0}},
        {"CST-8", {2024, 7, 1, 12}, hours{8}},
        {"IST-5:30", {2024, 1, 15, 12}, hours{5} + minutes{30}},
        {"EST5EDT,M3.2.0,M11.1.0", {2024, 1, 15, 12}, hours{-5}},
        {"EST5EDT,M3.2.0,M11.1.0", {2024, 7, 1, 12}, hours{-4}},
        // Daylight saving starts at 2:00 local standard time, 7:00 UTC, on 2024-03-10.
        {"EST5EDT,M3.2.0,M11.1.0", {2024, 3, 10, 6, 59, 59}, hours{-5}},
        {"EST5EDT,M3.2.0,M11.1.0", {2024, 3, 10, 7, 0, 0}, hours{-4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " at " + Text(c.utc));
        tz_->Set(c.tz);
        const std::int64_t utc = FileTimeFromCalendar(c.utc);
        WallClock::SetFakeUtcFileTime(utc);
        // The offset is looked up by the UTC moment. The last two cases lie one second apart and
        // must differ by an hour.
        EXPECT_EQ(WallClock::LocalOffsetAt(utc), c.offset);
        // The offset is in seconds and is added to UTC: -5 hours are -18,000 seconds, or
        // -180,000,000,000 ticks.
        EXPECT_EQ(WallClock::NowLocalFileTime(), utc + c.offset.count() * kFileTimeTicksPerSecond);
    }
}
