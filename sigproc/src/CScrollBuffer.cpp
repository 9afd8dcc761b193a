/*
 * Keeps the newest samples of a timed signal, each a value and its time, in a fixed ring that Init
 * sizes and add fills, overwriting the oldest once the ring is full. Readers address samples by a
 * logical index, 0 the oldest and GetNbPoint()-1 the newest, which slot_of maps to a ring slot.
 * Times are stored as given and multiplied by the value ratio only on the way out, so
 * SetValueRatio changes every later result without touching stored data. The copy methods read the
 * ring from the newest sample backwards and write their results oldest first; GetSynchroValue
 * expects stored times to rise from oldest to newest.
 */
#include "helm/sigproc/CScrollBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>

#include "helm/sigproc/SignalToolbox.h"

void CScrollBuffer::release()
{
    m_pValues.reset();
    m_pTimes.reset();
    // -1 so that the first add lands on slot 0, which slot_of relies on while the ring is not
    // full.
    m_lWriteIndex = -1;
    m_lCount = 0;
    m_lCapacity = 0;
}

int CScrollBuffer::Init(long n, double ratio, bool angular)
{
    if (n <= 0)
        return -1;
    // Any previous ring is dropped first, so a later failure leaves the object empty rather than
    // holding its old contents.
    release();
    // The bound keeps the request within what an allocator is asked to
    // consider at all; a request it refuses leaves the ring uninitialised.
    if (static_cast<unsigned long>(n) > PTRDIFF_MAX / sizeof(double))
        return -1;
    // The () zero-fills the array, so a slot never written holds 0.
    m_pValues.reset(new (std::nothrow) double[static_cast<size_t>(n)]());
    m_pTimes.reset(new (std::nothrow) double[static_cast<size_t>(n)]());
    // Either allocation may have failed; both are then freed, so the two arrays exist together or
    // not at all.
    if (!initialised()) {
        release();
        return -1;
    }
    m_dValueRatio = ratio;
    m_lCapacity = n;
    m_bAngular = angular;
    m_lWriteIndex = -1;
    m_lCount = 0;
    return 0;
}

void CScrollBuffer::SetValueRatio(double ratio)
{
    m_dValueRatio = ratio;
}

// Clears the samples but keeps the capacity, ratio and angular flag; on an uninitialised ring it
// does nothing and still returns 0.
int CScrollBuffer::RAZ()
{
    if (initialised()) {
        std::memset(m_pValues.get(), 0, static_cast<size_t>(m_lCapacity) * sizeof(double));
        std::memset(m_pTimes.get(), 0, static_cast<size_t>(m_lCapacity) * sizeof(double));
        m_lWriteIndex = -1;
        m_lCount = 0;
    }
    return 0;
}

long CScrollBuffer::GetSize() const
{
    return initialised() ? m_lCapacity : 0;
}

long CScrollBuffer::GetNbPoint() const
{
    return initialised() ? m_lCount : 0;
}

int CScrollBuffer::add(double value, double time)
{
    if (!initialised())
        return -1;
    // Wraps from the last slot back to 0; the slot just written always holds the newest sample.
    m_lWriteIndex = (m_lWriteIndex + 1 >= m_lCapacity) ? 0 : m_lWriteIndex + 1;
    m_pValues[m_lWriteIndex] = value;
    m_pTimes[m_lWriteIndex] = time;
    // Once full, the count stays at the capacity and each add overwrites the oldest sample.
    if (m_lCount < m_lCapacity)
        ++m_lCount;
    return 0;
}

// Until the ring is full, samples sit in slots 0 .. count-1 in order, and an index past the newest
// reads the newest. Once full, the oldest sits just after the write index: with capacity 4 after
// six adds the write index is 1, so index 0 maps to slot 2 and index 3 to slot 5 - 4 = 1, the
// newest. index must lie in 0 .. capacity-1.
long CScrollBuffer::slot_of(long index) const
{
    if (m_lCount < m_lCapacity)
        return std::min(index, m_lCount - 1);
    long slot = m_lWriteIndex + 1 + index;
    return slot >= m_lCapacity ? slot - m_lCapacity : slot;
}

