/*
 * Implements the Windows clock calls on POSIX clocks: the tick reads CLOCK_BOOTTIME in
 * milliseconds, the performance counter reads CLOCK_MONOTONIC in 100 ns units, and local and UTC
 * time read CLOCK_REALTIME, broken down through a per-thread cache of the last second. The
 * replaceable tick, local time and clock setter live in one Seams object behind a mutex, and
 * atomic flags let the unreplaced paths skip that mutex. The FILETIME conversions count days from
 * 1970 with the civil-date algorithms and shift by the days from 1601.
 */
#include "helm/kernel/clock.h"

#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "helm/kernel/error.h"

namespace helm::kernel {
namespace {

// Every field is read and written only under `mutex`; the setters below are its only writers of
// the functions.
struct Seams {
    std::mutex mutex;
    std::function<DWORD()> tick;
    std::function<SYSTEMTIME()> local_time;
    std::function<BOOL(const SYSTEMTIME&)> set_local_time;
    // A replaced 32-bit tick seen as 64 bits: the wraps counted so far.
    DWORD last_tick = 0;
    // Holds whole multiples of 2^32. For example, last_tick 0xFFFFFFF0 followed by a tick of 0x10
    // adds 2^32, so GetTickCount64 returns 0x100000010.
    ULONGLONG tick_high = 0;
};

Seams& seams()
{
    static auto* instance = new Seams;  // reachable from static destructors
    return *instance;
}

// Let the real tick and local time skip the mutex while no test has
// replaced them.
std::atomic<bool> g_tick_replaced{false};
// The flags are stored under the mutex but read relaxed. A reader that sees true still takes the
// mutex and checks the function, so a stale flag only sends it down the other path.
std::atomic<bool> g_local_time_replaced{false};

// One unit is 100 ns.
constexpr ULONGLONG kTicksPerSecond = 10'000'000;  // FILETIME and performance counter
// Days from 1601-01-01 to 1970-01-01.
constexpr long long kDays1601To1970 = 134774;

ULONGLONG clock_ns(clockid_t clock)
{
    struct timespec ts {};
    clock_gettime(clock, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1'000'000'000ull + static_cast<ULONGLONG>(ts.tv_nsec);
}

// Windows counts the time the machine slept.
ULONGLONG boot_ms() { return clock_ns(CLOCK_BOOTTIME) / 1'000'000; }

// 1900 is not a leap year; 2000 is.
bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Expects a month from 1 to 12, since it indexes days[month - 1].
int days_in_month(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long long days_from_civil(long long y, unsigned m, unsigned d)
{
    // Counts years from March so that February, with its leap day, falls last. For 1970-01-01, y
    // becomes 1969, era is 4, yoe is 369 and doy is 306, so doe is 135080 and 4*146097 + 135080 -
    // 719468 gives 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of days_from_civil: z = 0 comes out as 1970-01-01.
void civil_from_days(long long z, long long& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

// The milliseconds are truncated from the nanoseconds, never rounded up into the next second.
SYSTEMTIME from_tm(const struct tm& tm, long nanoseconds)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec > 59 ? 59 : tm.tm_sec);  // a leap second stays in its minute
    st.wMilliseconds = static_cast<WORD>(nanoseconds / 1'000'000);
    return st;
}

SYSTEMTIME real_time(bool local)
{
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    // The calendar of a second is worked out once: the port loop stamps
    // thousands of blocks a second, and the zone's rules take a lock. A
    // zone taken in since (tzset) is a different second.
    struct Second {
        time_t at = -1;
        long zone = 0;
        const char* zone_name = nullptr;
        struct tm tm {};
    };
    // Slot 0 caches UTC and slot 1 caches local time. Being per thread, the cache needs no lock.
    thread_local Second last[2];
    Second& known = last[local ? 1 : 0];
    // For UTC, zone and zone_name are constants, so only a change of second refreshes slot 0.
    const long zone = local ? timezone : 0;
    const char* zone_name = local ? tzname[0] : nullptr;
    if (known.at != ts.tv_sec || known.zone != zone || known.zone_name != zone_name) {
        if (local)
            localtime_r(&ts.tv_sec, &known.tm);
        else
            gmtime_r(&ts.tv_sec, &known.tm);
        known.at = ts.tv_sec;
        known.zone = zone;
        known.zone_name = zone_name;
    }
    return from_tm(known.tm, ts.tv_nsec);
}

}  // namespace

// Resets the wrap tracking because the new source counts from its own start.
void set_tick_source(std::function<DWORD()> source)
{
    Seams& s = seams();
    std::lock_guard lock(s.mutex);
    g_tick_replaced = static_cast<bool>(source);
    s.tick = std::move(source);
    s.last_tick = 0;
    s.tick_high = 0;
}

void set_local_time_source(std::function<SYSTEMTIME()> source)
{
    Seams& s = seams();
    std::lock_guard lock(s.mutex);
    g_local_time_replaced = static_cast<bool>(source);
    s.local_time = std::move(source);
}

void set_local_time_setter(std::function<BOOL(const SYSTEMTIME&)> setter)
{
    Seams& s = seams();
    std::lock_guard lock(s.mutex);
    s.set_local_time = std::move(setter);
}

// The year range 1601 to 30827 is the span a FILETIME covers. The day is checked against the
// month's length, leap years included.
bool is_valid_system_time(const SYSTEMTIME& t)
{
    return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= days_in_month(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
           t.wMilliseconds < 1000;
}

BOOL set_system_clock_from_local_time(const SYSTEMTIME& time)
{
    if (!is_valid_system_time(time)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The stand-in for the clock (tests): the time goes to the file only.
    if (const char* log = std::getenv(clock_log_variable); log && *log) {
        std::FILE* file = std::fopen(log, "ab");
        if (!file) {
            SetLastError(error_from_errno(errno));
            return FALSE;
        }
        std::fprintf(file, "%04u-%02u-%02u %02u:%02u:%02u.%03u\n", time.wYear, time.wMonth, time.wDay, time.wHour,
                     time.wMinute, time.wSecond, time.wMilliseconds);
        // The fclose result also catches a write that failed while buffered.
        const bool written = std::fclose(file) == 0;
        if (!written)
            SetLastError(ERROR_WRITE_FAULT);
        return written ? TRUE : FALSE;
    }
    struct tm tm {};
    tm.tm_year = time.wYear - 1900;
    tm.tm_mon = time.wMonth - 1;
    tm.tm_mday = time.wDay;
    tm.tm_hour = time.wHour;
    tm.tm_min = time.wMinute;
    tm.tm_sec = time.wSecond;
    // -1 leaves mktime to decide whether daylight saving applies to that local time.
    tm.tm_isdst = -1;
    errno = 0;
    time_t seconds = mktime(&tm);
    // -1 is also a real time, one second before 1970, so only a set errno marks failure.
    if (seconds == static_cast<time_t>(-1) && errno != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct timespec ts {};
    ts.tv_sec = seconds;
    // The milliseconds carry over; mktime handled whole seconds only.
    ts.tv_nsec = static_cast<long>(time.wMilliseconds) * 1'000'000;
    if (clock_settime(CLOCK_REALTIME, &ts) != 0) {
        // EPERM means the process lacks CAP_SYS_TIME, which the header reports as
        // ERROR_PRIVILEGE_NOT_HELD.
        SetLastError(errno == EPERM ? ERROR_PRIVILEGE_NOT_HELD : error_from_errno(errno));
        return FALSE;
    }
    return TRUE;
}

}  // namespace helm::kernel

using helm::kernel::seams;

DWORD GetTickCount()
{
    if (!helm::kernel::g_tick_replaced.load(std::memory_order_relaxed))
        return static_cast<DWORD>(helm::kernel::boot_ms());
    auto& s = seams();
    std::lock_guard lock(s.mutex);
    // Checks the function again, because it may have been cleared between the flag load and the
    // lock.
    return s.tick ? s.tick() : static_cast<DWORD>(helm::kernel::boot_ms());
}

ULONGLONG GetTickCount64()
{
    if (!helm::kernel::g_tick_replaced.load(std::memory_order_relaxed))
        return helm::kernel::boot_ms();
    auto& s = seams();
    std::lock_guard lock(s.mutex);
    if (!s.tick)
        return helm::kernel::boot_ms();
    DWORD tick = s.tick();
    // A smaller tick counts as one wrap, so the source must be read at least once per 2^32 ticks
    // or wraps are missed.
    if (tick < s.last_tick)
        s.tick_high += 1ull << 32;
    s.last_tick = tick;
    return s.tick_high | tick;
}

void GetLocalTime(LPSYSTEMTIME time)
{
    if (!time)
        return;
    if (!helm::kernel::g_local_time_replaced.load(std::memory_order_relaxed)) {
        *time = helm::kernel::real_time(true);
        return;
    }
    // Copies the source under the lock and calls it outside, so a source that calls back into
    // these functions does not deadlock on the non-recursive mutex.
    std::function<SYSTEMTIME()> source;
    {
        auto& s = seams();
        std::lock_guard lock(s.mutex);
        source = s.local_time;
    }
    *time = source ? source() : helm::kernel::real_time(true);
}

void GetSystemTime(LPSYSTEMTIME time)
{
    if (time)
        *time = helm::kernel::real_time(false);
}

BOOL SetLocalTime(const SYSTEMTIME* time)
{
    if (!time || !helm::kernel::is_valid_system_time(*time)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::function<BOOL(const SYSTEMTIME&)> setter;
    {
        auto& s = seams();
        std::lock_guard lock(s.mutex);
        setter = s.set_local_time;
    }
    // No setter is installed by default, so a program that installs none can never move the clock.
    if (!setter) {
        SetLastError(ERROR_PRIVILEGE_NOT_HELD);
        return FALSE;
    }
    return setter(*time);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Nanoseconds divided by 100 match the 10 MHz frequency reported below.
    count->QuadPart = static_cast<LONGLONG>(helm::kernel::clock_ns(CLOCK_MONOTONIC) / 100);
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    frequency->QuadPart = static_cast<LONGLONG>(helm::kernel::kTicksPerSecond);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime)
{
    if (!systemTime || !fileTime || !helm::kernel::is_valid_system_time(*systemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SYSTEMTIME& t = *systemTime;
    // Days since 1601-01-01. For 1601-01-01, days_from_civil gives -134774, plus 134774 is 0, so
    // the FILETIME is 0.
    long long days = helm::kernel::days_from_civil(t.wYear, t.wMonth, t.wDay) + helm::kernel::kDays1601To1970;
    ULONGLONG seconds = static_cast<ULONGLONG>(days) * 86400ull + t.wHour * 3600ull + t.wMinute * 60ull + t.wSecond;
    // Each millisecond is 10,000 units of 100 ns.
    ULONGLONG value = seconds * helm::kernel::kTicksPerSecond + t.wMilliseconds * 10'000ull;
    fileTime->dwLowDateTime = static_cast<DWORD>(value);
    fileTime->dwHighDateTime = static_cast<DWORD>(value >> 32);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    // A set top bit means a FILETIME of 0x8000000000000000 or more.
    if (!fileTime || !systemTime || (fileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONGLONG value = (static_cast<ULONGLONG>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
    ULONGLONG seconds = value / helm::kernel::kTicksPerSecond;
    long long days = static_cast<long long>(seconds / 86400);
    ULONGLONG in_day = seconds % 86400;
    long long year = 0;
    unsigned month = 0, day = 0;
    // Moves the day count back to the 1970 epoch that civil_from_days expects.
    helm::kernel::civil_from_days(days - helm::kernel::kDays1601To1970, year, month, day);
    SYSTEMTIME& t = *systemTime;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    // Day 0 gives (0 + 1) % 7 = 1, Monday in SYSTEMTIME's numbering, where Sunday is 0.
    t.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
    t.wHour = static_cast<WORD>(in_day / 3600);
    t.wMinute = static_cast<WORD>(in_day % 3600 / 60);
    t.wSecond = static_cast<WORD>(in_day % 60);
    // The 100 ns units left within the second, divided by 10,000, give milliseconds in the range 0
    // to 999.
    t.wMilliseconds = static_cast<WORD>(value % helm::kernel::kTicksPerSecond / 10'000);
    return TRUE;
}
