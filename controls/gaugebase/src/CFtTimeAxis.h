// The time axis: linear, with labels that can show clock times. With show
// HMS a tick at x seconds reads as the time of day x seconds after the
// reference (hour, minute, second); ticks stay where the linear axis puts
// them.
#pragma once

#include "CFtAxis.h"

namespace gaugebase {

class CFtTimeAxis final : public CFtValueAxis {
public:
    CFtTimeAxis() { colour = 0xFFFFA500; }

    void FormatLabel(CFtTick& tick) const override;

    bool show_hms = false;
    double reference_time_tag = 0;  // kept; no label or tick uses it
    double reference_seconds = 0;   // seconds of the day at time 0
};

}  // namespace gaugebase
