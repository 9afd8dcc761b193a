#include "helm/dialogs/C_Q_GraphManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/toolkit/CStringLang.h"

namespace {

// Rings by curve id: 1 roll, 2 pitch, 3 heave or speed norm, 4 heading.
enum Ring { roll, pitch, fourth, heading };

// The data colours of the plots (BGR).
constexpr unsigned long colour_heading = 65280, colour_roll = 33023, colour_pitch = 16777215,
                        colour_fourth = 16776960;
constexpr unsigned long axis_grey = 8421504;

}  // namespace

C_Q_GraphManager::C_Q_GraphManager() = default;

int C_Q_GraphManager::F_Init(CFt* control, double refreshPeriod, double window, double rate,
                             unsigned short repeaterType)
{
    if (!(refreshPeriod > 0) || !control)
        return -1;
    m_control = control;
    m_refresh_period_ms = refreshPeriod;
    m_window_ms = std::clamp(window, 0.0, longest_window_ms);
    m_rate = std::max(rate, 0.00001);
    m_has_origin = false;
    m_origin = 0;
    m_last_refresh_ms = 0;
    m_min_window_ms = 5000 / m_rate;

    // The rings hold 20 seconds at the sample rate.
    const double size = std::min(m_rate * 20, 1e7);
    m_ring_size = std::max(1L, static_cast<long>(size));
    for (int ring : {roll, pitch, fourth, heading})
        if (int code = m_rings[ring].Init(m_ring_size, time_factor, ring == roll || ring == pitch); code != 0)
            return code;
    m_times.assign(static_cast<size_t>(m_ring_size), 0.0);
    for (std::vector<double>& values : m_values)
        values.assign(static_cast<size_t>(m_ring_size), 0.0);

    CStringLang time, fourthLabel, fourthUnit;
    time.LoadString(IDS_TIME);
    fourthLabel.LoadString(repeaterType == 1 ? IDS_SPEED_NORM : IDS_HEAVE);
    fourthUnit.LoadString(repeaterType == 1 ? IDS_UNIT_KNOTS : IDS_UNIT_METERS);

    CFt& ft = *m_control;
    ft.F_Init(0, 0);
    ft.SetTimeLabelOn(TRUE);
    ft.SetTimeUnit(mask_all, "(s)");
    ft.SetTimeCaption(mask_all, time);
    ft.F_SetTimeRange(0, time_factor * longest_window_ms);
    ft.F_SetTimeSel(0.5, 20);
    ft.SetTimeAxisColor(mask_all, axis_grey);
    ft.F_TimeDisableMove();
    ft.F_TimeDisableResizeMax();
    ft.SetValueUnit(mask_all, "(\xB0)");
    ft.SetValueUnit(mask_fourth, fourthUnit);
    ft.SetBackgroundColor(0);
    ft.SetValueAxisColor(mask_all, axis_grey);
    ft.SetValueFormat(mask_all, "%.1f");
    ft.SetDataColor(mask_heading, colour_heading);
    ft.SetDataColor(mask_roll, colour_roll);
    ft.SetDataColor(mask_pitch, colour_pitch);
    ft.SetDataColor(mask_fourth, colour_fourth);
    struct Plot {
        unsigned long mask;
        UINT label;
        unsigned long colour;
    };
    const Plot plots[] = {{mask_heading, IDS_HEADING, colour_heading},
                          {mask_roll, IDS_ROLL, colour_roll},
                          {mask_pitch, IDS_PITCH, colour_pitch},
                          {mask_fourth, 0, colour_fourth}};
    for (const Plot& plot : plots) {
        CStringLang label;
        if (plot.label)
            label.LoadString(plot.label);
        else
            label = fourthLabel;
        ft.SetValueCaption(plot.mask, label);
        ft.SetVisible(plot.mask, TRUE);
        ft.SetSubTitle(plot.mask, label);
        ft.SetSubTitleColor(plot.mask, plot.colour);
    }

    m_axes[roll] = {mask_roll, false, -10, -10, 10};
    m_axes[pitch] = {mask_pitch, false, -10, -10, 10};
    m_axes[fourth] = {mask_fourth, false, -10, -1, 1};
    m_axes[heading] = {mask_heading, false, -10, 0, 360};
    for (Axis& axis : m_axes) {
        // An axis without a span takes its default one.
        if (axis.min == 0 && axis.max == 0) {
            axis.min = axis.default_min;
            axis.max = axis.default_min + 20;
        }
        ft.F_SetValueRange(axis.mask, axis.min, axis.max);
        ft.F_SetValueSel(axis.mask, axis.min, axis.max);
    }

    ft.SetTimeSliderOn(TRUE);
    ft.SetValueSliderOn(TRUE);
    F_Reset();
    ft.F_Refresh();
    return 0;
}

