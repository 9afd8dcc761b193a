#include "wrap_runs.h"

#include <cstdlib>

namespace gaugebase {

std::vector<std::vector<Gdiplus::Point>> wrap_runs(std::span<const Gdiplus::Point> points, int threshold,
                                                   WrapEdges edges, bool value_along_y)
{
    std::vector<std::vector<Gdiplus::Point>> runs;
    if (threshold <= 0 || points.empty())
        return runs;
    auto value = [&](const Gdiplus::Point& p) { return value_along_y ? p.Y : p.X; };
    auto time = [&](const Gdiplus::Point& p) { return value_along_y ? p.X : p.Y; };
    auto at = [&](int t, int v) { return value_along_y ? Gdiplus::Point(t, v) : Gdiplus::Point(v, t); };
    const bool end_above_start = edges.end > edges.start;

    std::vector<Gdiplus::Point> run{points[0]};
    for (size_t i = 1; i < points.size(); ++i) {
        const Gdiplus::Point& before = points[i - 1];
        const Gdiplus::Point& now = points[i];
        const long step = long(value(now)) - value(before);
        if (std::labs(step) < threshold) {
            run.push_back(now);
            continue;
        }
        // A jump toward the end's pixel is a trace that went the short way
        // past the start: it leaves by the start's edge, and the other way
        // round.
        const bool toward_end = (step > 0) == end_above_start;
        const int leave = toward_end ? edges.start : edges.end;
        const int enter = toward_end ? edges.end : edges.start;
        const int midway = int((long(time(before)) + time(now)) / 2);
        run.push_back(at(midway, leave));
        runs.push_back(std::move(run));
        run = {at(midway, enter), now};
    }
    if (run.size() >= 2)  // a lone sample draws nothing, as on a plain plot
        runs.push_back(std::move(run));
    return runs;
}

}  // namespace gaugebase
