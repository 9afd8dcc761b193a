// The stacking layout, visibility and the sliders' switches; the events of
// a resize; the time range and the slider's doubles; data vectors; and the
// gauges without Gaugebase.

#include <gtest/gtest.h>

#include <windows.h>

#include <limits>

#include "CSliderCtrlRangeDbl.h"
#include "gauge_fixture.h"
#include "helm/user/testing/driver.h"

namespace {

using namespace gauges_test;
using helm::com::ComPtr;
using helm::gdi::testing::count_of;
namespace driver = helm::user::testing;

bool same(RECT a, RECT b) { return EqualRect(&a, &b); }
std::string text(RECT r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// AttHeadGauge at 480 x 360: four plots with their titles (12 pixels), no
// time labels: (360 - 4 x 12 - 14) / 4 = 74 pixels each, 2 left over for
// the strip; value labels of 10 pixels push the time slider right.
TEST(GaugeLayout, PlotsStackAboveTheTimeSliderWithTheirValueSliders)
{
    GaugeHost host(atthead);
    auto gauge = host.gauge<IFtAttitudeHeadingCtrl>();
    ASSERT_TRUE(gauge);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(same(host.in_gauge(host.plot_window(i)), RECT{0, 86 * i, 466, 86 * (i + 1)}))
            << i << ": " << text(host.in_gauge(host.plot_window(i)));
        EXPECT_TRUE(same(host.in_gauge(host.value_slider(i)), RECT{466, 86 * i + 12, 478, 86 * i + 86}))
            << i << ": " << text(host.in_gauge(host.value_slider(i)));
        // Each plot was told its size: 86 less its borders and its title.
        EXPECT_EQ(plot_samples(host.plot(i).get(), dispid_ft_get_value_samples), 86u - 5 - 5 - (12 + 1));
    }
    // The strip takes the remainder: 14 + 2 - 2 high.
    EXPECT_TRUE(same(host.in_gauge(host.time_slider()), RECT{10, 344, 466, 358}))
        << text(host.in_gauge(host.time_slider()));
    EXPECT_TRUE(same(host.in_gauge(host.corner()), RECT{466, 344, 480, 360})) << text(host.in_gauge(host.corner()));
    EXPECT_TRUE(IsWindowVisible(host.corner()));

    // Without the value sliders the plots take the full width; without the
    // time slider they share the full height.
    gauge->put_ValueSliderOn(VARIANT_FALSE);
    EXPECT_EQ(host.in_gauge(host.plot_window(0)).right, 480);
    EXPECT_FALSE(IsWindowVisible(host.value_slider(0)));
    gauge->put_TimeSliderOn(VARIANT_FALSE);
    EXPECT_FALSE(IsWindowVisible(host.time_slider()));
    // (360 - 48) / 4 = 78 each, nothing left.
    EXPECT_TRUE(same(host.in_gauge(host.plot_window(3)), RECT{0, 270, 480, 360}))
        << text(host.in_gauge(host.plot_window(3)));
    gauge->put_ValueSliderOn(VARIANT_TRUE);
    gauge->put_TimeSliderOn(VARIANT_TRUE);

    // Hidden plots give their room to the others.
    gauge->put_Visible(0x5, VARIANT_FALSE);
    EXPECT_FALSE(IsWindowVisible(host.plot_window(0)));
    EXPECT_FALSE(IsWindowVisible(host.value_slider(2)));
    // (360 - 24 - 14) / 2 = 161 each.
    EXPECT_TRUE(same(host.in_gauge(host.plot_window(1)), RECT{0, 0, 466, 173}))
        << text(host.in_gauge(host.plot_window(1)));
    EXPECT_TRUE(same(host.in_gauge(host.plot_window(3)), RECT{0, 173, 466, 346}))
        << text(host.in_gauge(host.plot_window(3)));

    // All hidden: no time slider, the corner 14 wide and as high as the
    // strip, in the middle.
    gauge->put_Visible(0xF, VARIANT_FALSE);
    EXPECT_FALSE(IsWindowVisible(host.time_slider()));
    EXPECT_TRUE(same(host.in_gauge(host.corner()), RECT{233, 173, 247, 187})) << text(host.in_gauge(host.corner()));
}

TEST(GaugeLayout, OnlyTheLowestVisiblePlotShowsTheTimeLabels)
{
    GaugeHost host(attitude);
    auto gauge = host.gauge<IFtAttitudeCtrl>();
    ASSERT_TRUE(gauge);
    auto labels = [&] {
        std::string on;
        for (int i = 0; i < 3; ++i)
            on += plot_text(host.plot(i).get(), dispid_ft_time_label_on) == "-1" ? "x" : ".";
        return on;
    };
    EXPECT_EQ(labels(), "...");
    gauge->put_TimeLabelOn(VARIANT_TRUE);
    EXPECT_EQ(labels(), "..x");
    // Hiding the lowest moves them up at the layout that follows.
    gauge->put_Visible(4, VARIANT_FALSE);
    EXPECT_EQ(labels(), ".x.");
    // The lowest plot then takes the labels' height on top of its share.
    const RECT middle = host.in_gauge(host.plot_window(1));
    const RECT top = host.in_gauge(host.plot_window(0));
    EXPECT_EQ((middle.bottom - middle.top) - (top.bottom - top.top), 10);
}

TEST(GaugeLayout, AResizeFiresTheSelectionWithTheNewLengthAndGraduates)
{
    GaugeHost host(atthead);
    auto gauge = host.gauge<IFtAttitudeHeadingCtrl>();
    ASSERT_TRUE(gauge);
    gauge->F_Init(0, 0);
    gauge->F_SetTimeRange(0, 20);
    gauge->F_SetTimeSel(0.5, 20);
    auto sink = new EventSink;
    DWORD cookie = 0;
    ASSERT_EQ(AtlAdvise(gauge.get(), sink, DIID__IFtAttitudeHeadingCtrlEvents, &cookie), S_OK);
    MoveWindow(host.window(), 0, 0, 300, 360, TRUE);
    ASSERT_EQ(sink->events.size(), 1u);
    const auto e = sink->events[0];
    EXPECT_EQ(e.id, dispid_gauge_time_selection_changed);
    EXPECT_NEAR(e.min, 0.5, 0.01);
    EXPECT_EQ(e.max, 20);
    // The roll plot's time axis: 300 - 14 for the value sliders, less its
    // borders and its value labels' margin.
    EXPECT_EQ(e.samples, 300u - 14 - 10 - (10 + 2));
    EXPECT_EQ(plot_samples(host.plot(1).get(), dispid_ft_get_time_samples), e.samples);
    AtlUnadvise(gauge.get(), DIID__IFtAttitudeHeadingCtrlEvents, cookie);
    sink->Release();
}

TEST(GaugeLayout, TheTimeRangeKeepsTheSelectionInDoubles)
{
    GaugeHost host(single);
    auto gauge = host.gauge<IFtOneCtrl>();
    ASSERT_TRUE(gauge);
    gauge->F_SetTimeRange(0, 20);
    gauge->F_SetTimeSel(5, 15);
    gauge->F_SetTimeRange(0, 40);
    double a = 0, b = 0;
    gauge->F_GetTimeSel(&a, &b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 15);
    gauge->F_GetTimeRange(&a, &b);
    EXPECT_EQ(b, 40);
    // Both ends equal: every value at tick 0, and the gauge goes on.
    EXPECT_EQ(gauge->F_SetTimeRange(7, 7), S_OK);
    EXPECT_EQ(gauge->F_SetTimeSel(7, 7), S_OK);
    EXPECT_EQ(gauge->F_SetValueRange(3, 3), S_OK);
    EXPECT_EQ(gauge->F_SetValueSel(3, 3), S_OK);
    driver::pump_until_idle();
    EXPECT_TRUE(host.picture());
}

TEST(GaugeLayout, TheSlidersDoublesMapOntoTheirTicks)
{
    struct Case {
        double min, max, value;
        int tick;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0, 20, 5, 512},     {0, 20, 20, 2048},  {-10, 10, 0, 1024},  {0, 20, -5, -512},
        {0, 20, 1e300, 1 << 30},  // far above: still above
        {5, 5, 5, 0},        {5, 5, 1e6, 0},      // a range with equal ends: every value at 0
        {0, 20, nan, 0},
    };
    for (const Case& c : cases) {
        CSliderCtrlRangeDbl slider;
        slider.P_SetRange(c.min, c.max);
        EXPECT_EQ(slider.F_Tick(c.value), c.tick) << c.min << ".." << c.max << " at " << c.value;
    }
    // Read back from the thumbs: tick x step + minimum.
    CSliderCtrlRangeDbl slider;
    slider.P_SetRange(0, 20);
    slider.P_SetSel(5, 15);
    slider.P_ReadSel();
    EXPECT_EQ(slider.F_GetSelMinDbl(), 5);
    EXPECT_EQ(slider.F_GetSelMaxDbl(), 15);
}

