// The 3D view: frames per second of a lit scene of 20,000 triangles at
// 640 x 480, and the time of one attitude change redrawn, each measured as
// the frame reaching the window's picture (render, read back, copy), on
// the software rasteriser, headless.
//
//   scene3d_bench [frames]

#include <afxwin.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "helm/user/snapshot.h"
#include "helm/scene3d/Scene3d.h"
#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time in milliseconds since start, on the steady clock so that clock adjustments during a
// run cannot bend a sample.
double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    // A count below 10, or an argument atoi reads as 0, becomes 10, so the percentiles always have
    // at least ten samples to sort.
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Scene3dBench";
    RegisterClass(&wc);
    // The popup is the view's parent; WS_CLIPCHILDREN keeps the parent from painting over the
    // child's 640 x 480 area.
    HWND top = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480,
                              nullptr, nullptr, nullptr, nullptr);
    CVarnek3dView view;
    view.SetSceneOption("", 1, nullptr, true);
    // Without the view there is nothing to time, so the run ends here with exit code 1.
    if (!view.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, top, nullptr)) {
        std::fprintf(stderr, "scene3d_bench: no view\n");
        return 1;
    }
    // A wavy grid of 101 x 101 points: 100 x 100 cells, two triangles each.
    const long n = 101;
    // Row-major storage: point (i, j) sits at index i * n + j, 10,201 points in all.
    std::vector<tag_S_PointGeo> points(n * n);
    for (long i = 0; i < n; ++i)
        for (long j = 0; j < n; ++j) {
            tag_S_PointGeo& p = points[i * n + j];
            // i and j run from 0 to 100, so x and y both span -200 to 200 in steps of 4.
            p.x = (i - 50) * 4.0;
            p.y = (j - 50) * 4.0;
            // The product of a sine and a cosine stays within -1 to 1, so depth stays within -12
            // to 12; the whole row i = 0 lies flat at 0.
            p.depth = 12 * std::sin(i * 0.2) * std::cos(j * 0.15);
            p.valid = true;
        }
    tag_S_DefModel model{};
    model.kind = 0;
    model.nx = model.ny = n;
    tag_S_DefLut depth{};
    // Entry 0 is RGB(255, 128, 0) and entry 255 is RGB(0, 128, 255), a fade from red to blue
    // across the table.
    for (int i = 0; i < 256; ++i)
        depth.colours[i] = RGB(255 - i, 128, i);
    // The bounds 12 and -12 are the grid's depth extremes, and range is second minus first: -12 -
    // 12 = -24.
    depth.first = 12;
    depth.second = -12;
    depth.range = -24;
    depth.clamp = TRUE;
    depth.alpha = 1;
    view.AddSceneItem(nullptr, points.data(), &model, 1, &depth, nullptr, false, true, true, true, true, nullptr,
                      false, nullptr);
    view.ShadeSet(true);
    view.LightSet(true);
    // Paints once before any timing starts, so the first measured frame does not carry that setup.
    helm::user::paint_pending(top);  // lists compiled

    // FALSE skips erasing the background, and UpdateWindow delivers WM_PAINT at once rather than
    // through the queue, so the timed span ends only when the redraw is done.
    const auto frame = [&] {
        view.InvalidateRect(nullptr, FALSE);
        view.UpdateWindow();
    };
    std::vector<double> still, turned;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        frame();
        still.push_back(ms_since(start));
    }
    tag_S_Attitude attitude{};
    for (int i = 0; i < frames; ++i) {
        // The attitude is read back every turn, so modelRotY keeps growing by 1.5 per frame, while
        // modelRotX swings between 10 and 30 about once every 63 frames; only AttitudeSet and the
        // redraw fall inside the timing.
        view.AttitudeGet(&attitude);
        attitude.modelRotY += 1.5f;
        attitude.modelRotX = 20 + 10 * std::sin(i * 0.1f);
        const auto start = Clock::now();
        view.AttitudeSet(&attitude);
        frame();
        turned.push_back(ms_since(start));
    }
    const helm::bench::Spread s = helm::bench::spread_of(still), t = helm::bench::spread_of(turned);
    const helm::gl::Renderer& r = helm::gl::renderer();
    std::printf("renderer: %s (EGL %s, driver %s)\n", r.renderer, r.platform, r.driver);
    // Frames per second are 1000 over the mean milliseconds: a mean of 4 ms prints 250 frames/s.
    std::printf("20000 lit triangles at 640 x 480, %d frames: %.1f frames/s (mean %.2f ms, p50 %.2f, p99 %.2f)\n",
                frames, 1000.0 / s.mean, s.mean, s.p50, s.p99);
    std::printf("one attitude change redrawn: mean %.2f ms, p50 %.2f, p99 %.2f\n", t.mean, t.p50, t.p99);
    // The child view goes before its parent window.
    view.DestroyWindow();
    DestroyWindow(top);
    return 0;
}
