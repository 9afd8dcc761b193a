// The 3D compass as the operator sees it: the compass-rose dialog docked in
// its parent at the main window's rose place (252 x 144 dialog units), fed
// an attitude 10 times a second as the main window feeds it (heading, roll
// and pitch handed to the dialog), headless on the software rasteriser, the
// program's message loop running between updates. Per frame: the time from
// the newest update it shows to the frame painted in the window; and the
// share of one core the whole run took.
//
//   compass3d_bench [seconds]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "afxwin.h"
#include "bench_station.h"
#include "helm/dialogs/C_Q_DlgCompassRose.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/user/snapshot.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10.0;
    BenchStation station({HELM_COMPASS3D_FILE});
    if (!station.ok())
        return 1;
    AfxEnableControlContainer();
    CWnd main;
    main.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), "Helmsight",
                  WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480, nullptr, nullptr);
    C_Q_DlgCompassRose rose(&main);
    if (!rose.Create(IDD_COMPASS_ROSE, &main) || !rose.GetDlgItem(IDC_COMPASS3D)) {
        std::fprintf(stderr, "compass3d_bench: the compass rose cannot hold its compass\n");
        return 1;
    }
    CRect place(150, 30, 150 + 252, 30 + 144);
    rose.MapDialogRect(&place);
    rose.MoveWindow(&place);
    rose.ShowWindow(SW_SHOW);
    // The first frame compiles the display lists, as the dialog's opening does.
    helm::user::paint_pending(main.m_hWnd);

    // The program's loop between updates: the compass paces its frames with
    // a timer of its own, so frames come from the messages dispatched here.
    // A frame's delay is from the newest update it shows to its end.
    const HWND view = ::GetDlgItem(rose.GetDlgItem(IDC_COMPASS3D)->m_hWnd, 0xE900);
    std::vector<double> ms;
    const int updates = static_cast<int>(seconds * 10);
    ms.reserve(static_cast<size_t>(updates));
    Clock::time_point updated{};
    bool shown = true;
    auto run_loop_until = [&](Clock::time_point end) {
        for (;;) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                const bool frame = msg.message == WM_PAINT && msg.hwnd == view;
                DispatchMessage(&msg);
                if (frame && !shown) {
                    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - updated).count());
                    shown = true;
                }
            }
            const auto now = Clock::now();
            if (now >= end)
                return;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::max<long long>(left, 1)), QS_ALLINPUT);
        }
    };
    const double cpu_start = cpu_seconds();
    const auto start = Clock::now();
    for (int i = 1; i <= updates; ++i) {
        run_loop_until(start + std::chrono::milliseconds(100 * i));
        updated = Clock::now();
        shown = false;
        rose.P_SetHeading(static_cast<float>(std::fmod(i * 3.7, 360.0)));
        rose.P_SetRoll(static_cast<float>(8 * std::sin(i * 0.3)));
        rose.P_SetPitch(static_cast<float>(4 * std::cos(i * 0.2)));
    }
    run_loop_until(Clock::now() + std::chrono::milliseconds(200));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpu_seconds() - cpu_start;
    const helm::bench::Spread spread = helm::bench::spread_of(ms);
    std::printf("compass rose %d x %d, %d attitude updates at 10 a second, %zu frames; update to painted frame: mean "
                "%.2f ms, p50 %.2f, p99 %.2f, max %.2f; %.1f %% of one core\n",
                place.Width(), place.Height(), updates, ms.size(), spread.mean, spread.p50, spread.p99, spread.max,
                100 * cpu / wall);
    rose.DestroyWindow();
    main.DestroyWindow();
    return 0;
}
