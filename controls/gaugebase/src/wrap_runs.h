// The curve of a wrapping plot cut into runs where the trace jumps across
// the selection (an angle going through 0/360). Every sample belongs to a
// run. At a jump between two samples the run ends on the edge the wrapped
// trace crosses, midway between them in time, and the next run starts at
// that same time on the opposite edge: a heading that rises past the end of
// the selection leaves by the end's edge and comes back at the start's, one
// that falls past the start leaves by the start's edge. So no stroke ever
// runs across the plot.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

namespace gaugebase {

struct WrapEdges {
    int start = 0;  // pixel of the selection's start along the value direction
    int end = 0;    // pixel of its end (start + the span, one turn at most)
};

// `points` are the samples' pixels in order; the value runs along y when
// `value_along_y` (time horizontal), else along x. A step of `threshold`
// pixels or more along the value direction is a jump; a threshold of 0 or
// less makes every step a jump, and then no curve is drawn (no runs).
std::vector<std::vector<Gdiplus::Point>> wrap_runs(std::span<const Gdiplus::Point> points, int threshold,
                                                   WrapEdges edges, bool value_along_y);

}  // namespace gaugebase
