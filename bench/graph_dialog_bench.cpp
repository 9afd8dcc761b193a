// The graph dialog as the main window feeds it: heading, pitch, roll and
// heave at 10 records a second each for 60 s of simulated time, headless,
// with the real attitude and heading gauge, every posted paint done after
// each record. CPU per redraw (the records whose sample made the gauge
// redraw, with its painting) and in total as a share of one core over the
// simulated minute.
//
//   graph_dialog_bench [seconds]

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "afxwin.h"
#include "bench_station.h"
#include "helm/dialogs/C_Q_DlgGraph.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/user/snapshot.h"

namespace {

double cpu_us()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds]\n", argv[0]);
        return 2;
    }
    BenchStation station({HELM_GAUGEBASE_FILE, HELM_ATTHEAD_GAUGE_FILE});
    if (!station.ok())
        return 1;
    AfxEnableControlContainer();
    CWinApp app("Helmsight");
    app.SetCurrentHandles();
    CWnd main;
    main.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), "Helmsight",
                  WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    {
        C_Q_DlgGraph graph(&main);
        graph.P_SetTypeRepeater(0);
        if (!graph.Create(IDD_GRAPH, &main) || !graph.gauge().m_hWnd) {
            std::fprintf(stderr, "the graph dialog has no gauge\n");
            return 1;
        }
        graph.MoveWindow(0, 0, 640, 480);
        graph.ShowWindow(SW_SHOW);
        helm::user::paint_pending(graph.m_hWnd);

        std::vector<double> redraws;
        double total = 0, newest = -1;
        const int records = seconds * 10;
        const std::uint32_t start = 123'456;
        for (int i = 0; i < records; ++i) {
            const double s = i * 0.1;
            const auto tick = static_cast<std::int32_t>(start + 100u * unsigned(i));
            const double before = cpu_us();
            graph.P_UpdateFtView(4, float(180 + 20 * std::sin(s / 5)), tick);
            graph.P_UpdateFtView(2, float(3 * std::cos(s)), tick);
            graph.P_UpdateFtView(1, float(5 * std::sin(s)), tick);
            graph.P_UpdateFtView(3, float(0.5 * std::sin(s / 2)), tick);
            helm::user::paint_pending(graph.m_hWnd);
            const double spent = cpu_us() - before;
            total += spent;
            double low = 0, high = 0;
            graph.gauge().F_GetTimeRange(&low, &high);
            if (high != newest) {
                newest = high;
                redraws.push_back(spent);
            }
        }
        std::sort(redraws.begin(), redraws.end());
        double sum = 0;
        for (double r : redraws)
            sum += r;
        const size_t n = redraws.size();
        std::printf("graph dialog (640 x 480), 4 curves at 10 samples/s for %d s simulated: %zu redraws, "
                    "CPU per redraw mean %.2f ms, p50 %.2f ms, max %.2f ms; total %.1f ms = %.3f %% of one core\n",
                    seconds, n, n ? sum / n / 1000 : 0, n ? redraws[n / 2] / 1000 : 0, n ? redraws.back() / 1000 : 0,
                    total / 1000, total / 1000 / (seconds * 1000.0) * 100);
        graph.DestroyWindow();
    }
    main.DestroyWindow();
    return 0;
}
