// The common design of the five gauges, on the real plug-ins: each opens
// with its plots made by class id inside its own dialog, its members
// reach exactly the plots of their mask, the operator's sliders move the
// plots and fire the events, the stacking layout follows visibility and
// the sliders' switches, and a gauge without Gaugebase still opens and
// answers.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "gauge_fixture.h"
#include "helm/user/testing/driver.h"

namespace {

using namespace gauges_test;
using helm::com::Bstr;
using helm::com::ComPtr;
namespace driver = helm::user::testing;

TEST(Gauges, EachOpensWithItsPlotsMadeByClassIdInItsOwnDialog)
{
    struct Case {
        const GaugeKind* kind;
        const char* prog_id;
        std::vector<const char*> titles;
        std::vector<const char*> units;
        const char* time_unit;
    };
    const Case cases[] = {
        {&kerro, "KerroGauge.FtKerroCtrl", {"Kerro 1", "Kerro 2", "Diff\xE9rence"}, {"(T)", "(T)", "(T)"}, " s"},
        {&atthead, "AttHeadGauge.FtAttitudeHead", {"Heading", "Roll", "Pitch", "Heave"},
         {"(\xB0)", "(\xB0)", "(\xB0)", "(m)"}, "(s)"},
        {&attitude, "AttitudeGauge.FtAttitudeCtrl", {"Roll", "Pitch", "Heave"}, {"(\xB0)", "(\xB0)", "(m)"}, "(s)"},
        {&heading, "HeadingGauge.FtHeadingCtrl", {"Heading", "Rotation speed"}, {"(\xB0)", "(\xB0)"}, "(s)"},
        {&single, "SingleGauge.FtOneCtrl", {"Titre"}, {""}, "(s)"},
    };
    for (const Case& c : cases) {
        GaugeHost host(*c.kind);
        ASSERT_TRUE(host.window()) << c.kind->name;
        CLSID found{};
        EXPECT_EQ(CLSIDFromProgID(helm::com::widen(c.prog_id).c_str(), &found), S_OK) << c.prog_id;
        EXPECT_EQ(found, c.kind->clsid) << c.prog_id;
        EXPECT_EQ(helm::com::find_class(c.kind->clsid)->toolbox_bitmap, 103);
        for (int i = 0; i < host.plots(); ++i) {
            ComPtr<IDispatch> plot = host.plot(i);
            ASSERT_TRUE(plot) << c.kind->name << " plot " << i;
            // Heading's first plot wraps; every other is a plain plot.
            const bool wrapping = c.kind == &heading && i == 0;
            EXPECT_EQ(bool(plot.query<IFtCtrlModulo>()), wrapping) << c.kind->name << " plot " << i;
            EXPECT_EQ(plot_text(plot.get(), dispid_ft_title), c.titles[size_t(i)]);
            EXPECT_EQ(plot_text(plot.get(), dispid_ft_title_on), "-1");
            EXPECT_EQ(plot_text(plot.get(), dispid_ft_value_unit), c.units[size_t(i)]);
            EXPECT_EQ(plot_text(plot.get(), dispid_ft_time_caption), "Timetag");
            EXPECT_EQ(plot_text(plot.get(), dispid_ft_time_unit), c.time_unit);
            EXPECT_EQ(plot_text(plot.get(), dispid_ft_background_color), std::to_string(0xA9A9A9));
            EXPECT_EQ(plot_text(plot.get(), dispid_ft_time_axis_color), std::to_string(0x00A5FF));
            EXPECT_EQ(plot_text(plot.get(), dispid_ft_value_axis_color), std::to_string(0xB48246));
            // Value labels are on in every plot (the label arrangement).
            EXPECT_EQ(plot_text(plot.get(), dispid_ft_value_label_on), "-1");
        }
        // Value captions: the title, "Champ" on KerroGauge, "Value" on SingleGauge.
        const char* caption = c.kind == &kerro ? "Champ" : c.kind == &single ? "Value" : c.titles[0];
        EXPECT_EQ(plot_text(host.plot(0).get(), dispid_ft_value_caption), caption) << c.kind->name;
    }
}

// Puts through the gauge's interface reach the plots of the mask and no
// other; bits above the plot count are ignored.
TEST(Gauges, MaskedCallsReachExactlyThePlotsOfTheMask)
{
    for (const GaugeKind* kind : {&kerro, &atthead, &attitude, &heading}) {
        GaugeHost host(*kind);
        auto gauge = host.gauge<IDispatch>();
        ASSERT_TRUE(gauge);
        const ULONG all = (1u << host.plots()) - 1;
        for (ULONG mask : {0u, 1u, 2u, 5u, 6u, all, 0xFFFFFFF0u | 2u}) {
            const OLE_COLOR colour = 0x010203 * (mask % 7 + 1);
            // Everything back to one colour, then the mask's plots another.
            ASSERT_EQ(helm::com::invoke_by_id(gauge.get(), dispid_gauge_data_color, DISPATCH_PROPERTYPUT,
                                              {helm::com::arg_ui4(all), helm::com::arg_ui4(0x00FFFF)}),
                      S_OK);
            ASSERT_EQ(helm::com::invoke_by_id(gauge.get(), dispid_gauge_data_color, DISPATCH_PROPERTYPUT,
                                              {helm::com::arg_ui4(mask), helm::com::arg_ui4(colour)}),
                      S_OK);
            for (int i = 0; i < host.plots(); ++i) {
                const bool selected = (mask >> i) & 1;
                EXPECT_EQ(plot_text(host.plot(i).get(), dispid_ft_data_color),
                          std::to_string(selected ? colour : 0x00FFFF))
                    << kind->name << " mask " << mask << " plot " << i;
            }
        }
        // A getter reads the lowest plot of its mask; with no plot of the
        // mask it answers S_FALSE and leaves the output alone.
        helm::com::invoke_by_id(host.plot(1).get(), dispid_ft_title, DISPATCH_PROPERTYPUT,
                                {helm::com::arg_bstr(Bstr(std::string_view("second")).get())});
        auto masked = host.gauge<IFtGaugeHead>();
        helm::com::Variant title;
        ASSERT_EQ(helm::com::invoke_by_id(gauge.get(), dispid_gauge_sub_title, DISPATCH_PROPERTYGET,
                                          {helm::com::arg_ui4(6)}, &title),
                  S_OK);
        EXPECT_EQ(helm::com::text_from_bstr(title.bstrVal), "second");
        helm::com::Variant none;
        EXPECT_EQ(helm::com::invoke_by_id(gauge.get(), dispid_gauge_sub_title, DISPATCH_PROPERTYGET,
                                          {helm::com::arg_ui4(0)}, &none),
                  S_FALSE);
        // The value getters answer E_FAIL with zeros for an empty mask.
        double low = 7, high = 7;
        EXPECT_EQ(masked->F_GetValueRange(0, &low, &high), E_FAIL);
        EXPECT_EQ(low, 0.0);
        EXPECT_EQ(high, 0.0);
        LONG samples = 7;
        EXPECT_EQ(masked->F_GetValueSamples(0x100, &samples), E_FAIL);
        EXPECT_EQ(samples, 0);
        // A value method reaches only its plots, and their sliders.
        const auto first_range = plot_pair(host.plot(0).get(), dispid_ft_get_value_range);
        ASSERT_EQ(masked->F_SetValueRange(2, -50, 50), S_OK);
        ASSERT_EQ(masked->F_SetValueSel(2, -20, 30), S_OK);
        EXPECT_EQ(plot_pair(host.plot(1).get(), dispid_ft_get_value_range), std::make_pair(-50.0, 50.0));
        EXPECT_EQ(plot_pair(host.plot(0).get(), dispid_ft_get_value_range), first_range);
        if (kind != &kerro) {  // KerroGauge's plots keep five divisions about a centre
            EXPECT_EQ(plot_pair(host.plot(1).get(), dispid_ft_get_value_sel), std::make_pair(-20.0, 30.0));
        }
        ASSERT_EQ(masked->F_GetValueSel(0x2, &low, &high), S_OK);
        EXPECT_EQ(plot_pair(host.plot(1).get(), dispid_ft_get_value_sel), std::make_pair(low, high));
    }
}

}  // namespace
