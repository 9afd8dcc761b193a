/*
 * Detects a setting of the real-time clock by checking whether its distance from the monotonic
 * clock has changed since construction; when the change passes a tolerance, the clock is set back
 * to restore the first distance.
 */
#include "helm/test/clock_watch.h"

#include <time.h>

#include <cstdlib>

namespace helm::test {

namespace {

long long ns_of(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; }

long long realtime_offset_ns(timespec* monotonic_now)
{
    timespec real{}, mono{};
    clock_gettime(CLOCK_REALTIME, &real);
    clock_gettime(CLOCK_MONOTONIC, &mono);
    if (monotonic_now)
        *monotonic_now = mono;
    // Only a setting of the real-time clock changes this difference.
    return ns_of(real) - ns_of(mono);
}

}  // namespace

ClockWatch::ClockWatch() : m_offset_ns(realtime_offset_ns(nullptr)) {}

bool ClockWatch::moved_and_put_back(long long tolerance_ms)
{
    timespec mono{};
    const long long offset = realtime_offset_ns(&mono);
    // With the default 1000 ms, a drift of up to 1'000'000'000 ns counts as unmoved.
    if (std::llabs(offset - m_offset_ns) <= tolerance_ms * 1'000'000LL)
        return false;
    // This is the present monotonic time plus the offset from construction, i.e. where the clock
    // would be had nobody set it.
    const long long wanted = ns_of(mono) + m_offset_ns;
    timespec back{};
    back.tv_sec = static_cast<time_t>(wanted / 1'000'000'000LL);
    back.tv_nsec = static_cast<long>(wanted % 1'000'000'000LL);
    clock_settime(CLOCK_REALTIME, &back);
    return true;
}

}  // namespace helm::test
