// Searching a monotonic table: hunt outward from a guess, then bisect.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "helm/sigproc/SignalToolbox.h"

namespace {

// With key(0) < v < key(n-1) in the table's direction (ascending when
// key(n-1) >= key(0)), the lower index j of the pair enclosing v, hunting
// from guess j with steps 1, 2, 4 ... and then bisecting.
template <class Key, class V>
int hunt(Key key, int n, V v, int j, bool ascending)
{
    // atOrAbove(i) says v lies at or beyond key(i) in the table's direction. Hunting and bisection
    // keep it true at lo and false at hi, and the caller's strict range guarantees this at 0 and n
    // - 1.
    auto atOrAbove = [&](int64_t i) { return (v >= key(i)) == ascending; };
    // A guess outside [0, n - 1] restarts at 0.
    int64_t lo = (j < 0 || j > n - 1) ? 0 : j;
    int64_t hi;
    int64_t step = 1;
    if (atOrAbove(lo)) {
        hi = lo + step;
        while (hi <= n - 1 && atOrAbove(hi)) {
            lo = hi;
            step *= 2;
            hi = lo + step;
        }
        if (hi > n - 1)
            hi = n - 1;
    } else {
        hi = lo;
        lo = hi - step;
        while (lo >= 0 && !atOrAbove(lo)) {
            hi = lo;
            step *= 2;
            lo = hi - step;
        }
        if (lo < 0)
            lo = 0;
    }
    // Example with keys 0..8, v = 5.5 and guess 0: the hunt moves lo to 1, then 3, and stops with
    // hi = 7. Bisection then tests 5 and 6 and returns 5.
    while (hi - lo > 1) {
        int64_t mid = (lo + hi) / 2;
        if (atOrAbove(mid))
            lo = mid;
        else
            hi = mid;
    }
    return static_cast<int>(lo);
}

template <class T>
int locate(const T* table, int n, T v, int* j)
{
    if (!table || n < 1 || !j)
        return -1;
    // Direction comes only from the two ends.
    const bool ascending = table[n - 1] >= table[0];
    const bool beforeFirst = ascending ? v < table[0] : v > table[0];
    const bool pastLast = ascending ? v > table[n - 1] : v < table[n - 1];
    if (beforeFirst || pastLast) {
        *j = 0;
        return beforeFirst ? -2 : -3;
    }
    // Exact matches at either end return here, because hunt needs v strictly inside.
    if (v == table[0]) {
        *j = 0;
        return 0;
    }
    if (v == table[n - 1]) {
        *j = n - 1;
        return 0;
    }
    *j = hunt([table](int64_t i) { return table[i]; }, n, v, *j, ascending);
    return 0;
}

}  // namespace

extern "C" {

int DllLocateValue(const unsigned* table, int n, unsigned v, int* j)
{
    return locate(table, n, v, j);
}

int DllLocateValueDble(const double* table, int n, double v, int* j)
{
    // NaN fails every comparison and would slip past the range checks into hunt.
    if (std::isnan(v))
        return -1;
    return locate(table, n, v, j);
}

int DllLocateValueDsiSegment(const void* const* records, int n, double v, int* j)
{
    if (!records || n < 1 || !j || std::isnan(v))
        return -1;
    // hunt may read any record, so all of them are checked before searching.
    for (int i = 0; i < n; ++i)
        if (!records[i])
            return -1;
    auto key = [records](int64_t i) {
        uint32_t k;
        // The key is the unsigned 32-bit value at byte offset 8 of each record, copied out so the
        // read needs no alignment.
        std::memcpy(&k, static_cast<const unsigned char*>(records[i]) + 2 * sizeof(uint32_t), sizeof k);
        return static_cast<double>(k);
    };
    const bool ascending = key(n - 1) >= key(0);
    const bool atOrBeforeFirst = ascending ? v <= key(0) : v >= key(0);
    const bool atOrPastLast = ascending ? v >= key(n - 1) : v <= key(n - 1);
    // Unlike locate, a value at or past either end clamps to that end and returns 0.
    if (atOrBeforeFirst) {
        *j = 0;
        return 0;
    }
    if (atOrPastLast) {
        *j = n - 1;
        return 0;
    }
    *j = hunt(key, n, v, *j, ascending);
    return 0;
}
}
