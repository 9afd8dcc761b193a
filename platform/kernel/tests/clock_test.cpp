/*
 * Tests the clock functions: the tick counts, the performance counter, local and system time,
 * SetLocalTime, and the conversions between FILETIME and SYSTEMTIME. Fake clocks come in through
 * three replaceable seams: the tick source, the local-time source and the local-time setter.
 * Passing an empty function to a seam puts the real one back, and the ClockSeams fixture does this
 * for all three after every test. Tests that change TZ put it back and call tzset before any
 * check. The system-clock test points the log variable at its own files and restores the inherited
 * value after each call.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "helm/kernel/clock.h"
#include "helm/kernel/error.h"
#include "helm/kernel/threads.h"
#include "helm/test/clock_watch.h"
#include "helm/test/support.h"

namespace {

using helm::kernel::set_local_time_setter;
using helm::kernel::set_local_time_source;
using helm::kernel::set_tick_source;

// Every seam a test touches is put back, so one test cannot leak a fake
// clock into the next.
class ClockSeams : public ::testing::Test {
protected:
    void TearDown() override
    {
        // An empty function puts the real source back, as EmptySourceRestoresTheRealTick checks;
        // clearing a seam the test never touched does no harm.
        set_tick_source({});
        set_local_time_source({});
        set_local_time_setter({});
    }
};

// Value-initialisation leaves every field that is not given at zero, wDayOfWeek included, so
// make_time(2023, 1, 1) is midnight.
SYSTEMTIME make_time(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0, WORD ms = 0)
{
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = ms;
    return t;
}

// Joins the two halves into the single count of 100-nanosecond intervals that a FILETIME holds, so
// times can be compared or subtracted as plain numbers.
ULONGLONG as_number(const FILETIME& ft) { return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

ULONGLONG file_time_of(const SYSTEMTIME& t)
{
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros work only in functions
    // returning void; if the conversion fails, the failure is recorded and the zeroed value 0
    // comes back.
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&t, &ft));
    return as_number(ft);
}

TEST_F(ClockSeams, ReplacedTickWrapsAndTheSixtyFourBitTickCarriesOn)
{
    // The fake starts 16 ticks below the 32-bit wrap, so moving it to 0x10 crosses the wrap by
    // 0x20 ticks.
    DWORD now = 0xFFFFFFF0u;
    set_tick_source([&] { return now; });
    const DWORD start = GetTickCount();
    EXPECT_EQ(start, 0xFFFFFFF0u);
    EXPECT_EQ(GetTickCount64(), 0xFFFFFFF0ull);

    // A step from 0xFFFFFFF0 to 0x10 can only be a wrap, so the 64-bit tick adds 2^32 and reads
    // 0x1'0000'0010.
    now = 0x10;
    EXPECT_EQ(GetTickCount(), 0x10u);
    // Elapsed time taken the usual way stays right across the wrap.
    EXPECT_EQ(static_cast<DWORD>(GetTickCount() - start), 0x20u);
    EXPECT_EQ(GetTickCount64(), 0x100000010ull);
    // The counted wrap stays counted: the next reading builds on the carried high part.
    now = 0x20;
    EXPECT_EQ(GetTickCount64(), 0x100000020ull);
}

TEST_F(ClockSeams, EmptySourceRestoresTheRealTick)
{
    set_tick_source([] { return DWORD{7}; });
    ASSERT_EQ(GetTickCount(), 7u);
    set_tick_source({});
    // The wide tick is read first and the subtraction is done in DWORD, so the narrow tick may be
    // slightly ahead of the wide one's low half, even across a wrap, and still give a small
    // difference.
    ULONGLONG wide = GetTickCount64();
    DWORD narrow = GetTickCount();
    EXPECT_NE(narrow, 7u);
    // The 32-bit tick is the low half of the 64-bit one.
    EXPECT_LE(static_cast<DWORD>(narrow - static_cast<DWORD>(wide)), 1000u);
}

TEST(Clock, RealTickAndPerformanceCounterAdvanceWithSleep)
{
    LARGE_INTEGER frequency{}, before{}, after{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // The counter runs at 10 MHz, one count per 100 ns, the same unit a FILETIME uses.
    EXPECT_EQ(frequency.QuadPart, 10'000'000);
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    ULONGLONG tick_before = GetTickCount64();
    Sleep(30);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    ULONGLONG tick_after = GetTickCount64();
    // Each check allows one millisecond of slack: 29 ticks, and for the counter 30 × 10 000 000 /
    // 1000 − 10 000 = 290 000 counts.
    EXPECT_GE(tick_after - tick_before, 29u);
    EXPECT_GE(after.QuadPart - before.QuadPart, 30 * frequency.QuadPart / 1000 - frequency.QuadPart / 1000);
    // A null output pointer is refused with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ClockSeams, LocalTimeSourceIsWhatGetLocalTimeReturns)
{
    // A leap day with every field set, down to 999 ms, so a field lost on the way would change the
    // FILETIME compared below.
    const SYSTEMTIME fake = make_time(2004, 2, 29, 23, 59, 58, 999);
    set_local_time_source([&] { return fake; });
    SYSTEMTIME got{};
    GetLocalTime(&got);
    EXPECT_EQ(file_time_of(got), file_time_of(fake));
    EXPECT_EQ(got.wMilliseconds, 999);

    set_local_time_source({});
    GetLocalTime(&got);
    // The fake's year, 2004, would fail this check, so passing shows the real clock is read again.
    EXPECT_GE(got.wYear, 2024);
}

// The local time and UTC differ by the zone's offset, whatever the date,
// from the moment the zone is taken in.
TEST(Clock, LocalTimeFollowsTheTimeZone)
{
    // Both the value and whether TZ was set at all are kept, so the environment can be put back
    // exactly.
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    SYSTEMTIME local{}, utc{};
    setenv("TZ", "UTC0", 1);
    // tzset is called after each change so that the C library's zone state follows TZ.
    tzset();
    GetLocalTime(&local);  // the same second in the zone before
    setenv("TZ", "XYZ-3", 1);  // three hours east of UTC, no daylight saving
    tzset();
    GetSystemTime(&utc);
    GetLocalTime(&local);
    // TZ is restored before any check runs, so a failure cannot leave later tests in the fake
    // zone.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // Signed arithmetic, so a zone west of UTC would show as a negative difference instead of
    // wrapping.
    const long long difference = static_cast<long long>(file_time_of(local)) - static_cast<long long>(file_time_of(utc));
    const long long three_hours = 3LL * 3600 * 10'000'000;
    // The one-second tolerance covers a second boundary that can pass between the two calls.
    EXPECT_NEAR(static_cast<double>(difference), static_cast<double>(three_hours), 10'000'000.0);
}

TEST_F(ClockSeams, SetLocalTimeIsRefusedWithoutASetter)
{
    const SYSTEMTIME t = make_time(2021, 6, 1, 12);
    // The error is cleared first, so the check below sees only what this call sets.
    SetLastError(0);
    EXPECT_FALSE(SetLocalTime(&t));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));
}

TEST_F(ClockSeams, SetLocalTimeGoesThroughTheSetter)
{
    std::vector<ULONGLONG> asked;
    BOOL answer = TRUE;
    // The setter records each time it is asked for and answers with whatever answer holds at that
    // moment, so the same call can succeed and then fail.
    set_local_time_setter([&](const SYSTEMTIME& t) {
        asked.push_back(file_time_of(t));
        return answer;
    });
    const SYSTEMTIME t = make_time(2021, 6, 1, 12, 30, 15, 250);
    EXPECT_TRUE(SetLocalTime(&t));
    answer = FALSE;
    EXPECT_FALSE(SetLocalTime(&t));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], file_time_of(t));

    // Once the setter is cleared, the call is refused without asking the old one, as asked staying
    // at two shows.
    set_local_time_setter({});
    EXPECT_FALSE(SetLocalTime(&t));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));
    EXPECT_EQ(asked.size(), 2u);
}

// Every test program stands a file in for the machine's clock: the real
// setter writes the time there, and the clock does not move, though the
// tests run with the privilege to set it.
TEST_F(ClockSeams, TheTestsStandInTakesTheTimeAndTheClockStays)
{
    // The variable names the file that stands in for the machine's clock; the test support sets
    // it, and this test swaps it for each case.
    const char* variable = helm::kernel::clock_log_variable;
    const std::string inherited = std::getenv(variable) ? std::getenv(variable) : "";
    ASSERT_FALSE(inherited.empty()) << "the test support stands a file in for the clock";
    helm::test::TempDir dir;
    // Three seconds behind now: should the clock move, it moves little and
    // is put back at once.
    const time_t behind = time(nullptr) - 3;
    tm local{};
    // tm_year counts from 1900 and tm_mon from 0, which is why 1900 and 1 are added below.
    localtime_r(&behind, &local);
    const SYSTEMTIME t = make_time(static_cast<WORD>(local.tm_year + 1900), static_cast<WORD>(local.tm_mon + 1),
                                   static_cast<WORD>(local.tm_mday), static_cast<WORD>(local.tm_hour),
                                   static_cast<WORD>(local.tm_min), static_cast<WORD>(local.tm_sec), 250);
    // The line the setter should write: a zero-padded date and time with the fixed .250, then a
    // newline.
    char line[64];
    std::snprintf(line, sizeof line, "%04u-%02u-%02u %02u:%02u:%02u.250\n", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    const struct {
        std::string log;
        BOOL set;
    } cases[] = {{dir.file("clock.log"), TRUE}, {dir.file("no/such/folder/clock.log"), FALSE}};
    for (const auto& c : cases) {
        setenv(variable, c.log.c_str(), 1);
        // The watch is made just before the call, so moved_and_put_back covers that call alone.
        helm::test::ClockWatch watch;
        const BOOL set = helm::kernel::set_system_clock_from_local_time(t);
        const bool moved = watch.moved_and_put_back();
        // The inherited log is restored before the checks, so later cases and tests write where
        // the support expects.
        setenv(variable, inherited.c_str(), 1);
        EXPECT_FALSE(moved) << c.log;
        EXPECT_EQ(set, c.set) << c.log;
    }
    // Only the first case's file exists, and it holds exactly the one expected line.
    EXPECT_EQ(helm::test::read_file(dir.file("clock.log")), line);
}

// A time that is no date never reaches the setter, and has no FILETIME.
TEST_F(ClockSeams, InvalidTimesAreRefused)
{
    int calls = 0;
    // Counts calls to the setter; the zero checked at the end shows that every refusal happens
    // before the setter is asked.
    set_local_time_setter([&](const SYSTEMTIME&) {
        ++calls;
        return TRUE;
    });
    // Each entry breaks exactly one rule, so each rule is shown to be checked on its own.
    const SYSTEMTIME invalid[] = {
        make_time(2023, 2, 29),            // not a leap year
        make_time(1900, 2, 29),            // centuries are not, unless by 400
        make_time(2023, 13, 1),            // month
        make_time(2023, 0, 1),             // month
        make_time(2023, 4, 31),            // day
        make_time(2023, 1, 0),             // day
        make_time(2023, 1, 1, 24),         // hour
        make_time(2023, 1, 1, 0, 60),      // minute
        make_time(2023, 1, 1, 0, 0, 60),   // second
        make_time(2023, 1, 1, 0, 0, 0, 1000),
        make_time(1600, 12, 31),           // before FILETIME's epoch
    };
    for (const auto& t : invalid) {
        // SCOPED_TRACE attaches the offending time to any failure, since every entry runs the same
        // checks.
        SCOPED_TRACE(testing::Message() << t.wYear << "-" << t.wMonth << "-" << t.wDay << " " << t.wHour << ":"
                                        << t.wMinute << ":" << t.wSecond << "." << t.wMilliseconds);
        EXPECT_FALSE(SetLocalTime(&t));
        // Every kind of bad field gives the same error code.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        FILETIME ft{};
        EXPECT_FALSE(SystemTimeToFileTime(&t, &ft));
        // Refused before the system clock is touched.
        EXPECT_FALSE(helm::kernel::set_system_clock_from_local_time(t));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(calls, 0);
    // A null pointer is refused too.
    EXPECT_FALSE(SetLocalTime(nullptr));
}

// One row: a time, its FILETIME count, and the weekday FileTimeToSystemTime should fill in, where
// 0 is Sunday.
struct FileTimeCase {
    SYSTEMTIME time;
    ULONGLONG value;
    WORD day_of_week;
};

TEST(Clock, FileTimeConversionsBothWays)
{
    // The FILETIME epoch itself is 0 and a Monday; the other rows cover the day after a century's
    // February with no leap day, the Unix epoch, a leap day with milliseconds, and a moment just
    // past the end of signed 32-bit Unix time.
    const FileTimeCase cases[] = {
        {make_time(1601, 1, 1), 0, 1},
        {make_time(1900, 3, 1), 94405824000000000ull, 4},
        {make_time(1970, 1, 1), 116444736000000000ull, 4},
        {make_time(2000, 2, 29, 12, 34, 56, 789), 125963012967890000ull, 2},
        {make_time(2038, 1, 19, 3, 14, 8), 137919572480000000ull, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(file_time_of(c.time), c.value);
        // The low half comes first, then the high half, the reverse of what as_number joins.
        FILETIME ft{static_cast<DWORD>(c.value), static_cast<DWORD>(c.value >> 32)};
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.time.wYear);
        EXPECT_EQ(back.wMonth, c.time.wMonth);
        EXPECT_EQ(back.wDay, c.time.wDay);
        EXPECT_EQ(back.wHour, c.time.wHour);
        EXPECT_EQ(back.wMinute, c.time.wMinute);
        EXPECT_EQ(back.wSecond, c.time.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.time.wMilliseconds);
        // The weekday is checked only on the way back; make_time leaves it at zero on the way in.
        EXPECT_EQ(back.wDayOfWeek, c.day_of_week);
    }
    // A high half of 0x80000000 puts the count above the largest signed 64-bit value, and the
    // conversion refuses it.
    FILETIME too_large{0, 0x80000000u};
    SYSTEMTIME out{};
    EXPECT_FALSE(FileTimeToSystemTime(&too_large, &out));
    // 0x7FFFFFFF'FFFFFFFF, the largest count accepted, still converts and lands in the year 30828.
    FILETIME largest{0xFFFFFFFFu, 0x7FFFFFFFu};
    ASSERT_TRUE(FileTimeToSystemTime(&largest, &out));
    EXPECT_EQ(out.wYear, 30828);
}

}  // namespace