int CScrollBuffer::GetTime_Value(long index, double* time, double* value) const
{
    // Outputs are zeroed before the checks, so GetTime, GetValue and the getters built on them
    // yield 0 for a bad index or an empty ring.
    if (time)
        *time = 0;
    if (value)
        *value = 0;
    // An index between GetNbPoint() and the capacity passes this test and reads the newest sample
    // through slot_of's clamp.
    if (!time || !value || !initialised() || m_lCount == 0 || index < 0 || index > m_lCapacity - 1)
        return -1;
    long slot = slot_of(index);
    *time = m_pTimes[slot];
    *value = m_pValues[slot];
    return 0;
}

double CScrollBuffer::GetTime(long index) const
{
    double time = 0, value = 0;
    GetTime_Value(index, &time, &value);
    return time;
}

double CScrollBuffer::GetValue(long index) const
{
    double time = 0, value = 0;
    GetTime_Value(index, &time, &value);
    return value;
}

double CScrollBuffer::GetFirstTime() const
{
    return GetTime(0);
}

double CScrollBuffer::GetLastTime() const
{
    // With no sample the index is -1, which GetTime_Value rejects, giving 0.
    return GetTime(GetNbPoint() - 1);
}

double CScrollBuffer::GetLastValue() const
{
    return GetValue(GetNbPoint() - 1);
}

int CScrollBuffer::CpyLastValue_Sample(long n, double* values, double* times, long capacityOut, double* minValue,
                                       double* maxValue, double* minTime, double* maxTime) const
{
    if (!initialised() || n <= 0 || !values || capacityOut <= 0 || !minValue || !maxValue)
        return -1;
    // An empty ring succeeds with every output left as it was.
    if (m_lCount == 0)
        return 0;
    // At most as many samples as asked for, stored and fitting the output; the number copied is
    // not reported.
    n = std::min({n, m_lCount, capacityOut});

    long newest = slot_of(m_lCount - 1);
    double vMin = m_pValues[newest], vMax = vMin;
    double tMin = m_pTimes[newest], tMax = tMin;
    // i counts back from the newest and fills values from the end, so values[0] holds the oldest
    // sample copied.
    for (long i = 0; i < n; ++i) {
        long slot = slot_of(m_lCount - 1 - i);
        double value = m_pValues[slot], time = m_pTimes[slot];
        values[n - 1 - i] = value;
        if (times)
            times[n - 1 - i] = time * m_dValueRatio;
        vMin = std::min(vMin, value);
        vMax = std::max(vMax, value);
        tMin = std::min(tMin, time);
        tMax = std::max(tMax, time);
    }
    *minValue = vMin;
    *maxValue = vMax;
    // The time extremes are written only when both pointers are given; they are found on raw times
    // and then scaled.
    if (minTime && maxTime) {
        *minTime = tMin * m_dValueRatio;
        *maxTime = tMax * m_dValueRatio;
    }
    return 0;
}

int CScrollBuffer::CpyLastValue_Time(double window, double* values, double* times, long capacityOut, long* countOut,
                                     double* minValue, double* maxValue, double* minTime, double* maxTime,
                                     double* meanValue) const
{
    for (double* out : {minValue, maxValue, minTime, maxTime, meanValue})
        if (out)
            *out = 0;
    if (!initialised() || !countOut || !values || !times || capacityOut <= 0 || !minValue || !maxValue ||
        !minTime || !maxTime || !meanValue)
        return -1;
    // Written as a negation so that a NaN window is refused too.
    if (!(window > 0))
        return -1;
    if (m_lCount == 0) {
        *countOut = 0;
        return 0;
    }

    long newest = slot_of(m_lCount - 1);
    double newestTime = m_pTimes[newest];
    // k counts the samples kept, starting with the newest; a window of 10 or less keeps only that
    // one.
    long k = 1;
    if (window > 10) {
        // The run takes the sample k places back while it is still younger
        // than the window (less the 10-unit margin) and stops on the first
        // one that is not, which is kept.
        double t = 0;
        // The window is compared with raw, unscaled times. With times 115 .. 120 and a window of
        // 15, ages 1 to 4 give 11 to 14 and go on, age 5 gives 15 and stops, so k is 6 and all six
        // samples are kept.
        do {
            if (k > m_lCount - 1)
                break;
            t = m_pTimes[slot_of(m_lCount - 1 - k)];
            // A time of 0 or below ends the run, and that sample is left out.
            if (t <= 0)
                break;
            ++k;
        } while (newestTime - t + 10 < window);
    }
    // k, the stored count and capacityOut are each at least 1 here, so the mean below never
    // divides by zero.
    long count = std::min({k, m_lCount, capacityOut});

    double vMin = m_pValues[newest], vMax = vMin;
    double tMin = newestTime, tMax = tMin;
    double sum = 0;
    for (long i = 0; i < count; ++i) {
        long slot = slot_of(m_lCount - 1 - i);
        double value = m_pValues[slot], time = m_pTimes[slot];
        values[count - 1 - i] = value;
        times[count - 1 - i] = time * m_dValueRatio;
        sum += value;
        vMin = std::min(vMin, value);
        vMax = std::max(vMax, value);
        tMin = std::min(tMin, time);
        tMax = std::max(tMax, time);
    }
    *countOut = count;
    *minValue = vMin;
    *maxValue = vMax;
    *minTime = tMin * m_dValueRatio;
    *maxTime = tMax * m_dValueRatio;
    *meanValue = sum / static_cast<double>(count);
    return 0;
}

