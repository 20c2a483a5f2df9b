#include "platform/time/WallClock.h"

#include <ctime>
#include <mutex>

#include "platform/time/Calendar.h"
#include "platform/util/PlatformCast.h"

namespace engine {

namespace {
using FileTicks = std::chrono::duration<std::int64_t, std::ratio<1, kFileTimeTicksPerSecond>>;

std::mutex g_mutex;
std::optional<std::int64_t> g_fakeUtc;
std::optional<std::chrono::seconds> g_fakeOffset;
}  // namespace

std::int64_t WallClock::NowUtcFileTime() {
    {
        const std::lock_guard lock(g_mutex);
        if (g_fakeUtc) return *g_fakeUtc;
    }
    // system_clock counts from 1970; the constant moves the origin to 1601.
    const auto sinceUnixEpoch = std::chrono::floor<FileTicks>(std::chrono::system_clock::now().time_since_epoch());
    return sinceUnixEpoch.count() + kFileTimeOfUnixEpoch;
}

std::int64_t WallClock::NowLocalFileTime() {
    // No lock is taken here: both callees lock g_mutex, which is not recursive.
    const std::int64_t utc = NowUtcFileTime();
    // An offset of 7200 s adds 72,000,000,000 ticks.
    return utc + LocalOffsetAt(utc).count() * kFileTimeTicksPerSecond;
}

std::chrono::seconds WallClock::LocalOffsetAt(std::int64_t utcFileTime) {
    {
        const std::lock_guard lock(g_mutex);
        if (g_fakeOffset) return *g_fakeOffset;
    }
    // localtime_r need not read TZ again by itself; tzset makes a changed TZ count.
    tzset();
    const auto t = PlatformCast<std::time_t>(UnixSecondsFromFileTime(utcFileTime));
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::chrono::seconds{0};
    return std::chrono::seconds{local.tm_gmtoff};
}

void WallClock::SetFakeUtcFileTime(std::optional<std::int64_t> fileTime) {
    const std::lock_guard lock(g_mutex);
    g_fakeUtc = fileTime;
}

void WallClock::SetFakeLocalOffset(std::optional<std::chrono::seconds> offset) {
    const std::lock_guard lock(g_mutex);
    g_fakeOffset = offset;
}

}  // namespace engine
