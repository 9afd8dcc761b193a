#include "CFtAxis.h"

#include <cmath>

#include "pixel.h"

namespace gaugebase {

void CFtAxis::FormatLabel(CFtTick& tick) const
{
    format.format(tick.value, tick.label, std::size(tick.label));
}

int CFtAxis::TickCountFor(double span) const
{
    if (!std::isfinite(step) || !(step > 0))
        return 0;
    const double steps = span / step;
    // A reversed selection, a NaN, or more ticks than pixels: none.
    if (!(steps >= 0) || steps + 1 > double(pixel_length) + 2)
        return 0;
    return static_cast<int>(steps) + 1;
}

int CFtAxis::TickCount() { return TickCountFor(Span()); }

void CFtAxis::SetScaleFor(double span, int pixels)
{
    if (pixels <= 0)
        return;
    announced_length = pixels;
    pixel_length = pixels;
    scale = span == 0 ? 1 : pixels / span;
}

void CFtAxis::SetPixelLength(int pixels) { SetScaleFor(Span(), pixels); }

int CFtAxis::PixelOf(double value, const PlotRect& plot, bool horizontal) const
{
    const double along = Offset(value) * scale;
    return to_pixel(horizontal ? plot.x + along : plot.y + plot.height - along);
}

void CFtAxis::ComputeTicks(const PlotRect& plot, bool horizontal)
{
    zero.visible = true;
    zero.pixel = PixelOf(zero.value, plot, horizontal);
    FormatLabel(zero);

    ticks.resize(static_cast<size_t>(TickCount()));
    if (ticks.empty())
        return;
    // The first tick lies strictly above the selection's start.
    double f = std::floor(selection_min / step) * step;
    if (f <= selection_min)
        f += step;
    for (CFtTick& tick : ticks) {
        f = WrapTick(f);
        // A tick closer to the zero line than a third of a step is not drawn.
        tick.visible = std::fabs(f - zero.value) > step / 3;
        tick.value = f;
        tick.pixel = PixelOf(f, plot, horizontal);
        FormatLabel(tick);
        f += step;
    }
}

}  // namespace gaugebase
