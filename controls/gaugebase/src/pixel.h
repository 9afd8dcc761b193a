// Pixel positions from axis arithmetic. A position is truncated toward zero
// as the plots have always done, but held within a bound far outside any
// bitmap first: a sample or a zero far off the selection, a NaN or a
// selection a few units of the last place wide must give a position off
// the plot, never an out-of-range conversion.
#pragma once

#include <cmath>

namespace gaugebase {

// Far outside any bitmap, and well inside what the drawing layer's
// rasteriser takes.
inline constexpr double pixel_limit = 1 << 22;

inline int to_pixel(double position)
{
    if (std::isnan(position))
        return -static_cast<int>(pixel_limit);
    if (position > pixel_limit)
        return static_cast<int>(pixel_limit);
    if (position < -pixel_limit)
        return -static_cast<int>(pixel_limit);
    return static_cast<int>(position);
}

}  // namespace gaugebase
