// C_Q_GraphManager: the graph dialog's plots. Samples arrive one at a
// time by curve (1 roll, 2 pitch, 3 heave or speed norm, 4 heading) into
// four time/value rings; the gauge is handed the samples of its visible
// time window at most once per refresh period, driven by the arriving
// samples, and each value axis widens when data leave it. The samples that
// came after the last redraw wait for the next one: the dialog hands them
// over with F_RefreshPending once data are quiet.
//
// Times are the caller's millisecond tick, taken as the unsigned difference
// from the first sample: the tick wraps after 49.7 days, and a sample that
// falls back by more than its ring's span starts the graph again from it.
#pragma once

#include <cstdint>
#include <vector>

#include "helm/dialogs/CFt.h"
#include "helm/sigproc/CScrollBuffer.h"

class C_Q_GraphManager {
public:
    static constexpr unsigned curves = 4;
    // Plot masks of the gauge.
    static constexpr unsigned long mask_heading = 1, mask_roll = 2, mask_pitch = 4, mask_fourth = 8, mask_all = 15;
    static constexpr double longest_window_ms = 20000;

    C_Q_GraphManager();
    C_Q_GraphManager(const C_Q_GraphManager&) = delete;
    C_Q_GraphManager& operator=(const C_Q_GraphManager&) = delete;

    // Sizes the rings and sets the gauge up. -1 when the period is not
    // positive or there is no control; a ring's code when it cannot be
    // made; else 0. Repeater type 1 makes the fourth plot the speed norm,
    // any other the heave.
    int F_Init(CFt* control, double refreshPeriod = 500, double window = 1000, double rate = 100,
               unsigned short repeaterType = 1);
    // Adds a sample. 0, or -1 without a control, for a curve outside 1..4,
    // a value that is not a finite number, or a sample not later than the
    // newest of its ring.
    int F_AddSample(unsigned curve, float value, std::int32_t timeMs);
    // Forgets every sample and the time origin; the axes are left alone by
    // the next refresh.
    void F_Reset();
    // Hands the gauge the samples of its visible time window now.
    void F_Refresh();
    // True when a ring holds a sample newer than the gauge was last handed.
    bool F_HasPending() const;
    // Hands the gauge what came after the last redraw, if anything did.
    void F_RefreshPending();

    const CScrollBuffer& ring(unsigned curve) const { return m_rings[curve - 1]; }

private:
    struct Axis {
        unsigned long mask;
        bool skip_next;
        double default_min;
        double min, max;
    };
    void autoscale(Axis& axis, double dataMin, double dataMax);
    void restart(std::uint32_t originTick);
    int window_ring() const;

    CFt* m_control = nullptr;
    CScrollBuffer m_rings[curves];
    std::vector<double> m_times;
    std::vector<double> m_values[curves];
    long m_ring_size = 0;
    double m_rate = 100;
    double m_min_window_ms = 50;
    double m_refresh_period_ms = 500;
    double m_window_ms = 1000;
    double m_last_refresh_ms = 0;
    double m_drawn_ms[curves] = {-1, -1, -1, -1};  // by ring: its newest time at the last redraw, -1 none
    bool m_has_origin = false;
    std::uint32_t m_origin = 0;
    bool m_busy = false;
    static constexpr double time_factor = 0.001;  // ms to s
    Axis m_axes[curves] = {};                      // by ring
};
