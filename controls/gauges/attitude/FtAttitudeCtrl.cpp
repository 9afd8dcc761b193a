// AttitudeGauge: roll, pitch and heave in three plots.

#include <windows.h>

#include "FtGaugeControl.h"

namespace {

const helm::com::DispatchTable<IFtAttitudeCtrl>& attitude_table();

// Plot i sits on item 201 + i and its value slider on 204 + i, so 201 to 203 and 204 to 206.
// `time_reference` keeps its default 0, so roll gives the time-axis length.
const GaugeDesign design = [] {
    GaugeDesign d;
    d.plots = 3;
    const char* titles[] = {"Roll", "Pitch", "Heave"};
    const char* units[] = {"(\xB0)", "(\xB0)", "(m)"};
    for (int i = 0; i < 3; ++i) {
        d.plot_items[i] = 201 + i;
        d.value_slider_items[i] = 204 + i;
        d.titles[i] = titles[i];
        d.value_units[i] = units[i];
    }
    d.time_slider_item = 207;
    // Bits 0 to 2 are set, so all three plots get the axis colours at start-up.
    d.colour_mask = 7;
    d.default_title = "FtAttitudeCtrl";
    return d;
}();

class FtAttitudeCtrl final : public FtGaugeControl<IFtAttitudeCtrl, attitude_table> {
public:
    FtAttitudeCtrl() : FtGaugeControl(DIID__IFtAttitudeCtrlEvents, helm_this_module(), design) {}

    HRESULT F_SetData(ULONG V_L_nValue, double* V_P_D_vTime, double* V_P_D_vRoll, double* V_P_D_vPitch,
                      double* V_P_D_vHeave) override
    {
        // Plot order: roll to 0, pitch to 1, heave to 2. When `times` is null, every plot is
        // cleared.
        return SetData(V_L_nValue, V_P_D_vTime, {V_P_D_vRoll, V_P_D_vPitch, V_P_D_vHeave});
    }
};

const helm::com::DispatchTable<IFtAttitudeCtrl>& attitude_table()
{
    using I = IFtAttitudeCtrl;
    // Built once on the first call: the shared members plus F_SetData with a count and four
    // by-reference doubles (times and three vectors).
    static const helm::com::DispatchTable<I> table([] {
        auto members = gauge_members<I>();
        constexpr VARTYPE R8_REF = VT_R8 | VT_BYREF;
        members.push_back(helm::com::method<I, &I::F_SetData, VT_UI4, R8_REF, R8_REF, R8_REF, R8_REF>(
            dispid_gauge_set_data, "F_SetData"));
        return members;
    }());
    return table;
}

// Registers one control class, its names and type library, and the function that creates it.
helm::com::Server server({
    {helm::com::control_registration(CLSID_FtAttitudeCtrl, "FtAttitudeCtrl Class", "AttitudeGauge.FtAttitudeCtrl.1",
                                     "AttitudeGauge.FtAttitudeCtrl", LIBID_AttitudeGaugeLib),
     &helm::com::Server::create<FtAttitudeCtrl>},
});

}  // namespace

HELM_COM_PLUGIN_ENTRY_POINTS(server)
