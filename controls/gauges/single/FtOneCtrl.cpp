// SingleGauge: one plot above its time slider, with its value slider at
// its right; no mask anywhere: every member acts on the one plot, and its
// title properties are the plot's.

#include <windows.h>

#include "GaugeComposite.h"
#include "helm/com/dispatch_members.h"

namespace {

// Declared ahead of the class because GaugeComposite takes this function as a template argument.
const helm::com::DispatchTable<IFtOneCtrl>& one_table();

// Built once at namespace scope: one plot with its value slider, plus one time slider.
const GaugeDesign design = [] {
    GaugeDesign d;
    d.plots = 1;
    d.plot_items[0] = 201;
    d.value_slider_items[0] = 203;
    d.titles[0] = "Titre";
    d.value_captions[0] = "Value";
    d.time_slider_item = 202;
    d.colour_mask = 1;
    return d;
}();

// Maps each IFtOneCtrl member straight onto a GaugeComposite helper. Where a helper takes a plot
// argument, 1 is passed, since the caller names no plot; the members that act on the whole gauge
// take none.
class FtOneCtrl final : public GaugeComposite<IFtOneCtrl, one_table> {
public:
    FtOneCtrl() : GaugeComposite(DIID__IFtOneCtrlEvents, helm_this_module(), design) {}

