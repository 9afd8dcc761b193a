// HeadingGauge: a wrapping heading plot above a rotation-speed plot. The
// heading plot's value window is a span of degrees that may wrap through
// 0/360; its value slider sets the span's width about the window's centre,
// and new data scroll the window so that the newest heading stays inside.

#include <windows.h>

#include <cmath>

#include "FtGaugeControl.h"
#include "helm/sigproc/Graduation.h"

namespace {

const helm::com::DispatchTable<IFtHeadingCtrl>& heading_table();

constexpr int heading = 0, speed = 1;

const GaugeDesign design = [] {
    GaugeDesign d;
    d.plots = 2;
    d.plot_items[heading] = 202;
    d.plot_items[speed] = 203;
    d.value_slider_items[heading] = 208;
    d.value_slider_items[speed] = 206;
    d.titles[heading] = "Heading";
    d.titles[speed] = "Rotation speed";
    d.value_units[heading] = d.value_units[speed] = "(\xB0)";
    d.time_slider_item = 207;
    d.wrapping_first = true;
    d.colour_mask = 3;
    d.default_title = "FtAttitudeHeadingCtrl";
    return d;
}();

// Angles in degrees; a span lo .. hi wraps when hi <= lo.
double span_width(double lo, double hi) { return hi <= lo ? hi + 360 - lo : hi - lo; }
double below_turn(double a) { return a >= 360 ? a - 360 : a; }
double above_zero(double a) { return a < 0 ? a + 360 : a; }

class FtHeadingCtrl final : public FtGaugeControl<IFtHeadingCtrl, heading_table> {
public:
    FtHeadingCtrl() : FtGaugeControl(DIID__IFtHeadingCtrlEvents, helm_this_module(), design) {}

    HRESULT F_SetData(ULONG V_L_nValue, double* V_P_D_vTime, double* V_P_D_vHeading, double* V_P_D_vSpeed) override
    {
        return SetData(V_L_nValue, V_P_D_vTime, {V_P_D_vHeading, V_P_D_vSpeed});
    }
    HRESULT F_SetValueThresholdTrace(double V_D_val) override
    {
        IFtCtrlModulo* plot = m_plots[heading].wrapping();
        return plot ? plot->F_SetValueThresholdTrace(V_D_val) : S_OK;
    }

private:
    HRESULT Init() override
    {
        // Only widened or narrowed about its centre, once the host has
        // called F_Init.
        m_value_sliders[heading].F_Able_Drum_behaviour(true);
        m_value_sliders[heading].F_Disable_Move();
        return CFtGauge::Init();
    }
    HRESULT InitPlot(int i) override
    {
        if (i != heading)
            return CFtGauge::InitPlot(i);
        // The heading plot has no frame.
        return InitPlotFramed(heading, false);
    }

    HRESULT SetValueRangeOf(int i, double a, double b) override
    {
        if (i != heading)
            return CFtGauge::SetValueRangeOf(i, a, b);
        if (HRESULT hr = m_plots[heading].visit([&](auto& p) { return p.F_SetValueRange(a, b); }); FAILED(hr))
            return hr;
        m_value_sliders[heading].P_SetRange(a, b);
        m_value_sliders[heading].P_SetSel(a, b);
        return S_OK;
    }

    // The heading slider shows the window's width, centred on 180.
    HRESULT SetValueSelOf(int i, double lo, double hi) override
    {
        if (i != heading)
            return CFtGauge::SetValueSelOf(i, lo, hi);
        if (HRESULT hr = m_plots[heading].visit([&](auto& p) { return p.F_SetValueSel(lo, hi); }); FAILED(hr))
            return hr;
        const double d = (360 - span_width(lo, hi)) / 2;
        m_value_sliders[heading].P_SetSel(d, 360 - d);
        return HeadingGraduation(lo, hi);
    }

    HRESULT HeadingGraduation(double lo, double hi)
    {
        ULONG samples = 0;
        if (HRESULT hr = m_plots[heading].visit([&](auto& p) { return p.F_GetValueSamples(&samples); }); FAILED(hr))
            return hr;
        double step = 0;
        int spacing = 0;
        const double end = lo > hi ? hi + 360 : hi;
        if (F_DllGetGraduationVal(lo, end, static_cast<int>(std::min<ULONG>(samples, 1u << 30)), 0, &step,
                                  &spacing) == -1)
            return S_OK;
        return m_plots[heading].visit([&](auto& p) { return p.F_SetValueTicks(step); });
    }

