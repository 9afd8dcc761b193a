// CSliderCtrlRangeDbl: a range slider whose ticks stand for doubles. The
// slider underneath always runs over ticks 0 .. 2048; this class keeps
// the value range and selection in doubles and maps them onto the ticks.
#pragma once

#include "helm/toolkit/CSliderCtrlRange.h"

class CSliderCtrlRangeDbl : public CSliderCtrlRange {
public:
    static constexpr int tick_count = 2048;

    CSliderCtrlRangeDbl();

    // The range a .. b over the ticks; the stored selection is laid onto
    // the new scale.
    void P_SetRange(double a, double b);
    // Stores the selection and moves the thumbs to its ticks.
    void P_SetSel(double a, double b);
    // The selection read back from the thumbs (after the operator moved
    // them), and stored.
    void P_ReadSel();

    // The tick of a value, truncated toward zero. A range with equal ends
    // puts every value at tick 0; values far outside stay far outside.
    int F_Tick(double value) const;

    double F_GetMin() const { return m_min; }
    double F_GetMax() const { return m_max; }
    double F_GetSelMinDbl() const { return m_sel_min; }
    double F_GetSelMaxDbl() const { return m_sel_max; }

private:
    double m_min = 0.0;
    double m_max = 1.0;
    double m_step = 1.0;  // value per tick
    double m_sel_min = 0.0;
    double m_sel_max = 1.0;
};
