// The compass rose as the rose dialog feeds it: a heading given, then the
// 300 x 300 rose repainted, headless, as at every heading of a sensor that
// sends ten a second. Mean, p50 and p99 of one paint, and the share of one
// core that ten paints a second take.
//
//   rose_bench [paints]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "afxwin.h"
#include "helm/user/snapshot.h"
#include "helm/roseplot/C_Q_RoseIMOCtrl.h"
#include "spread.h"

int main(int argc, char** argv)
{
    const int paints = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (paints <= 0) {
        std::fprintf(stderr, "usage: %s [paints]\n", argv[0]);
        return 2;
    }
    setenv("HELM_HEADLESS", "1", 1);
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 320, nullptr, nullptr);
    HWND stat = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 300, host.m_hWnd, nullptr, nullptr,
                               nullptr);
    C_Q_RoseIMOCtrl rose;
    rose.SubclassWindow(stat);
    helm::user::paint_pending(host.m_hWnd);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(paints));
    timespec cpu_start{}, cpu_end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_start);
    for (int i = 0; i < paints; ++i) {
        // A ship turning slowly: a new whole degree now and then, the ring
        // turning at every heading.
        const float heading = static_cast<float>((i * 0.37) - 360.0 * static_cast<int>(i * 0.37 / 360.0));
        const auto start = std::chrono::steady_clock::now();
        rose.P_SetAngle(heading);
        helm::user::paint_pending(host.m_hWnd);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_end);
    const double cpu_us =
        ((cpu_end.tv_sec - cpu_start.tv_sec) * 1e9 + double(cpu_end.tv_nsec - cpu_start.tv_nsec)) / 1e3 / paints;
    rose.DestroyWindow();
    host.DestroyWindow();
    const helm::bench::Spread spread = helm::bench::spread_of(times);
    std::printf("rose 300 x 300, one heading and one paint: mean %.0f us, p50 %.0f us, p99 %.0f us over %d paints "
                "(CPU %.0f us a paint); 10 headings a second take %.2f %% of a core\n",
                spread.mean, spread.p50, spread.p99, paints, cpu_us, cpu_us * 10 / 1e6 * 100);
    return 0;
}
