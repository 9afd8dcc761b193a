// The value axis of a wrapping plot: degrees on a circle. A selection
// whose end is not above its start wraps through 0/360 (350 .. 10 covers
// 20 degrees; equal ends a full turn), tick values wrap at 360, and values
// below the start of a wrapping selection count from the turn after.
#pragma once

#include "CFtAxis.h"

namespace gaugebase {

class CFtAngleAxis final : public CFtAxis {
public:
    int TickCount() override;
    void SetPixelLength(int pixels) override;
    double Span() const override;
    double WrapTick(double value) const override;
    double Offset(double value) const override;

private:
    // An end above 360 is brought back into the circle (370 is 10, 720 is
    // 360) before anything is computed from it.
    void WrapSelectionEnd();
};

}  // namespace gaugebase