    // Both arguments are ignored; only the common Init runs.
    HRESULT F_Init(USHORT, ULONG) override { return Init(); }
    // The time members pass their bounds to the base unchanged and take no plot argument, as there
    // is only the one time slider.
    HRESULT F_SetTimeRange(double V_D_brInf, double V_D_brSup) override { return SetTimeRange(V_D_brInf, V_D_brSup); }
    HRESULT F_GetTimeRange(double* V_P_D_brInf, double* V_P_D_brSup) override
    {
        return GetTimeRange(V_P_D_brInf, V_P_D_brSup);
    }
    HRESULT F_SetTimeSel(double V_D_brInf, double V_D_brSup) override { return SetTimeSel(V_D_brInf, V_D_brSup); }
    HRESULT F_GetTimeSel(double* V_P_D_brInf, double* V_P_D_brSup) override
    {
        return GetTimeSel(V_P_D_brInf, V_P_D_brSup);
    }
    // The count is written through the caller's LONG, listed as VT_I4 by reference in the table.
    HRESULT F_GetTimeSamples(LONG* V_P_L_timeSamples) override { return GetTimeSamples(V_P_L_timeSamples); }
    // The caller gives only the bounds; the 1 picks the plot.
    HRESULT F_SetValueRange(double V_D_brInf, double V_D_brSup) override
    {
        return SetValueRange(1, V_D_brInf, V_D_brSup);
    }
    HRESULT F_GetValueRange(double* V_P_D_brInf, double* V_P_D_brSup) override
    {
        return GetValueRange(1, V_P_D_brInf, V_P_D_brSup);
    }
    // Value selection goes to the plot as given, with no division size or recentring applied on
    // top.
    HRESULT F_SetValueSel(double V_D_brInf, double V_D_brSup) override { return SetValueSel(1, V_D_brInf, V_D_brSup); }
    HRESULT F_GetValueSel(double* V_P_D_brInf, double* V_P_D_brSup) override
    {
        return GetValueSel(1, V_P_D_brInf, V_P_D_brSup);
    }
    HRESULT F_GetValueSamples(LONG* V_P_L_valueSamples) override { return GetValueSamples(1, V_P_L_valueSamples); }
    // One value array goes to the one plot, passed with the count and time array in the same call.
    HRESULT F_SetData(ULONG V_L_nValue, double* V_P_D_vTime, double* V_P_D_vValue) override
    {
        return SetData(V_L_nValue, V_P_D_vTime, {V_P_D_vValue});
    }
    // The getter reads through Get with plot 1, while the setter uses PutVisible, a separate base
    // helper, rather than Put.
    HRESULT get_Visible(VARIANT_BOOL* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_Visible(pVal); }); }
    HRESULT put_Visible(VARIANT_BOOL newVal) override { return PutVisible(1, newVal); }
    // Takes no plot argument, unlike the plot properties below.
    HRESULT put_BackgroundColor(OLE_COLOR newVal) override { return PutBackgroundColor(newVal); }
    // The label switches, like the slider switches further on, go through their own base helpers
    // with no plot argument.
    HRESULT get_TimeLabelOn(VARIANT_BOOL* pVal) override { return GetTimeLabelOn(pVal); }
    HRESULT put_TimeLabelOn(VARIANT_BOOL newVal) override { return PutTimeLabelOn(newVal); }
    // The timetag arrives as a double, and hour, minute and second as three SHORTs, matching VT_R8
    // and three VT_I2 in the table.
    HRESULT F_SetTimeReference(double V_D_timetag, SHORT V_H_hour, SHORT V_H_minute, SHORT V_H_second) override
    {
        return SetTimeReference(V_D_timetag, V_H_hour, V_H_minute, V_H_second);
    }
    // Put only: the class defines no getter for TimeShowHMS, and the table lists only its put.
    HRESULT put_TimeShowHMS(VARIANT_BOOL newVal) override { return PutTimeShowHMS(newVal); }
    HRESULT get_ValueLabelOn(VARIANT_BOOL* pVal) override { return GetValueLabelOn(pVal); }
    HRESULT put_ValueLabelOn(VARIANT_BOOL newVal) override { return PutValueLabelOn(newVal); }
    HRESULT F_Refresh() override { return Refresh(); }
    HRESULT get_TimeSliderOn(VARIANT_BOOL* pVal) override { return GetTimeSliderOn(pVal); }
    HRESULT put_TimeSliderOn(VARIANT_BOOL newVal) override { return PutTimeSliderOn(newVal); }
    HRESULT get_ValueSliderOn(VARIANT_BOOL* pVal) override { return GetValueSliderOn(pVal); }
    HRESULT put_ValueSliderOn(VARIANT_BOOL newVal) override { return PutValueSliderOn(newVal); }
    // Three separate calls on the time slider, each taking no arguments.
    HRESULT F_TimeDisableMove() override { return TimeDisableMove(); }
    HRESULT F_TimeDisableResizeMin() override { return TimeDisableResizeMin(); }
    HRESULT F_TimeDisableResizeMax() override { return TimeDisableResizeMax(); }

    // The plot's own properties.
    HRESULT get_Title(BSTR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_Title(pVal); }); }
    // The title is put as given; nothing here appends to it or strips from it.
    HRESULT put_Title(BSTR newVal) override { return Put(1, [&](auto& p) { return p.put_Title(newVal); }); }
    HRESULT get_TitleOn(VARIANT_BOOL* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_TitleOn(pVal); }); }
    HRESULT put_TitleOn(VARIANT_BOOL newVal) override { return Put(1, [&](auto& p) { return p.put_TitleOn(newVal); }); }
    HRESULT get_TitleColor(OLE_COLOR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_TitleColor(pVal); }); }
    HRESULT put_TitleColor(OLE_COLOR newVal) override { return Put(1, [&](auto& p) { return p.put_TitleColor(newVal); }); }
    // Fonts are named by BSTR and sizes are SHORTs, VT_BSTR and VT_I2 in the table.
    HRESULT get_TitleFont(BSTR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_TitleFont(pVal); }); }
    HRESULT put_TitleFont(BSTR newVal) override { return Put(1, [&](auto& p) { return p.put_TitleFont(newVal); }); }
    HRESULT get_TitleFontSize(SHORT* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_TitleFontSize(pVal); }); }
    HRESULT put_TitleFontSize(SHORT newVal) override { return Put(1, [&](auto& p) { return p.put_TitleFontSize(newVal); }); }
    // These time-axis properties reach plot 1 through Get and Put, while the time slider members
    // above go through their own helpers.
    HRESULT get_TimeFont(BSTR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_TimeFont(pVal); }); }
    HRESULT put_TimeFont(BSTR newVal) override { return Put(1, [&](auto& p) { return p.put_TimeFont(newVal); }); }
    HRESULT get_TimeFontSize(SHORT* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_TimeFontSize(pVal); }); }
    HRESULT put_TimeFontSize(SHORT newVal) override { return Put(1, [&](auto& p) { return p.put_TimeFontSize(newVal); }); }
    HRESULT get_TimeAxisColor(OLE_COLOR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_TimeAxisColor(pVal); }); }
    HRESULT put_TimeAxisColor(OLE_COLOR newVal) override { return Put(1, [&](auto& p) { return p.put_TimeAxisColor(newVal); }); }
    HRESULT get_TimeAxisTicksOn(VARIANT_BOOL* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_TimeAxisTicksOn(pVal); }); }
    HRESULT put_TimeAxisTicksOn(VARIANT_BOOL newVal) override { return Put(1, [&](auto& p) { return p.put_TimeAxisTicksOn(newVal); }); }
    HRESULT get_TimeCaption(BSTR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_TimeCaption(pVal); }); }
    HRESULT put_TimeCaption(BSTR newVal) override { return Put(1, [&](auto& p) { return p.put_TimeCaption(newVal); }); }
    HRESULT get_TimeUnit(BSTR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_TimeUnit(pVal); }); }
    HRESULT put_TimeUnit(BSTR newVal) override { return Put(1, [&](auto& p) { return p.put_TimeUnit(newVal); }); }
    HRESULT get_TimeFormat(BSTR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_TimeFormat(pVal); }); }
    HRESULT put_TimeFormat(BSTR newVal) override { return Put(1, [&](auto& p) { return p.put_TimeFormat(newVal); }); }
    // TimeZero and ValueZero are doubles, VT_R8 in the table.
    HRESULT get_TimeZero(double* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_TimeZero(pVal); }); }
    HRESULT put_TimeZero(double newVal) override { return Put(1, [&](auto& p) { return p.put_TimeZero(newVal); }); }
    HRESULT get_ValueFont(BSTR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_ValueFont(pVal); }); }
    HRESULT put_ValueFont(BSTR newVal) override { return Put(1, [&](auto& p) { return p.put_ValueFont(newVal); }); }
    HRESULT get_ValueFontSize(SHORT* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_ValueFontSize(pVal); }); }
    HRESULT put_ValueFontSize(SHORT newVal) override { return Put(1, [&](auto& p) { return p.put_ValueFontSize(newVal); }); }
    HRESULT get_ValueAxisColor(OLE_COLOR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_ValueAxisColor(pVal); }); }
    HRESULT put_ValueAxisColor(OLE_COLOR newVal) override { return Put(1, [&](auto& p) { return p.put_ValueAxisColor(newVal); }); }
    HRESULT get_ValueAxisTicksOn(VARIANT_BOOL* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_ValueAxisTicksOn(pVal); }); }
    HRESULT put_ValueAxisTicksOn(VARIANT_BOOL newVal) override { return Put(1, [&](auto& p) { return p.put_ValueAxisTicksOn(newVal); }); }
    HRESULT get_ValueCaption(BSTR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_ValueCaption(pVal); }); }
    HRESULT put_ValueCaption(BSTR newVal) override { return Put(1, [&](auto& p) { return p.put_ValueCaption(newVal); }); }
    HRESULT get_ValueUnit(BSTR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_ValueUnit(pVal); }); }
    HRESULT put_ValueUnit(BSTR newVal) override { return Put(1, [&](auto& p) { return p.put_ValueUnit(newVal); }); }
    // The format string is passed through as given; nothing in this class checks it.
    HRESULT get_ValueFormat(BSTR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_ValueFormat(pVal); }); }
    HRESULT put_ValueFormat(BSTR newVal) override { return Put(1, [&](auto& p) { return p.put_ValueFormat(newVal); }); }
    HRESULT get_ValueZero(double* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_ValueZero(pVal); }); }
    HRESULT put_ValueZero(double newVal) override { return Put(1, [&](auto& p) { return p.put_ValueZero(newVal); }); }
    // Colours are OLE_COLOR values, listed as VT_UI4 in the table.
    HRESULT get_DataColor(OLE_COLOR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_DataColor(pVal); }); }
    HRESULT put_DataColor(OLE_COLOR newVal) override { return Put(1, [&](auto& p) { return p.put_DataColor(newVal); }); }
    HRESULT get_Border(VARIANT_BOOL* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_Border(pVal); }); }
    HRESULT put_Border(VARIANT_BOOL newVal) override { return Put(1, [&](auto& p) { return p.put_Border(newVal); }); }
    HRESULT get_BorderColor(OLE_COLOR* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_BorderColor(pVal); }); }
    HRESULT put_BorderColor(OLE_COLOR newVal) override { return Put(1, [&](auto& p) { return p.put_BorderColor(newVal); }); }
    // The four border sizes are SHORTs, VT_I2 in the table.
    HRESULT get_TopBorderHeight(SHORT* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_TopBorderHeight(pVal); }); }
    HRESULT put_TopBorderHeight(SHORT newVal) override { return Put(1, [&](auto& p) { return p.put_TopBorderHeight(newVal); }); }
    HRESULT get_BottomBorderHeight(SHORT* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_BottomBorderHeight(pVal); }); }
    HRESULT put_BottomBorderHeight(SHORT newVal) override { return Put(1, [&](auto& p) { return p.put_BottomBorderHeight(newVal); }); }
    HRESULT get_LeftBorderWidth(SHORT* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_LeftBorderWidth(pVal); }); }
    HRESULT put_LeftBorderWidth(SHORT newVal) override { return Put(1, [&](auto& p) { return p.put_LeftBorderWidth(newVal); }); }
    HRESULT get_RightBorderWidth(SHORT* pVal) override { return Get(1, pVal, [&](auto& p) { return p.get_RightBorderWidth(pVal); }); }
    HRESULT put_RightBorderWidth(SHORT newVal) override { return Put(1, [&](auto& p) { return p.put_RightBorderWidth(newVal); }); }
};