void C_Q_GraphManager::F_Reset()
{
    m_has_origin = false;
    m_origin = 0;
    m_last_refresh_ms = 0;
    std::fill(std::begin(m_drawn_ms), std::end(m_drawn_ms), -1.0);
    for (CScrollBuffer& ring : m_rings)
        ring.RAZ();
    std::fill(m_times.begin(), m_times.end(), 0.0);
    for (std::vector<double>& values : m_values)
        std::fill(values.begin(), values.end(), 0.0);
    for (Axis& axis : m_axes)
        axis.skip_next = true;
    if (m_control)
        m_control->F_Refresh();
}

void C_Q_GraphManager::restart(std::uint32_t originTick)
{
    F_Reset();
    m_has_origin = true;
    m_origin = originTick;
}

int C_Q_GraphManager::F_AddSample(unsigned curve, float value, std::int32_t timeMs)
{
    // A value that is not a finite number would widen its axis for good.
    if (!m_control || curve < 1 || curve > curves || !std::isfinite(value))
        return -1;
    CScrollBuffer& ring = m_rings[curve - 1];
    const auto tick = static_cast<std::uint32_t>(timeMs);
    // The first sample fixes the origin, whatever its tick (0 included).
    if (!m_has_origin) {
        m_has_origin = true;
        m_origin = tick;
    }
    double t = static_cast<std::uint32_t>(tick - m_origin);
    if (ring.GetNbPoint() > 0) {
        const double newest = ring.GetLastTime();
        if (t <= newest) {
            // Falling back further than the ring reaches is not a late
            // sample but a new start of the tick (it wrapped after 49.7
            // days, or the source began again): the graph starts again
            // from this sample instead of refusing everything to come.
            const double span = newest - ring.GetFirstTime();
            if (newest - t <= span)
                return -1;
            restart(tick);
            t = 0;
        }
    }
    const bool due = t - m_last_refresh_ms > m_refresh_period_ms;
    ring.add(value, t);
    if (due) {
        F_Refresh();
        m_last_refresh_ms = t;
    }
    return 0;
}

void C_Q_GraphManager::F_Refresh()
{
    if (!m_control || m_busy || m_ring_size <= 0)
        return;
    m_busy = true;
    CFt& ft = *m_control;

    // The visible window is the gauge's time selection, at least the
    // shortest one.
    double selLow = 0, selHigh = 0;
    ft.F_GetTimeSel(&selLow, &selHigh);
    m_window_ms = std::clamp((selHigh - selLow) / time_factor, 0.0, longest_window_ms);
    if (m_window_ms < m_min_window_ms) {
        m_window_ms = m_min_window_ms;
        ft.F_SetTimeSel(std::max(selHigh - m_min_window_ms * time_factor, 0.0), selHigh);
    }

    // The samples of the window from the roll ring (from the first ring
    // holding any when a sensor sends no roll, so that the other curves are
    // still drawn); the other curves the same number of their newest.
    const int timed = window_ring();
    long n = 0;
    double mins[curves] = {}, maxs[curves] = {};
    double oldest = 0, newest = 0, mean = 0;
    m_rings[timed].CpyLastValue_Time(m_window_ms, m_values[timed].data(), m_times.data(), m_ring_size, &n,
                                     &mins[timed], &maxs[timed], &oldest, &newest, &mean);
    if (n > 0) {
        for (int ring : {roll, pitch, fourth, heading})
            if (ring != timed)
                m_rings[ring].CpyLastValue_Sample(n, m_values[ring].data(), nullptr, m_ring_size, &mins[ring],
                                                  &maxs[ring]);
        for (int ring : {roll, pitch, fourth, heading})
            if (m_rings[ring].GetNbPoint() > 0)
                autoscale(m_axes[ring], mins[ring], maxs[ring]);

        double rangeLow = 0, rangeHigh = 0;
        ft.F_GetTimeRange(&rangeLow, &rangeHigh);
        ft.F_GetTimeSel(&selLow, &selHigh);
        // The range ends at the newest sample and reaches back 20 s; a
        // single sample at the origin still gets a range of the shortest
        // window, so that the gauge never maps a range of no width.
        const double low = std::max(newest - longest_window_ms * time_factor, 0.0);
        const double high = std::max(newest, low + m_min_window_ms * time_factor);
        ft.F_SetTimeRange(low, high);
        // The selection keeps its place relative to the range's end.
        const double width = rangeHigh - rangeLow;
        const double start = width > 0 ? high - (high - low) * (rangeHigh - selLow) / width : high - (selHigh - selLow);
        const double end = width > 0 ? high - (high - low) * (rangeHigh - selHigh) / width : high;
        ft.F_SetTimeSel(start, end);
        // A curve with no samples yet is handed none (the gauge clears its
        // plot) rather than a line of zeros.
        auto values = [&](int ring) { return m_rings[ring].GetNbPoint() > 0 ? m_values[ring].data() : nullptr; };
        ft.F_SetData(static_cast<unsigned long>(n), m_times.data(), values(heading), values(roll), values(pitch),
                     values(fourth));
    }
    for (unsigned ring = 0; ring < curves; ++ring)
        m_drawn_ms[ring] = m_rings[ring].GetNbPoint() > 0 ? m_rings[ring].GetLastTime() : -1.0;
    m_busy = false;
}

