// AttHeadGauge: heading, roll, pitch and heave (or speed norm) in four
// plots, the graph dialog's gauge.

#include <windows.h>

#include "FtGaugeControl.h"

namespace {

// Declared before the class because the class names it as a template argument; it is defined after
// the class.
const helm::com::DispatchTable<IFtAttitudeHeadingCtrl>& atthead_table();

// Built once at namespace scope and held by reference in the gauge (CFtGauge keeps `m_design` as a
// reference), so it must live as long as any control. Plot i uses item plots[i] and value slider
// sliders[i], so heading is plot 0 on item 208.
const GaugeDesign design = [] {
    GaugeDesign d;
    d.plots = 4;
    const int plots[] = {208, 201, 202, 203}, sliders[] = {210, 204, 205, 206};
    const char* titles[] = {"Heading", "Roll", "Pitch", "Heave"};
    const char* units[] = {"(\xB0)", "(\xB0)", "(\xB0)", "(m)"};
    for (int i = 0; i < 4; ++i) {
        d.plot_items[i] = plots[i];
        d.value_slider_items[i] = sliders[i];
        d.titles[i] = titles[i];
        d.value_units[i] = units[i];
    }
    d.time_slider_item = 207;
    // The time axis's length and the time-sample count come from plot 1, roll, on item 201.
    d.time_reference = 1;  // roll
    // Bits 0 to 3 are set, so the dialog's start-up gives every plot the axis colours.
    d.colour_mask = 15;
    d.default_title = "FtAttitudeHeadingCtrl";
    return d;
}();

class FtAttitudeHeadingCtrl final : public FtGaugeControl<IFtAttitudeHeadingCtrl, atthead_table> {
public:
    FtAttitudeHeadingCtrl() : FtGaugeControl(DIID__IFtAttitudeHeadingCtrlEvents, helm_this_module(), design) {}

    HRESULT F_SetData(ULONG V_L_nValue, double* V_P_D_vTime, double* V_P_D_vHeading, double* V_P_D_vRoll,
                      double* V_P_D_vPitch, double* V_P_D_vHeave) override
    {
        // The vectors go in plot order: heading to plot 0, roll to 1, pitch to 2, heave to 3. A
        // null vector clears its plot.
        return SetData(V_L_nValue, V_P_D_vTime, {V_P_D_vHeading, V_P_D_vRoll, V_P_D_vPitch, V_P_D_vHeave});
    }
};

const helm::com::DispatchTable<IFtAttitudeHeadingCtrl>& atthead_table()
{
    using I = IFtAttitudeHeadingCtrl;
    // The function-local static builds the table on the first call: the shared gauge members, plus
    // F_SetData with a count and five by-reference doubles (times and the four vectors).
    static const helm::com::DispatchTable<I> table([] {
        auto members = gauge_members<I>();
        constexpr VARTYPE R8_REF = VT_R8 | VT_BYREF;
        members.push_back(helm::com::method<I, &I::F_SetData, VT_UI4, R8_REF, R8_REF, R8_REF, R8_REF, R8_REF>(
            dispid_gauge_set_data, "F_SetData"));
        return members;
    }());
    return table;
}

// The server registers the one control class and the function that creates it.
helm::com::Server server({
    {helm::com::control_registration(CLSID_FtAttitudeHeadingCtrl, "FtAttitudeHeadingCtrl Class",
                                     "AttHeadGauge.FtAttitudeHe.1", "AttHeadGauge.FtAttitudeHead",
                                     LIBID_AttHeadGaugeLib),
     &helm::com::Server::create<FtAttitudeHeadingCtrl>},
});

}  // namespace

HELM_COM_PLUGIN_ENTRY_POINTS(server)