TEST(GaugeLayout, DataVectorsReachTheirPlotsAndNullOnesClearThem)
{
    GaugeHost host(attitude, true, SIZE{300, 300});
    auto gauge = host.gauge<IFtAttitudeCtrl>();
    ASSERT_TRUE(gauge);
    gauge->F_Init(0, 0);
    gauge->F_SetTimeSel(0, 10);
    for (ULONG mask : {1u, 2u, 4u}) {
        gauge->F_SetValueRange(mask, -10, 10);
        gauge->F_SetValueSel(mask, -10, 10);
    }
    double times[] = {0, 2, 4, 6, 8, 10};
    double values[] = {-5, 5, -5, 5, -5, 5};
    auto curves = [&] {
        auto picture = host.picture();
        std::string drawn;
        for (int i = 0; i < 3; ++i)
            drawn += count_of(*picture, host.in_gauge(host.plot_window(i)), RGB(0xFF, 0xFF, 0)) > 50 ? "x" : ".";
        return drawn;
    };
    gauge->F_SetData(6, times, values, values, values);
    EXPECT_EQ(curves(), "xxx");
    gauge->F_SetData(6, times, values, nullptr, values);
    EXPECT_EQ(curves(), "x.x");
    // Without times no vector can be drawn.
    gauge->F_SetData(6, nullptr, values, values, values);
    EXPECT_EQ(curves(), "...");
}

