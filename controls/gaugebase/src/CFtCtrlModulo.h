// The plot of an angle in degrees: its value axis wraps at 360 and its
// curve is cut where the trace jumps by the threshold or more (an angle
// going through 0/360), so the wrap draws no stroke across the plot.
#pragma once

#include "FtPlotControl.h"

namespace gaugebase {

class CFtCtrlModulo final : public FtPlotControl<IFtCtrlModulo> {
public:
    CFtCtrlModulo();

    // Clamped to 0 .. 360 degrees; marks nothing and does not redraw.
    HRESULT F_SetValueThresholdTrace(double V_D_val) override;

private:
    void DrawCurve(Gdiplus::Graphics& graphics, const Gdiplus::Pen& pen) override;

    double m_threshold = 0;  // degrees; at 0 every step is a jump and no curve shows
};

}  // namespace gaugebase