    // The slider's width becomes the window's, about the window's centre.
    void OnValueSlider(int i) override
    {
        if (i != heading)
            return CFtGauge::OnValueSlider(i);
        CSliderCtrlRangeDbl& slider = m_value_sliders[heading];
        slider.P_ReadSel();
        const double half = (slider.F_GetSelMaxDbl() - slider.F_GetSelMinDbl()) / 2;
        double lo = 0, hi = 0;
        if (FAILED(m_plots[heading].visit([&](auto& p) { return p.F_GetValueSel(&lo, &hi); })))
            return;
        double centre = lo + span_width(lo, hi) / 2;
        if (centre > 360)
            centre -= 360;
        double new_lo = centre - half, new_hi = centre + half;
        if (new_lo < 0)
            new_lo += 360;
        if (new_hi > 360)
            new_hi -= 360;
        if (SUCCEEDED(m_plots[heading].visit([&](auto& p) { return p.F_SetValueSel(new_lo, new_hi); })))
            HeadingGraduation(new_lo, new_hi);
    }

    void GraduateValuesOnResize() override
    {
        if (m_plots[heading])
            HeadingGraduation(m_value_sliders[heading].F_GetSelMinDbl(), m_value_sliders[heading].F_GetSelMaxDbl());
        if (m_plots[speed])
            ValueGraduation(speed, m_value_sliders[speed].F_GetSelMinDbl(), m_value_sliders[speed].F_GetSelMaxDbl());
    }

    // Scrolls the heading window so that the newest heading stays inside
    // its inner band (the window less a tenth of its width at each end),
    // keeping the width, toward where the heading is going.
    HRESULT BeforeData(ULONG count, const double* times, std::initializer_list<double*> vectors) override
    {
        const double* headings = vectors.size() > 0 ? *vectors.begin() : nullptr;
        if (count == 0 || !times || !headings || !m_plots[heading])
            return S_OK;  // no sample: no follow and no time stamp
        double lo = 0, hi = 0;
        if (HRESULT hr = m_plots[heading].visit([&](auto& p) { return p.F_GetValueSel(&lo, &hi); }); FAILED(hr))
            return hr;
        const double width = span_width(lo, hi), margin = 0.1 * width;
        const double g = below_turn(lo + margin), h = above_zero(hi - margin);
        ULONG k = 0;
        for (ULONG i = 0; i < count; ++i)
            if (times[i] == m_last_time) {
                k = i;
                break;
            }
        const double newest = headings[count - 1];
        const bool outside = (g < h && (newest > h || newest < g)) || (g > h && h < newest && newest < g);
        if (g != h && outside) {
            const double diff = newest - headings[k];
            const bool falling = (diff > -180 && diff < 0) || diff > 180;
            double new_lo = 0, new_hi = 0;
            if (falling) {
                new_lo = above_zero(newest - margin);
                new_hi = below_turn(new_lo + width);
            } else {
                new_hi = below_turn(newest + margin);
                new_lo = above_zero(new_hi - width);
            }
            if (HRESULT hr = m_plots[heading].visit([&](auto& p) { return p.F_SetValueSel(new_lo, new_hi); });
                FAILED(hr))
                return hr;
        }
        m_last_time = times[count - 1];
        return S_OK;
    }

    double m_last_time = 0.0;  // the newest sample's time of the previous F_SetData
};

const helm::com::DispatchTable<IFtHeadingCtrl>& heading_table()
{
    using I = IFtHeadingCtrl;
    static const helm::com::DispatchTable<I> table([] {
        auto members = gauge_members<I>();
        constexpr VARTYPE R8_REF = VT_R8 | VT_BYREF;
        members.push_back(helm::com::method<I, &I::F_SetData, VT_UI4, R8_REF, R8_REF, R8_REF>(dispid_gauge_set_data,
                                                                                             "F_SetData"));
        members.push_back(helm::com::method<I, &I::F_SetValueThresholdTrace, VT_R8>(
            dispid_gauge_set_value_threshold_trace, "F_SetValueThresholdTrace"));
        return members;
    }());
    return table;
}

helm::com::Server server({
    {helm::com::control_registration(CLSID_FtHeadingCtrl, "FtHeadingCtrl Class", "HeadingGauge.FtHeadingCtrl.1",
                                     "HeadingGauge.FtHeadingCtrl", LIBID_HeadingGaugeLib),
     &helm::com::Server::create<FtHeadingCtrl>},
});

}  // namespace

HELM_COM_PLUGIN_ENTRY_POINTS(server)