TEST(GaugeLayout, WithoutGaugebaseEveryGaugeOpensAndAnswers)
{
    for (const GaugeKind* kind : all_kinds) {
        GaugeHost host(*kind, false);
        ASSERT_TRUE(host.window()) << kind->name;
        EXPECT_TRUE(IsWindowVisible(host.window()));
        for (int i = 0; i < host.plots(); ++i)
            EXPECT_FALSE(host.plot(i)) << kind->name;
        // Laid out as if every plot were hidden.
        EXPECT_FALSE(IsWindowVisible(host.time_slider())) << kind->name;
        EXPECT_TRUE(IsWindowVisible(host.corner())) << kind->name;

        auto gauge = host.gauge<IDispatch>();
        using helm::com::arg_r8;
        using helm::com::arg_ui4;
        using helm::com::invoke_by_id;
        const bool masked = kind != &single;
        auto value_args = [&](std::initializer_list<VARIANT> rest) {
            std::vector<VARIANT> args;
            if (masked)
                args.push_back(arg_ui4(1));
            args.insert(args.end(), rest);
            return args;
        };
        // Methods skip the missing plots and succeed.
        EXPECT_EQ(invoke_by_id(gauge.get(), dispid_gauge_init, DISPATCH_METHOD, {helm::com::arg_ui2(0), arg_ui4(0)}),
                  S_OK);
        EXPECT_EQ(invoke_by_id(gauge.get(), dispid_gauge_set_time_sel, DISPATCH_METHOD, {arg_r8(0), arg_r8(10)}), S_OK);
        EXPECT_EQ(invoke_by_id(gauge.get(), dispid_gauge_set_value_sel, DISPATCH_METHOD,
                               value_args({arg_r8(0), arg_r8(10)})),
                  S_OK);
        EXPECT_EQ(invoke_by_id(gauge.get(), dispid_gauge_refresh, DISPATCH_METHOD, {}), S_OK);
        // Getters answer E_FAIL with zeroed outputs.
        double a = 7, b = 7;
        EXPECT_EQ(invoke_by_id(gauge.get(), dispid_gauge_get_value_sel, DISPATCH_METHOD,
                               value_args({helm::com::arg_ref(&a), helm::com::arg_ref(&b)})),
                  E_FAIL)
            << kind->name;
        EXPECT_EQ(a, 0.0);
        LONG samples = 7;
        EXPECT_EQ(invoke_by_id(gauge.get(), dispid_gauge_get_time_samples, DISPATCH_METHOD,
                               {helm::com::arg_ref(&samples)}),
                  E_FAIL);
        EXPECT_EQ(samples, 0);
        helm::com::Variant colour;
        EXPECT_EQ(invoke_by_id(gauge.get(), dispid_gauge_data_color, DISPATCH_PROPERTYGET,
                               masked ? std::vector<VARIANT>{arg_ui4(1)} : std::vector<VARIANT>{}, &colour),
                  E_FAIL)
            << kind->name;
        // The gauge's own state still answers; a resize and a repaint go on.
        helm::com::Variant slider;
        EXPECT_EQ(invoke_by_id(gauge.get(), dispid_gauge_time_slider_on, DISPATCH_PROPERTYGET, {}, &slider), S_OK);
        MoveWindow(host.window(), 0, 0, 200, 150, TRUE);
        EXPECT_TRUE(host.picture());
    }
}

}  // namespace
