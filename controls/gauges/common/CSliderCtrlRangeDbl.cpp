#include "CSliderCtrlRangeDbl.h"

#include <cmath>

CSliderCtrlRangeDbl::CSliderCtrlRangeDbl() { F_SetRange(0, tick_count); }

void CSliderCtrlRangeDbl::P_SetRange(double a, double b)
{
    F_SetRange(0, tick_count);
    m_min = a;
    m_max = b;
    m_step = (b - a) / tick_count;
    P_SetSel(m_sel_min, m_sel_max);
}

void CSliderCtrlRangeDbl::P_SetSel(double a, double b)
{
    m_sel_min = a;
    m_sel_max = b;
    F_SetSel(F_Tick(a), F_Tick(b));
}

void CSliderCtrlRangeDbl::P_ReadSel()
{
    m_sel_min = F_GetSelMin() * m_step + m_min;
    m_sel_max = F_GetSelMax() * m_step + m_min;
}

int CSliderCtrlRangeDbl::F_Tick(double value) const
{
    if (m_step == 0 || !std::isfinite(m_step))
        return 0;
    const double tick = (value - m_min) * (1 / m_step);
    if (std::isnan(tick))
        return 0;
    // Well outside the ticks either way, whatever the distance: the slider
    // takes them as below or above its range.
    constexpr double far = 1 << 30;
    return static_cast<int>(std::fmax(-far, std::fmin(far, tick)));
}