const helm::com::DispatchTable<IFtOneCtrl>& one_table()
{
    using I = IFtOneCtrl;
    using namespace helm::com;
    // Getters that return doubles write through pointers, so their arguments are R8 by reference.
    constexpr VARTYPE R8_REF = VT_R8 | VT_BYREF;
    // Used only by the two sample-count getters, whose argument is a LONG*.
    constexpr VARTYPE I4_REF = VT_I4 | VT_BYREF;
    // Lists every member itself rather than starting from gauge_members. Each get and put pair
    // shares one dispid and name. Each VARTYPE matches the C++ parameter: VT_BOOL for
    // VARIANT_BOOL, VT_UI4 for OLE_COLOR, VT_I2 for SHORT, VT_BSTR for BSTR, VT_R8 for double, and
    // VT_UI2 and VT_UI4 for F_Init's USHORT and ULONG.
    static const DispatchTable<I> table({
        method<I, &I::F_Init, VT_UI2, VT_UI4>(dispid_gauge_init, "F_Init"),
        method<I, &I::F_SetTimeRange, VT_R8, VT_R8>(dispid_gauge_set_time_range, "F_SetTimeRange"),
        method<I, &I::F_GetTimeRange, R8_REF, R8_REF>(dispid_gauge_get_time_range, "F_GetTimeRange"),
        method<I, &I::F_SetTimeSel, VT_R8, VT_R8>(dispid_gauge_set_time_sel, "F_SetTimeSel"),
        method<I, &I::F_GetTimeSel, R8_REF, R8_REF>(dispid_gauge_get_time_sel, "F_GetTimeSel"),
        method<I, &I::F_GetTimeSamples, I4_REF>(dispid_gauge_get_time_samples, "F_GetTimeSamples"),
        method<I, &I::F_SetValueRange, VT_R8, VT_R8>(dispid_gauge_set_value_range, "F_SetValueRange"),
        method<I, &I::F_GetValueRange, R8_REF, R8_REF>(dispid_gauge_get_value_range, "F_GetValueRange"),
        method<I, &I::F_SetValueSel, VT_R8, VT_R8>(dispid_gauge_set_value_sel, "F_SetValueSel"),
        method<I, &I::F_GetValueSel, R8_REF, R8_REF>(dispid_gauge_get_value_sel, "F_GetValueSel"),
        method<I, &I::F_GetValueSamples, I4_REF>(dispid_gauge_get_value_samples, "F_GetValueSamples"),
        method<I, &I::F_SetData, VT_UI4, R8_REF, R8_REF>(dispid_gauge_set_data, "F_SetData"),
        property_get<I, &I::get_Title, VT_BSTR>(dispid_gauge_sub_title, "Title"),
        property_put<I, &I::put_Title, VT_BSTR>(dispid_gauge_sub_title, "Title"),
        property_get<I, &I::get_TitleOn, VT_BOOL>(dispid_gauge_sub_title_on, "TitleOn"),
        property_put<I, &I::put_TitleOn, VT_BOOL>(dispid_gauge_sub_title_on, "TitleOn"),
        property_get<I, &I::get_TitleColor, VT_UI4>(dispid_gauge_sub_title_color, "TitleColor"),
        property_put<I, &I::put_TitleColor, VT_UI4>(dispid_gauge_sub_title_color, "TitleColor"),
        property_get<I, &I::get_TitleFont, VT_BSTR>(dispid_gauge_sub_title_font, "TitleFont"),
        property_put<I, &I::put_TitleFont, VT_BSTR>(dispid_gauge_sub_title_font, "TitleFont"),
        property_get<I, &I::get_TitleFontSize, VT_I2>(dispid_gauge_sub_title_font_size, "TitleFontSize"),
        property_put<I, &I::put_TitleFontSize, VT_I2>(dispid_gauge_sub_title_font_size, "TitleFontSize"),
        property_get<I, &I::get_Visible, VT_BOOL>(dispid_gauge_visible, "Visible"),
        property_put<I, &I::put_Visible, VT_BOOL>(dispid_gauge_visible, "Visible"),
        property_put<I, &I::put_BackgroundColor, VT_UI4>(dispid_gauge_background_color, "BackgroundColor"),
        property_get<I, &I::get_TimeLabelOn, VT_BOOL>(dispid_gauge_time_label_on, "TimeLabelOn"),
        property_put<I, &I::put_TimeLabelOn, VT_BOOL>(dispid_gauge_time_label_on, "TimeLabelOn"),
        property_get<I, &I::get_TimeFont, VT_BSTR>(dispid_gauge_time_font, "TimeFont"),
        property_put<I, &I::put_TimeFont, VT_BSTR>(dispid_gauge_time_font, "TimeFont"),
        property_get<I, &I::get_TimeFontSize, VT_I2>(dispid_gauge_time_font_size, "TimeFontSize"),
        property_put<I, &I::put_TimeFontSize, VT_I2>(dispid_gauge_time_font_size, "TimeFontSize"),
        property_get<I, &I::get_TimeAxisColor, VT_UI4>(dispid_gauge_time_axis_color, "TimeAxisColor"),
        property_put<I, &I::put_TimeAxisColor, VT_UI4>(dispid_gauge_time_axis_color, "TimeAxisColor"),
        property_get<I, &I::get_TimeAxisTicksOn, VT_BOOL>(dispid_gauge_time_axis_ticks_on, "TimeAxisTicksOn"),
        property_put<I, &I::put_TimeAxisTicksOn, VT_BOOL>(dispid_gauge_time_axis_ticks_on, "TimeAxisTicksOn"),
        property_get<I, &I::get_TimeCaption, VT_BSTR>(dispid_gauge_time_caption, "TimeCaption"),
        property_put<I, &I::put_TimeCaption, VT_BSTR>(dispid_gauge_time_caption, "TimeCaption"),
        property_get<I, &I::get_TimeUnit, VT_BSTR>(dispid_gauge_time_unit, "TimeUnit"),
        property_put<I, &I::put_TimeUnit, VT_BSTR>(dispid_gauge_time_unit, "TimeUnit"),
        property_get<I, &I::get_TimeFormat, VT_BSTR>(dispid_gauge_time_format, "TimeFormat"),
        property_put<I, &I::put_TimeFormat, VT_BSTR>(dispid_gauge_time_format, "TimeFormat"),
        property_get<I, &I::get_TimeZero, VT_R8>(dispid_gauge_time_zero, "TimeZero"),
        property_put<I, &I::put_TimeZero, VT_R8>(dispid_gauge_time_zero, "TimeZero"),
        method<I, &I::F_SetTimeReference, VT_R8, VT_I2, VT_I2, VT_I2>(dispid_gauge_set_time_reference, "F_SetTimeReference"),
        property_put<I, &I::put_TimeShowHMS, VT_BOOL>(dispid_gauge_time_show_hms, "TimeShowHMS"),
        property_get<I, &I::get_ValueLabelOn, VT_BOOL>(dispid_gauge_value_label_on, "ValueLabelOn"),
        property_put<I, &I::put_ValueLabelOn, VT_BOOL>(dispid_gauge_value_label_on, "ValueLabelOn"),
        property_get<I, &I::get_ValueFont, VT_BSTR>(dispid_gauge_value_font, "ValueFont"),
        property_put<I, &I::put_ValueFont, VT_BSTR>(dispid_gauge_value_font, "ValueFont"),
        property_get<I, &I::get_ValueFontSize, VT_I2>(dispid_gauge_value_font_size, "ValueFontSize"),
        property_put<I, &I::put_ValueFontSize, VT_I2>(dispid_gauge_value_font_size, "ValueFontSize"),
        property_get<I, &I::get_ValueAxisColor, VT_UI4>(dispid_gauge_value_axis_color, "ValueAxisColor"),
        property_put<I, &I::put_ValueAxisColor, VT_UI4>(dispid_gauge_value_axis_color, "ValueAxisColor"),
        property_get<I, &I::get_ValueAxisTicksOn, VT_BOOL>(dispid_gauge_value_axis_ticks_on, "ValueAxisTicksOn"),
        property_put<I, &I::put_ValueAxisTicksOn, VT_BOOL>(dispid_gauge_value_axis_ticks_on, "ValueAxisTicksOn"),
        property_get<I, &I::get_ValueCaption, VT_BSTR>(dispid_gauge_value_caption, "ValueCaption"),
        property_put<I, &I::put_ValueCaption, VT_BSTR>(dispid_gauge_value_caption, "ValueCaption"),
        property_get<I, &I::get_ValueUnit, VT_BSTR>(dispid_gauge_value_unit, "ValueUnit"),
        property_put<I, &I::put_ValueUnit, VT_BSTR>(dispid_gauge_value_unit, "ValueUnit"),
        property_get<I, &I::get_ValueFormat, VT_BSTR>(dispid_gauge_value_format, "ValueFormat"),
        property_put<I, &I::put_ValueFormat, VT_BSTR>(dispid_gauge_value_format, "ValueFormat"),
        property_get<I, &I::get_ValueZero, VT_R8>(dispid_gauge_value_zero, "ValueZero"),
        property_put<I, &I::put_ValueZero, VT_R8>(dispid_gauge_value_zero, "ValueZero"),
        property_get<I, &I::get_DataColor, VT_UI4>(dispid_gauge_data_color, "DataColor"),
        property_put<I, &I::put_DataColor, VT_UI4>(dispid_gauge_data_color, "DataColor"),
        property_get<I, &I::get_Border, VT_BOOL>(dispid_gauge_border, "Border"),
        property_put<I, &I::put_Border, VT_BOOL>(dispid_gauge_border, "Border"),
        property_get<I, &I::get_BorderColor, VT_UI4>(dispid_gauge_border_color, "BorderColor"),
        property_put<I, &I::put_BorderColor, VT_UI4>(dispid_gauge_border_color, "BorderColor"),
        property_get<I, &I::get_TopBorderHeight, VT_I2>(dispid_gauge_top_border_height, "TopBorderHeight"),
        property_put<I, &I::put_TopBorderHeight, VT_I2>(dispid_gauge_top_border_height, "TopBorderHeight"),
        property_get<I, &I::get_BottomBorderHeight, VT_I2>(dispid_gauge_bottom_border_height, "BottomBorderHeight"),
        property_put<I, &I::put_BottomBorderHeight, VT_I2>(dispid_gauge_bottom_border_height, "BottomBorderHeight"),
        property_get<I, &I::get_LeftBorderWidth, VT_I2>(dispid_gauge_left_border_width, "LeftBorderWidth"),
        property_put<I, &I::put_LeftBorderWidth, VT_I2>(dispid_gauge_left_border_width, "LeftBorderWidth"),
        property_get<I, &I::get_RightBorderWidth, VT_I2>(dispid_gauge_right_border_width, "RightBorderWidth"),
        property_put<I, &I::put_RightBorderWidth, VT_I2>(dispid_gauge_right_border_width, "RightBorderWidth"),
        method<I, &I::F_Refresh>(dispid_gauge_refresh, "F_Refresh"),
        property_get<I, &I::get_TimeSliderOn, VT_BOOL>(dispid_gauge_time_slider_on, "TimeSliderOn"),
        property_put<I, &I::put_TimeSliderOn, VT_BOOL>(dispid_gauge_time_slider_on, "TimeSliderOn"),
        property_get<I, &I::get_ValueSliderOn, VT_BOOL>(dispid_gauge_value_slider_on, "ValueSliderOn"),
        property_put<I, &I::put_ValueSliderOn, VT_BOOL>(dispid_gauge_value_slider_on, "ValueSliderOn"),
        method<I, &I::F_TimeDisableMove>(dispid_gauge_time_disable_move, "F_TimeDisableMove"),
        method<I, &I::F_TimeDisableResizeMin>(dispid_gauge_time_disable_resize_min, "F_TimeDisableResizeMin"),
        method<I, &I::F_TimeDisableResizeMax>(dispid_gauge_time_disable_resize_max, "F_TimeDisableResizeMax"),
    });
    // A function-local static, built on the first call and returned by reference to every
    // instance.
    return table;
}

// Registers the control class with its class id, names and type library; create<FtOneCtrl> makes
// each instance.
helm::com::Server server({
    {helm::com::control_registration(CLSID_FtOneCtrl, "FtOneCtrl Class", "SingleGauge.FtOneCtrl.1",
                                     "SingleGauge.FtOneCtrl", LIBID_SingleGaugeLib),
     &helm::com::Server::create<FtOneCtrl>},
});

}  // namespace

HELM_COM_PLUGIN_ENTRY_POINTS(server)
