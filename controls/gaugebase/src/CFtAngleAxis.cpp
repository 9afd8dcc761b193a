/*
 * Implements the wrapping value axis. Before any tick count or scale is computed, a selection end
 * above 360 is folded back into the circle. The span and offsets are then measured across 0/360
 * whenever the end is not above the start.
 */
#include "CFtAngleAxis.h"

#include <cmath>

namespace gaugebase {

void CFtAngleAxis::WrapSelectionEnd()
{
    if (std::isfinite(selection_max) && selection_max > 360) {
        const double turned = std::fmod(selection_max, 360.0);
        selection_max = turned == 0 ? 360 : turned;
    }
}

int CFtAngleAxis::TickCount()
{
    WrapSelectionEnd();
    return TickCountFor(Span());
}

void CFtAngleAxis::SetPixelLength(int pixels)
{
    WrapSelectionEnd();
    SetScaleFor(Span(), pixels);
}

double CFtAngleAxis::Span() const
{
    return selection_max <= selection_min ? selection_max + 360 - selection_min : selection_max - selection_min;
}

double CFtAngleAxis::WrapTick(double value) const { return value >= 360 ? value - 360 : value; }

double CFtAngleAxis::Offset(double value) const
{
    const bool wraps = selection_min >= selection_max;
    // With selection 350 .. 10, the value 5 counts as 365, which gives an offset of 15.
    return (wraps && value < selection_min ? value + 360 : value) - selection_min;
}

}  // namespace gaugebase
