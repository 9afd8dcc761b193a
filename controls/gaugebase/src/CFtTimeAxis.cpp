/*
 * Formats a time-axis tick label. With show_hms off it uses the linear axis's own format. With it
 * on, it writes a clock time for the tick plus reference_seconds, wrapped into one day.
 */
#include "CFtTimeAxis.h"

#include <cmath>
#include <cstdio>

namespace gaugebase {

void CFtTimeAxis::FormatLabel(CFtTick& tick) const
{
    if (!show_hms) {
        CFtValueAxis::FormatLabel(tick);
        return;
    }
    tick.label[0] = 0;
    const double y = tick.value + reference_seconds;
    if (!std::isfinite(y) || std::fabs(y) > 1e15)
        return;
    // Times before midnight of the reference day read as the day before.
    const double hours = std::floor(y / 3600);
    const double of_day = hours - 24 * std::floor(hours / 24);
    // The floors keep minutes and seconds within 0..59 for negative times too. For example, y =
    // -30 gives hours -1, of_day 23, minutes 59 and seconds 30, so the label is "23:59:30".
    const double minutes = std::floor((y - hours * 3600) / 60);
    const double seconds = std::floor(y - hours * 3600 - minutes * 60);
    char text[16];
    std::snprintf(text, sizeof text, "%2d:%02d:%02d", static_cast<int>(of_day), static_cast<int>(minutes),
                  static_cast<int>(seconds));
    size_t i = 0;
    for (; text[i] && i + 1 < std::size(tick.label); ++i)
        tick.label[i] = static_cast<unsigned char>(text[i]);
    tick.label[i] = 0;
}

}  // namespace gaugebase
