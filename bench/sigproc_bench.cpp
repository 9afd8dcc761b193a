// Sigproc figures: what a plot pays per sample and per redraw.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "helm/sigproc/CScrollBuffer.h"
#include "helm/sigproc/Graduation.h"

namespace {

// Each iteration adds one sample to a buffer of 1024 or 65536; t rises by one per add, so each
// sample carries a new, later time.
void RingAdd(benchmark::State& state)
{
    CScrollBuffer ring;
    ring.Init(state.range(0), 0.001, false);
    double t = 0;
    for (auto _ : state) {
        ring.add(t * 0.5, t);
        t += 1;
    }
    // Reading a value after the loop keeps the compiler from discarding the adds.
    benchmark::DoNotOptimize(ring.GetLastValue());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RingAdd)->Arg(1024)->Arg(65536);

// The graph dialog's redraw: the samples of the last window, oldest first.
void RingCopyLastWindow(benchmark::State& state)
{
    const long capacity = state.range(0);
    CScrollBuffer ring;
    ring.Init(capacity, 0.001, false);
    // Adds one and a half times the capacity, 1536 samples into 1024, with values cycling 0 to 96
    // and times 100 apart, so a 60000 window spans about 600 samples.
    for (long i = 0; i < capacity * 3 / 2; ++i)
        ring.add(static_cast<double>(i % 97), 1000.0 + 100.0 * static_cast<double>(i));  // 10 samples a second in ms
    std::vector<double> values(static_cast<size_t>(capacity)), times(static_cast<size_t>(capacity));
    long count = 0;
    double lo, hi, tlo, thi, mean;
    for (auto _ : state) {
        ring.CpyLastValue_Time(60000, values.data(), times.data(), capacity, &count, &lo, &hi, &tlo, &thi, &mean);
        benchmark::DoNotOptimize(values.data());
    }
    // The item count is taken from the final call's count, scaled by the number of iterations.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(RingCopyLastWindow)->Arg(1024)->Arg(65536);

void GraduationStep(benchmark::State& state)
{
    double step = 0, max = 1;
    int spacing = 0;
    for (auto _ : state) {
        F_DllGetGraduationVal(0, max, 800, 0, &step, &spacing);
        benchmark::DoNotOptimize(step);
        // max grows by a factor of 1.37 and returns to 1 once it passes 1e6, so the calls cycle
        // through 45 scales, 1.37 to the powers 0 to 44.
        max = max > 1e6 ? 1 : max * 1.37;
    }
}
BENCHMARK(GraduationStep);

void GraduationTicks(benchmark::State& state)
{
    int* pixels = nullptr;
    double* values = nullptr;
    int count = 0;
    for (auto _ : state) {
        F_DllGetGraduationBuff(0, 3600, 1600, 0, &pixels, &values, &count);
        benchmark::DoNotOptimize(values);
    }
    // Reports the tick count from the last call.
    state.counters["ticks"] = count;
    std::free(pixels);
    std::free(values);
}
BENCHMARK(GraduationTicks);

}  // namespace

BENCHMARK_MAIN();