int C_Q_GraphManager::window_ring() const
{
    for (int ring : {roll, heading, pitch, fourth})
        if (m_rings[ring].GetNbPoint() > 0)
            return ring;
    return roll;
}

bool C_Q_GraphManager::F_HasPending() const
{
    for (unsigned ring = 0; ring < curves; ++ring)
        if (m_rings[ring].GetNbPoint() > 0 && m_rings[ring].GetLastTime() > m_drawn_ms[ring])
            return true;
    return false;
}

void C_Q_GraphManager::F_RefreshPending()
{
    if (!F_HasPending())
        return;
    F_Refresh();
    // The next redraw driven by a sample waits its period from here.
    for (double drawn : m_drawn_ms)
        m_last_refresh_ms = std::max(m_last_refresh_ms, drawn);
}

void C_Q_GraphManager::autoscale(Axis& axis, double dataMin, double dataMax)
{
    // The first refresh after a reset leaves the axes alone.
    if (axis.skip_next) {
        axis.skip_next = false;
        return;
    }
    CFt& ft = *m_control;
    double rmin = 0, rmax = 0, smin = 0, smax = 0;
    ft.F_GetValueRange(axis.mask, &rmin, &rmax);
    ft.F_GetValueSel(axis.mask, &smin, &smax);
    const double rspan = rmax - rmin;
    // The selection keeps its place in the widened range; where that would
    // leave the range (or the old range had no width), it keeps its width
    // about the new range's middle.
    auto select = [&](double top, double bottom) {
        if (!(rspan > 0) || top <= axis.min || bottom >= axis.max) {
            const double middle = (axis.min + axis.max) / 2, half = (smax - smin) / 2;
            bottom = middle - half;
            top = middle + half;
        }
        ft.F_SetValueSel(axis.mask, bottom, top);
    };
    if (dataMin < axis.min) {
        axis.min = dataMin - 10;
        ft.F_SetValueRange(axis.mask, axis.min, axis.max);
        const double span = axis.max - axis.min;
        const double top = rspan > 0 ? axis.max - span * (rmax - smax) / rspan : axis.max;
        const double bottom = rspan > 0 ? axis.max - span * (rmax - smin) / rspan : axis.min;
        select(top, bottom);
    }
    if (dataMax > axis.max) {
        axis.max = dataMax + 10;
        ft.F_SetValueRange(axis.mask, axis.min, axis.max);
        const double span = axis.max - axis.min;
        const double top = rspan > 0 ? axis.max - span * (rmax - smax) / rspan : axis.max;
        const double width = rmax - axis.min;
        const double bottom = width > 0 ? axis.max - span * (rmax - smin) / width : axis.min;
        select(top, bottom);
    }
}
