// The operator's sliders, dragged through the operator test driver: the
// time slider moves every plot's time selection and fires both events; a
// value slider moves its own plot's value selection; HeadingGauge's heading
// slider narrows the heading window about its centre and cannot move it.

#include <gtest/gtest.h>

#include <windows.h>

#include "gauge_fixture.h"
#include "helm/user/testing/driver.h"

namespace {

using namespace gauges_test;
using helm::com::arg_bool;
using helm::com::arg_r8;
using helm::com::arg_ui2;
using helm::com::arg_ui4;
using helm::com::ComPtr;
using helm::com::invoke_by_id;
namespace driver = helm::user::testing;

// A point of a horizontal slider `x` pixels from its left, or of a
// vertical one `up` pixels above its bottom, on the screen.
POINT along_horizontal(HWND slider, int x)
{
    RECT r{};
    GetWindowRect(slider, &r);
    return {r.left + x, (r.top + r.bottom) / 2};
}
POINT along_vertical(HWND slider, int up)
{
    RECT r{};
    GetWindowRect(slider, &r);
    return {(r.left + r.right) / 2, r.bottom - 1 - up};
}
int length_of(HWND slider, bool vertical)
{
    RECT r{};
    GetClientRect(slider, &r);
    return vertical ? r.bottom : r.right;
}
// The pixel of a fraction of the range: 8-pixel thumbs at each end.
int pixel_at(HWND slider, bool vertical, double fraction)
{
    return 8 + int(fraction * (length_of(slider, vertical) - 16) + 0.5);
}

// Connects a sink to the gauge's events for the life of the object.
class Listening {
public:
    Listening(IUnknown* gauge, const IID& events) : m_gauge(gauge), m_events(events)
    {
        sink = new EventSink;
        EXPECT_EQ(AtlAdvise(gauge, sink, events, &m_cookie), S_OK);
    }
    ~Listening()
    {
        AtlUnadvise(m_gauge, m_events, m_cookie);
        sink->Release();
    }
    EventSink* sink;

private:
    IUnknown* m_gauge;
    IID m_events;
    DWORD m_cookie = 0;
};

const IID& events_of(const GaugeKind& kind)
{
    if (&kind == &kerro)
        return DIID__IFtKerroCtrlEvents;
    if (&kind == &atthead)
        return DIID__IFtAttitudeHeadingCtrlEvents;
    if (&kind == &attitude)
        return DIID__IFtAttitudeCtrlEvents;
    if (&kind == &heading)
        return DIID__IFtHeadingCtrlEvents;
    return DIID__IFtOneCtrlEvents;
}

TEST(GaugeSliders, TheTimeSliderMovesEveryPlotAndFiresBothEvents)
{
    for (const GaugeKind* kind : all_kinds) {
        GaugeHost host(*kind);
        auto gauge = host.gauge<IDispatch>();
        ASSERT_TRUE(gauge);
        invoke_by_id(gauge.get(), dispid_gauge_init, DISPATCH_METHOD, {arg_ui2(0), arg_ui4(0)});
        invoke_by_id(gauge.get(), dispid_gauge_set_time_range, DISPATCH_METHOD, {arg_r8(0), arg_r8(20)});
        invoke_by_id(gauge.get(), dispid_gauge_set_time_sel, DISPATCH_METHOD, {arg_r8(5), arg_r8(15)});
        driver::pump_until_idle();
        Listening events(gauge.get(), events_of(*kind));

        // The lower thumb lies just left of the selection's start (a
        // quarter of the range): dragged 40 pixels to the right.
        HWND slider = host.time_slider();
        const int low = pixel_at(slider, false, 0.25);
        driver::drag(along_horizontal(slider, low - 4), along_horizontal(slider, low - 4 + 40), 4);

        double a = 0, b = 0;
        ASSERT_EQ(invoke_by_id(gauge.get(), dispid_gauge_get_time_sel, DISPATCH_METHOD,
                               {helm::com::arg_ref(&a), helm::com::arg_ref(&b)}),
                  S_OK);
        EXPECT_GT(a, 5.5) << kind->name;
        EXPECT_LT(a, 15) << kind->name;
        EXPECT_DOUBLE_EQ(b, 15) << kind->name;
        for (int i = 0; i < host.plots(); ++i)
            EXPECT_EQ(plot_pair(host.plot(i).get(), dispid_ft_get_time_sel), std::make_pair(a, b))
                << kind->name << " plot " << i;

        // "Changing" at the drag's steps, "Changed" once at the release,
        // each with the selection and the time axis's length.
        const auto& got = events.sink->events;
        ASSERT_FALSE(got.empty()) << kind->name;
        EXPECT_GE(events.sink->count(dispid_gauge_time_selection_changing), 1) << kind->name;
        EXPECT_EQ(events.sink->count(dispid_gauge_time_selection_changed), 1) << kind->name;
        EXPECT_EQ(got.back().id, dispid_gauge_time_selection_changed) << kind->name;
        EXPECT_EQ(got.back().min, a);
        EXPECT_EQ(got.back().max, b);
        const ULONG samples = plot_samples(host.plot(kind->time_reference).get(), dispid_ft_get_time_samples);
        EXPECT_GT(samples, 100u);
        EXPECT_EQ(got.back().samples, samples) << kind->name;
    }
}

TEST(GaugeSliders, AValueSliderMovesItsOwnPlotsSelection)
{
    GaugeHost host(atthead);
    auto gauge = host.gauge<IFtAttitudeHeadingCtrl>();
    ASSERT_TRUE(gauge);
    gauge->F_Init(0, 0);
    for (ULONG mask : {1u, 2u, 4u, 8u}) {
        gauge->F_SetValueRange(mask, -10, 10);
        gauge->F_SetValueSel(mask, -5, 5);
    }
    driver::pump_until_idle();

    // The roll plot's slider: its buttons are swapped, so the left button
    // drags the selection as a whole; 20 pixels up raises it.
    HWND slider = host.value_slider(1);
    const int middle = pixel_at(slider, true, 0.5);
    driver::drag(along_vertical(slider, middle), along_vertical(slider, middle + 20), 4);

    const auto [low, high] = plot_pair(host.plot(1).get(), dispid_ft_get_value_sel);
    EXPECT_GT(low, -5);
    EXPECT_NEAR(high - low, 10, 0.05);
    for (int other : {0, 2, 3})
        EXPECT_EQ(plot_pair(host.plot(other).get(), dispid_ft_get_value_sel), std::make_pair(-5.0, 5.0)) << other;
    double a = 0, b = 0;
    gauge->F_GetValueSel(2, &a, &b);
    EXPECT_EQ(a, low);
}

TEST(GaugeSliders, TheHeadingSliderNarrowsTheWindowAboutItsCentreAndCannotMoveIt)
{
    GaugeHost host(heading);
    auto gauge = host.gauge<IFtHeadingCtrl>();
    ASSERT_TRUE(gauge);
    gauge->F_Init(0, 0);
    gauge->F_SetValueRange(1, 0, 360);
    // A window of 120 degrees through north: the slider shows 120 .. 240.
    gauge->F_SetValueSel(1, 300, 60);
    driver::pump_until_idle();
    HWND slider = host.value_slider(0);
    EXPECT_EQ(plot_pair(host.plot(0).get(), dispid_ft_get_value_sel), std::make_pair(300.0, 60.0));

    // The upper end pressed and brought toward the centre: both ends close
    // in about it (drum behaviour); the window narrows about north.
    const int upper = pixel_at(slider, true, 240.0 / 360) - 2;
    driver::drag(along_vertical(slider, upper), along_vertical(slider, upper - 8), 2);
    auto [lo, hi] = plot_pair(host.plot(0).get(), dispid_ft_get_value_sel);
    const double width = hi + 360 - lo;
    EXPECT_LT(width, 110);
    EXPECT_GT(width, 40);
    EXPECT_NEAR(lo + width / 2, 360, 1) << lo << " .. " << hi;

    // Pressed inside with either button and dragged along: the window
    // keeps its centre whatever the width does.
    const int centre = pixel_at(slider, true, 0.5);
    for (auto button : {helm::user::input::Button::left, helm::user::input::Button::right}) {
        driver::drag(along_vertical(slider, centre + 3), along_vertical(slider, centre + 9), 2, button);
        auto [lo2, hi2] = plot_pair(host.plot(0).get(), dispid_ft_get_value_sel);
        EXPECT_NEAR(lo2 + (hi2 + 360 - lo2) / 2, 360, 1) << lo2 << " .. " << hi2;
    }
}

}  // namespace