int CScrollBuffer::CpyEndToBuffer(double* buffer, long bufferLength, long position, long n) const
{
    // n must be shorter than the buffer, and position may equal the buffer's length.
    if (!initialised() || !buffer || bufferLength <= 0 || n <= 0 || n >= bufferLength || position < 0 ||
        position > bufferLength)
        return -1;
    // Scrolling: when the n values would run past the end, the buffer's contents move left by the
    // excess and the values go at its tail. With length 10, position 8 and n 4, the shift is 2,
    // elements 2 .. 9 move to 0 .. 7, and the values fill 6 .. 9.
    if (position + n - 1 > bufferLength - 1) {
        long shift = position + n - bufferLength;
        std::memmove(buffer, buffer + shift, static_cast<size_t>(bufferLength - shift) * sizeof(double));
        position = bufferLength - n;
    }
    for (long i = 0; i < n; ++i) {
        // The newest value goes last, at position+n-1; slots older than the stored samples get 0.
        double value = i < m_lCount ? m_pValues[slot_of(m_lCount - 1 - i)] : 0.0;
        long at = std::clamp(position + n - 1 - i, 0L, bufferLength - 1);
        buffer[at] = value;
    }
    return 0;
}

int CScrollBuffer::GetSynchroValue(const double* atTimes, long n, double* values, double* minValue,
                                   double* maxValue) const
{
    if (minValue)
        *minValue = 0;
    if (maxValue)
        *maxValue = 0;
    if (!atTimes || !values || n <= 0 || !minValue || !maxValue)
        return -1;
    // An uninitialised or empty ring succeeds with values untouched and both extremes at 0.
    if (!initialised() || m_lCount == 0)
        return 0;

    // Requested times are in scaled units, so stored times are scaled before every comparison.
    auto scaledTime = [this](long index) { return m_pTimes[slot_of(index)] * m_dValueRatio; };
    auto value = [this](long index) { return m_pValues[slot_of(index)]; };
    const long newest = m_lCount - 1;
    const double firstTime = scaledTime(0), lastTime = scaledTime(newest);

    // Walking from the last request down lets values[n-1] seed the extremes.
    for (long k = n - 1; k >= 0; --k) {
        double t = atTimes[k];
        double result;
        // Times outside the stored span take the nearer end's value instead of extrapolating.
        if (t < firstTime) {
            result = value(0);
        } else if (t > lastTime) {
            result = value(newest);
        } else if (newest == 0) {
            // A single sample: there is no pair to interpolate between.
            result = value(0);
        } else {
            // Scans back from the newest sample for the latest one at or before t, so each request
            // may cost one pass over the ring.
            long d = newest;
            while (d >= 0 && !(scaledTime(d) <= t))
                --d;
            // A time no sample precedes (NaN, or times stored out of order)
            // takes the first pair rather than reading before the ring.
            if (d < 0)
                d = 0;
            // t equal to the newest time finds the newest sample, which has no successor, so the
            // last pair is used instead.
            if (d == newest)
                d = newest - 1;
            result = F_InterpolData(value(d), value(d + 1), scaledTime(d), scaledTime(d + 1), t, m_bAngular);
        }
        values[k] = result;
        if (k == n - 1) {
            *minValue = result;
            *maxValue = result;
        } else {
            *minValue = std::min(*minValue, result);
            *maxValue = std::max(*maxValue, result);
        }
    }
    return 0;
}
