// Gaugebase: one plot of 600 samples in a 400 x 150 window, as a gauge
// hosts it, headless. "redraw" is a change of data (F_SetData) and the
// paint that follows: layout, points, axes, curve into the cached bitmap
// and the copy to the window. "cached" is a paint with nothing changed:
// the bitmap copied again. Mean, p50 and p99 over the repaints.
//
//   gaugebase_bench [repaints]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>

#include "helm/gaugebase/FtCtrlInterfaces.h"
#include "bench_station.h"
#include "helm/com/creation.h"
#include "helm/user/snapshot.h"
#include "spread.h"

namespace {

template <class F>
helm::bench::Spread measure(int repaints, F&& paint)
{
    std::vector<double> times;
    times.reserve(static_cast<size_t>(repaints));
    for (int i = 0; i < repaints; ++i) {
        const auto start = std::chrono::steady_clock::now();
        paint(i);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    return helm::bench::spread_of(std::move(times));
}

}  // namespace

int main(int argc, char** argv)
{
    const int repaints = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (repaints <= 0) {
        std::fprintf(stderr, "usage: %s [repaints]\n", argv[0]);
        return 2;
    }
    BenchStation station({HELM_GAUGEBASE_FILE});
    if (!station.ok())
        return 1;

    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "GaugebaseBenchHost";
    RegisterClass(&wc);
    HWND host = CreateWindowEx(0, wc.lpszClassName, "Plot", WS_POPUP | WS_VISIBLE, 0, 0, 400, 150, nullptr, nullptr,
                               nullptr, nullptr);
    IFtCtrl* plot = nullptr;
    HWND window = nullptr;
    if (FAILED(helm::com::create_control_window(CLSID_FtCtrl, host, RECT{0, 0, 400, 150}, 1, WS_VISIBLE, 0,
                                                IFtCtrl::iid, reinterpret_cast<void**>(&plot), &window))) {
        std::fprintf(stderr, "%s: no plot\n", argv[0]);
        return 1;
    }

    // A gauge's roll plot: grid lines on both axes, labels, captions, title.
    helm::com::Bstr roll{std::string_view("Roll")}, degrees{std::string_view("(\xB0)")},
        time{std::string_view("Timetag")}, seconds{std::string_view("(s)")};
    plot->F_Init(0, 0);
    plot->put_TimeAxisTicksOn(VARIANT_TRUE);
    plot->put_ValueAxisTicksOn(VARIANT_TRUE);
    plot->put_Border(VARIANT_TRUE);
    plot->put_TitleOn(VARIANT_TRUE);
    plot->put_Title(roll.get());
    plot->put_ValueCaption(roll.get());
    plot->put_ValueUnit(degrees.get());
    plot->put_TimeCaption(time.get());
    plot->put_TimeUnit(seconds.get());
    plot->put_TimeLabelOn(VARIANT_TRUE);
    plot->put_ValueLabelOn(VARIANT_TRUE);
    plot->F_SetTimeSel(0, 60);
    plot->F_SetTimeTicks(10);
    plot->F_SetValueSel(-10, 10);
    plot->F_SetValueTicks(5);
    std::vector<double> times(600), values(600);
    for (int i = 0; i < 600; ++i) {
        times[i] = i * 0.1;
        values[i] = 7 * std::sin(times[i] / 3);
    }
    plot->F_SetData(600, times.data(), values.data());
    helm::user::paint_pending(host);  // the first paint makes the surface, the bitmap and the fonts

    const helm::bench::Spread redraw = measure(repaints, [&](int i) {
        for (int k = 0; k < 600; ++k)
            values[k] = 7 * std::sin((times[k] + i * 0.1) / 3);
        plot->F_SetData(600, times.data(), values.data());
        UpdateWindow(window);
    });
    const helm::bench::Spread cached = measure(repaints, [&](int) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    });
    std::printf("plot of 600 samples, 400 x 150: redraw from its data mean %.0f us, p50 %.0f us, p99 %.0f us\n",
                redraw.mean, redraw.p50, redraw.p99);
    std::printf("plot of 600 samples, 400 x 150: cached bitmap shown again mean %.0f us, p50 %.0f us, p99 %.0f us\n",
                cached.mean, cached.p50, cached.p99);
    std::printf("over %d repaints each\n", repaints);

    DestroyWindow(host);
    plot->Release();
    return 0;
}
