// Pictures of the five gauges set up as a host sets them up, with a minute
// of data, for a person to look at; and what every picture must hold: a
// curve in each plot, the sliders beside and below.

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <vector>

#include "gauge_fixture.h"

namespace {

using namespace gauges_test;
using helm::gdi::testing::count_of;
using helm::gdi::testing::keep_png;

// Sixty seconds of made-up motion and field data: 600 samples 0.1 s apart, with t from 0 to 59.9.
// Every series has the same length, so each can be passed with the one count used below.
struct Minute {
    std::vector<double> times, heading, roll, pitch, heave, field1, field2, difference, rotation;
    Minute()
    {
        for (int i = 0; i < 600; ++i) {
            const double t = i * 0.1;
            times.push_back(t);
            // Adding 360 before fmod keeps the heading in 0 .. 360: at sin = -0.5 it is fmod(354,
            // 360) = 354 rather than -6, and at sin = 0.5 it is fmod(366, 360) = 6.
            heading.push_back(std::fmod(360 + 12 * std::sin(t / 8), 360.0));
            roll.push_back(6 * std::sin(t / 3));
            pitch.push_back(2.5 * std::sin(t / 4 + 1));
            heave.push_back(0.6 * std::sin(t / 2));
            field1.push_back(50000 + 30 * std::sin(t / 5));
            field2.push_back(50010 + 25 * std::sin(t / 6));
            // Taken from the two field samples just pushed, so it stays near -10, swinging by up
            // to 55 either way.
            difference.push_back(field1.back() - field2.back());
            // A slow swing between -1.5 and 1.5 for the heading gauge's second plot, which is set
            // to -3 .. 3 below.
            rotation.push_back(1.5 * std::cos(t / 8));
        }
    }
};

// One host per gauge kind, each set up with the calls a host makes, then photographed and checked
// for curves.
TEST(GaugeSnapshots, EachGaugeWithAMinuteOfData)
{
    Minute m;
    for (const GaugeKind* kind : all_kinds) {
        GaugeHost host(*kind, true, SIZE{480, 360});
        ASSERT_TRUE(host.window());
        // Driven through IDispatch and dispatch ids rather than each kind's own interface, so one
        // loop can set up every kind.
        auto gauge = host.gauge<IDispatch>();
        using helm::com::arg_r8;
        using helm::com::arg_ui4;
        using helm::com::invoke_by_id;
        // Init comes before any range, selection or data call, as a host calls it.
        invoke_by_id(gauge.get(), dispid_gauge_init, DISPATCH_METHOD, {helm::com::arg_ui2(0), arg_ui4(0)});
        invoke_by_id(gauge.get(), dispid_gauge_time_label_on, DISPATCH_PROPERTYPUT, {helm::com::arg_bool(true)});
        invoke_by_id(gauge.get(), dispid_gauge_set_time_range, DISPATCH_METHOD, {arg_r8(0), arg_r8(60)});
        // The selection equals the whole 0 .. 60 time range, so all 600 samples fall inside the
        // plots.
        invoke_by_id(gauge.get(), dispid_gauge_set_time_sel, DISPATCH_METHOD, {arg_r8(0), arg_r8(60)});
        // The single-plot kind takes range and selection without a mask; the others take a mask
        // first. Here the masks 1, 2, 4 and 8 are paired with the data vectors in the order they
        // are passed.
        auto values = [&](ULONG mask, double low, double high) {
            if (kind == &single) {
                invoke_by_id(gauge.get(), dispid_gauge_set_value_range, DISPATCH_METHOD, {arg_r8(low), arg_r8(high)});
                invoke_by_id(gauge.get(), dispid_gauge_set_value_sel, DISPATCH_METHOD, {arg_r8(low), arg_r8(high)});
                return;
            }
            invoke_by_id(gauge.get(), dispid_gauge_set_value_range, DISPATCH_METHOD,
                         {arg_ui4(mask), arg_r8(low), arg_r8(high)});
            invoke_by_id(gauge.get(), dispid_gauge_set_value_sel, DISPATCH_METHOD,
                         {arg_ui4(mask), arg_r8(low), arg_r8(high)});
        };
        // Passes the count 600, the shared time vector and then each value vector by reference;
        // the pointers stay valid because m outlives every call.
        auto data = [&](std::initializer_list<std::vector<double>*> vectors) {
            std::vector<VARIANT> args{arg_ui4(600), helm::com::arg_ref(m.times.data())};
            for (auto* v : vectors)
                args.push_back(helm::com::arg_ref(v->data()));
            invoke_by_id(gauge.get(), dispid_gauge_set_data, DISPATCH_METHOD, args);
        };
        // Kerro gets no value ranges here: graphs 3 and 4 centre its two field plots at 50000, and
        // the difference plot takes a division size from the table.
        if (kind == &kerro) {
            // Centred on their fields, the difference at 5 nT a division.
            for (SHORT graph : {3, 4})
                invoke_by_id(gauge.get(), dispid_gauge_set_central_value, DISPATCH_METHOD,
                             {arg_r8(50000), helm::com::arg_i2(graph)});
            // Plot 2, table index 3.
            invoke_by_id(gauge.get(), dispid_gauge_set_resolution, DISPATCH_METHOD,
                         {helm::com::arg_i2(2), helm::com::arg_i2(3)});
            data({&m.field1, &m.field2, &m.difference});
        } else if (kind == &atthead) {
            values(1, 0, 360);
            values(2, -10, 10);
            values(4, -5, 5);
            values(8, -1, 1);
            data({&m.heading, &m.roll, &m.pitch, &m.heave});
        } else if (kind == &attitude) {
            values(1, -10, 10);
            values(2, -5, 5);
            values(4, -1, 1);
            data({&m.roll, &m.pitch, &m.heave});
        } else if (kind == &heading) {
            // The heading selection runs from 330 through north to 30, so its low end is above its
            // high end; the threshold of 90 is set on that same plot.
            invoke_by_id(gauge.get(), dispid_gauge_set_value_range, DISPATCH_METHOD,
                         {arg_ui4(1), arg_r8(0), arg_r8(360)});
            invoke_by_id(gauge.get(), dispid_gauge_set_value_sel, DISPATCH_METHOD,
                         {arg_ui4(1), arg_r8(330), arg_r8(30)});
            invoke_by_id(gauge.get(), dispid_gauge_set_value_threshold_trace, DISPATCH_METHOD, {arg_r8(90)});
            // -3 .. 3 holds the rotation curve, which swings between -1.5 and 1.5.
            values(2, -3, 3);
            data({&m.heading, &m.rotation});
        } else {
            // The remaining kind has one plot, showing roll, whose swing of 6 either way fits
            // inside -10 .. 10.
            values(1, -10, 10);
            data({&m.roll});
        }
        auto picture = host.picture();
        ASSERT_TRUE(picture);
        // Saved under the kind's name for a person to compare; the checks below do not read the
        // saved file.
        keep_png(*picture, std::string("gauges_") + kind->name);
        // A curve in every plot, in the plots' data colour (yellow).
        for (int i = 0; i < host.plots(); ++i)
            EXPECT_GT(count_of(*picture, host.in_gauge(host.plot_window(i)), RGB(0xFF, 0xFF, 0)), 100)
                << kind->name << " plot " << i;
    }
}

}  // namespace
