// The members every masked gauge has (KerroGauge, AttHeadGauge,
// AttitudeGauge, HeadingGauge), once for the four: each forwards to the
// common design of CFtGauge. A gauge derives from FtGaugeControl with its
// interface and table, and adds its F_SetData and what is its own.
#pragma once

#include <windows.h>

#include <vector>

#include "GaugeComposite.h"
#include "helm/gauges/FtGaugeInterfaces.h"
#include "helm/com/dispatch_members.h"

// Interface is the gauge's dispatch interface and table a function returning its DispatchTable.
// Both only pass through to GaugeComposite, so each gauge gets its own instantiation with its own
// table. Every member below is marked override, so its signature must match the virtual it
// overrides exactly, or the gauge fails to compile.
template <class Interface, const helm::com::DispatchTable<Interface>& (*table)()>
class FtGaugeControl : public GaugeComposite<Interface, table> {
public:
    // The helpers are reached through this-> because GaugeComposite<Interface, table> is a
    // dependent base, and ordinary lookup inside the template would not find Init and its
    // siblings. Each forwarder returns the helper's HRESULT unchanged, so a failure in the common
    // code reaches the caller as it is.
    HRESULT F_Init(USHORT, ULONG) override { return this->Init(); }
    // The range and selection setters take their bounds as lower, then upper, and hand them to the
    // helper in that same order. No check or reordering of the bounds happens at this level.
    HRESULT F_SetTimeRange(double V_D_brInf, double V_D_brSup) override { return this->SetTimeRange(V_D_brInf, V_D_brSup); }
    // The range and selection getters write through two caller-owned double pointers. What is
    // stored there, and whether anything is, is left wholly to the helper.
    HRESULT F_GetTimeRange(double* V_P_D_brInf, double* V_P_D_brSup) override
    {
        return this->GetTimeRange(V_P_D_brInf, V_P_D_brSup);
    }
    // The selection pair differs from the range pair only in which helper it reaches. The two
    // doubles are forwarded exactly the same way.
    HRESULT F_SetTimeSel(double V_D_brInf, double V_D_brSup) override { return this->SetTimeSel(V_D_brInf, V_D_brSup); }
    HRESULT F_GetTimeSel(double* V_P_D_brInf, double* V_P_D_brSup) override
    {
        return this->GetTimeSel(V_P_D_brInf, V_P_D_brSup);
    }
    // The time sample count comes back as a LONG through an out pointer, which is why its dispatch
    // row uses the by-reference 32-bit integer type.
    HRESULT F_GetTimeSamples(LONG* V_P_L_timeSamples) override { return this->GetTimeSamples(V_P_L_timeSamples); }
    // The value members take a leading ULONG that the time members lack. Setters name it
    // V_L_values and getters V_L_ctrl, but both hand it on untouched, so its meaning and valid
    // range are those of the helper.
    HRESULT F_SetValueRange(ULONG V_L_values, double V_D_brInf, double V_D_brSup) override
    {
        return this->SetValueRange(V_L_values, V_D_brInf, V_D_brSup);
    }
    HRESULT F_GetValueRange(ULONG V_L_ctrl, double* V_P_D_brInf, double* V_P_D_brSup) override
    {
        return this->GetValueRange(V_L_ctrl, V_P_D_brInf, V_P_D_brSup);
    }
    HRESULT F_SetValueSel(ULONG V_L_values, double V_D_brInf, double V_D_brSup) override
    {
        return this->SetValueSel(V_L_values, V_D_brInf, V_D_brSup);
    }
    HRESULT F_GetValueSel(ULONG V_L_ctrl, double* V_P_D_brInf, double* V_P_D_brSup) override
    {
        return this->GetValueSel(V_L_ctrl, V_P_D_brInf, V_P_D_brSup);
    }
    // F_GetValueSamples pairs the same leading ULONG with a LONG out pointer, and relies on the
    // helper to fill it or to return a failing HRESULT.
    HRESULT F_GetValueSamples(ULONG V_L_ctrl, LONG* V_P_L_valueSamples) override
    {
        return this->GetValueSamples(V_L_ctrl, V_P_L_valueSamples);
    }

    // Title and TitleOn take no ULONG and go to gauge-wide helpers. The SubTitle family below
    // instead routes the same kind of settings to the plots through Get and Put.
    HRESULT get_Title(BSTR* pVal) override { return this->GetTitle(pVal); }
    HRESULT put_Title(BSTR newVal) override { return this->PutTitle(newVal); }
    // VARIANT_BOOL switches are described to dispatch as VT_BOOL, where true is VARIANT_TRUE, that
    // is -1, not 1.
    HRESULT get_TitleOn(VARIANT_BOOL* pVal) override { return this->GetTitleOn(pVal); }
    HRESULT put_TitleOn(VARIANT_BOOL newVal) override { return this->PutTitleOn(newVal); }
    // Visible is read by running the plot's own get_Visible through Get, but written through the
    // dedicated PutVisible helper rather than Put, so changing one path leaves the other as it
    // was. The lambda captures pVal by reference and is only usable while this call runs.
    HRESULT get_Visible(ULONG V_L_values, VARIANT_BOOL* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_Visible(pVal); });
    }
    HRESULT put_Visible(ULONG V_L_values, VARIANT_BOOL newVal) override { return this->PutVisible(V_L_values, newVal); }
    // BackgroundColor is write-only on this class: there is no getter, and the dispatch table
    // holds only a put row for it.
    HRESULT put_BackgroundColor(OLE_COLOR newVal) override { return this->PutBackgroundColor(newVal); }
    HRESULT get_TimeLabelOn(VARIANT_BOOL* pVal) override { return this->GetTimeLabelOn(pVal); }
    HRESULT put_TimeLabelOn(VARIANT_BOOL newVal) override { return this->PutTimeLabelOn(newVal); }
    // The time reference is a timetag followed by hour, minute and second as three SHORTs,
    // matching the VT_R8 and three VT_I2 in its dispatch row. All four reach the helper in that
    // order.
    HRESULT F_SetTimeReference(double V_D_timetag, SHORT V_H_hour, SHORT V_H_minute, SHORT V_H_second) override
    {
        return this->SetTimeReference(V_D_timetag, V_H_hour, V_H_minute, V_H_second);
    }
    // TimeShowHMS, like BackgroundColor, has a put member and a put row only.
    HRESULT put_TimeShowHMS(VARIANT_BOOL newVal) override { return this->PutTimeShowHMS(newVal); }
    HRESULT get_ValueLabelOn(VARIANT_BOOL* pVal) override { return this->GetValueLabelOn(pVal); }
    HRESULT put_ValueLabelOn(VARIANT_BOOL newVal) override { return this->PutValueLabelOn(newVal); }
    // F_Refresh and the three F_TimeDisable members take no arguments, and their rows in the table
    // list no VARTYPEs.
    HRESULT F_Refresh() override { return this->Refresh(); }
    // The slider switches are gauge-wide get/put pairs, and each pair shares one dispatch ID in
    // the table.
    HRESULT get_TimeSliderOn(VARIANT_BOOL* pVal) override { return this->GetTimeSliderOn(pVal); }
    HRESULT put_TimeSliderOn(VARIANT_BOOL newVal) override { return this->PutTimeSliderOn(newVal); }
    HRESULT get_ValueSliderOn(VARIANT_BOOL* pVal) override { return this->GetValueSliderOn(pVal); }
    HRESULT put_ValueSliderOn(VARIANT_BOOL newVal) override { return this->PutValueSliderOn(newVal); }
    HRESULT F_TimeDisableMove() override { return this->TimeDisableMove(); }
    HRESULT F_TimeDisableResizeMin() override { return this->TimeDisableResizeMin(); }
    HRESULT F_TimeDisableResizeMax() override { return this->TimeDisableResizeMax(); }

    // Forwarded to the plots of the mask (SubTitle to the plots' Title).
    HRESULT get_SubTitle(ULONG V_L_values, BSTR* pVal) override
    {
        // Get receives the ULONG, the out pointer and a generic lambda. The lambda takes the plot
        // as auto& and calls that plot's getter with the same pointer. Because auto& is deduced
        // where the lambda is called, every plot type Get hands in must provide the named member.
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_Title(pVal); });
    }
    // Put receives only the ULONG and the lambda. The new value reaches the plot because the
    // lambda captured newVal by reference, so Put has to invoke the lambda before this call
    // returns.
    HRESULT put_SubTitle(ULONG V_L_values, BSTR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_Title(newVal); });
    }
    HRESULT get_SubTitleOn(ULONG V_L_values, VARIANT_BOOL* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_TitleOn(pVal); });
    }
    HRESULT put_SubTitleOn(ULONG V_L_values, VARIANT_BOOL newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_TitleOn(newVal); });
    }
    // Colors are OLE_COLOR on the C++ side and VT_UI4 in the table, the unsigned 32-bit type
    // OLE_COLOR is defined as.
    HRESULT get_SubTitleColor(ULONG V_L_values, OLE_COLOR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_TitleColor(pVal); });
    }
    HRESULT put_SubTitleColor(ULONG V_L_values, OLE_COLOR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_TitleColor(newVal); });
    }
    // Font names cross as BSTR in both directions. The setter passes the caller's BSTR to the plot
    // as it stands, and the getter leaves filling the out BSTR to the plot's get_ member.
    HRESULT get_SubTitleFont(ULONG V_L_values, BSTR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_TitleFont(pVal); });
    }
    HRESULT put_SubTitleFont(ULONG V_L_values, BSTR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_TitleFont(newVal); });
    }
    // Font sizes, and the border sizes further down, are SHORT, described as VT_I2 in the table.
    HRESULT get_SubTitleFontSize(ULONG V_L_values, SHORT* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_TitleFontSize(pVal); });
    }
    HRESULT put_SubTitleFontSize(ULONG V_L_values, SHORT newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_TitleFontSize(newVal); });
    }
    // From here on the plot member keeps the gauge member's name, so TimeFont calls the plot's
    // TimeFont. Only the SubTitle group is renamed onto Title.
    HRESULT get_TimeFont(ULONG V_L_values, BSTR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_TimeFont(pVal); });
    }
    HRESULT put_TimeFont(ULONG V_L_values, BSTR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_TimeFont(newVal); });
    }
    HRESULT get_TimeFontSize(ULONG V_L_values, SHORT* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_TimeFontSize(pVal); });
    }
    HRESULT put_TimeFontSize(ULONG V_L_values, SHORT newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_TimeFontSize(newVal); });
    }
    HRESULT get_TimeAxisColor(ULONG V_L_values, OLE_COLOR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_TimeAxisColor(pVal); });
    }
    HRESULT put_TimeAxisColor(ULONG V_L_values, OLE_COLOR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_TimeAxisColor(newVal); });
    }
    HRESULT get_TimeAxisTicksOn(ULONG V_L_values, VARIANT_BOOL* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_TimeAxisTicksOn(pVal); });
    }
    HRESULT put_TimeAxisTicksOn(ULONG V_L_values, VARIANT_BOOL newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_TimeAxisTicksOn(newVal); });
    }
    HRESULT get_TimeCaption(ULONG V_L_values, BSTR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_TimeCaption(pVal); });
    }
    HRESULT put_TimeCaption(ULONG V_L_values, BSTR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_TimeCaption(newVal); });
    }
    HRESULT get_TimeUnit(ULONG V_L_values, BSTR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_TimeUnit(pVal); });
    }
    HRESULT put_TimeUnit(ULONG V_L_values, BSTR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_TimeUnit(newVal); });
    }
    // Format strings are handed to the plot unchanged; nothing here parses or validates them.
    HRESULT get_TimeFormat(ULONG V_L_values, BSTR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_TimeFormat(pVal); });
    }
    HRESULT put_TimeFormat(ULONG V_L_values, BSTR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_TimeFormat(newVal); });
    }
    // TimeZero and ValueZero are the only per-plot members whose value is a double, dispatched as
    // VT_R8.
    HRESULT get_TimeZero(ULONG V_L_values, double* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_TimeZero(pVal); });
    }
    HRESULT put_TimeZero(ULONG V_L_values, double newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_TimeZero(newVal); });
    }
    HRESULT get_ValueFont(ULONG V_L_values, BSTR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_ValueFont(pVal); });
    }
    HRESULT put_ValueFont(ULONG V_L_values, BSTR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_ValueFont(newVal); });
    }
    HRESULT get_ValueFontSize(ULONG V_L_values, SHORT* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_ValueFontSize(pVal); });
    }
    HRESULT put_ValueFontSize(ULONG V_L_values, SHORT newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_ValueFontSize(newVal); });
    }
    // The Value axis members mirror the Time axis members one for one, with the same types and the
    // same Get/Put routing. Keeping the two groups parallel means editing both.
    HRESULT get_ValueAxisColor(ULONG V_L_values, OLE_COLOR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_ValueAxisColor(pVal); });
    }
    HRESULT put_ValueAxisColor(ULONG V_L_values, OLE_COLOR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_ValueAxisColor(newVal); });
    }
    HRESULT get_ValueAxisTicksOn(ULONG V_L_values, VARIANT_BOOL* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_ValueAxisTicksOn(pVal); });
    }
    HRESULT put_ValueAxisTicksOn(ULONG V_L_values, VARIANT_BOOL newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_ValueAxisTicksOn(newVal); });
    }
    HRESULT get_ValueCaption(ULONG V_L_values, BSTR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_ValueCaption(pVal); });
    }
    HRESULT put_ValueCaption(ULONG V_L_values, BSTR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_ValueCaption(newVal); });
    }
    HRESULT get_ValueUnit(ULONG V_L_values, BSTR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_ValueUnit(pVal); });
    }
    HRESULT put_ValueUnit(ULONG V_L_values, BSTR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_ValueUnit(newVal); });
    }
    HRESULT get_ValueFormat(ULONG V_L_values, BSTR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_ValueFormat(pVal); });
    }
    HRESULT put_ValueFormat(ULONG V_L_values, BSTR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_ValueFormat(newVal); });
    }
    HRESULT get_ValueZero(ULONG V_L_values, double* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_ValueZero(pVal); });
    }
    HRESULT put_ValueZero(ULONG V_L_values, double newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_ValueZero(newVal); });
    }
    HRESULT get_DataColor(ULONG V_L_values, OLE_COLOR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_DataColor(pVal); });
    }
    HRESULT put_DataColor(ULONG V_L_values, OLE_COLOR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_DataColor(newVal); });
    }
    // Border and the members after it each carry their own ULONG and go through Get and Put one
    // member at a time, like the title, time and value groups.
    HRESULT get_Border(ULONG V_L_values, VARIANT_BOOL* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_Border(pVal); });
    }
    HRESULT put_Border(ULONG V_L_values, VARIANT_BOOL newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_Border(newVal); });
    }
    HRESULT get_BorderColor(ULONG V_L_values, OLE_COLOR* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_BorderColor(pVal); });
    }
    HRESULT put_BorderColor(ULONG V_L_values, OLE_COLOR newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_BorderColor(newVal); });
    }
    // The four edge sizes form one get/put pair per edge, each dispatched as VT_I2 with a VT_UI4
    // ahead of the value in its row.
    HRESULT get_TopBorderHeight(ULONG V_L_values, SHORT* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_TopBorderHeight(pVal); });
    }
    HRESULT put_TopBorderHeight(ULONG V_L_values, SHORT newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_TopBorderHeight(newVal); });
    }
    HRESULT get_BottomBorderHeight(ULONG V_L_values, SHORT* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_BottomBorderHeight(pVal); });
    }
    HRESULT put_BottomBorderHeight(ULONG V_L_values, SHORT newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_BottomBorderHeight(newVal); });
    }
    HRESULT get_LeftBorderWidth(ULONG V_L_values, SHORT* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_LeftBorderWidth(pVal); });
    }
    HRESULT put_LeftBorderWidth(ULONG V_L_values, SHORT newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_LeftBorderWidth(newVal); });
    }
    HRESULT get_RightBorderWidth(ULONG V_L_values, SHORT* pVal) override
    {
        return this->Get(V_L_values, pVal, [&](auto& p) { return p.get_RightBorderWidth(pVal); });
    }
    HRESULT put_RightBorderWidth(ULONG V_L_values, SHORT newVal) override
    {
        return this->Put(V_L_values, [&](auto& p) { return p.put_RightBorderWidth(newVal); });
    }

protected:
    // The constructor is protected, so FtGaugeControl is only built as the base of a concrete
    // gauge. The events IID, module handle and design go straight to GaugeComposite, and nothing
    // else is initialized here.
    FtGaugeControl(const IID& events, HINSTANCE module, const GaugeDesign& design)
        : GaugeComposite<Interface, table>(events, module, design)
    {
    }
};

// The dispatch rows of the members above; a gauge's table adds its
// F_SetData and its own members.
template <class I>
std::vector<helm::com::DispatchMember<I>> gauge_members()
{
    using namespace helm::com;
    // VT_BYREF is a flag OR'd onto a base VARTYPE. VT_R8 is 5 and VT_BYREF is 0x4000, so R8_REF is
    // 0x4005, the type of the double* outputs of the range and selection getters.
    constexpr VARTYPE R8_REF = VT_R8 | VT_BYREF;
    // Likewise VT_I4 is 3, so I4_REF is 0x4003, for the LONG* outputs of the two sample-count
    // getters.
    constexpr VARTYPE I4_REF = VT_I4 | VT_BYREF;
    // Each call builds a fresh vector with one row per dispatch member. A property's get and put
    // rows share a dispatch ID and name, and property_get or property_put tells them apart. In
    // property rows the value type comes first and the VT_UI4 second, although the C++ members
    // take the ULONG first. Method rows list argument types in parameter order. Every row names a
    // member of I, so an interface used here must declare all of them.
    return {
        method<I, &I::F_Init, VT_UI2, VT_UI4>(dispid_gauge_init, "F_Init"),
        method<I, &I::F_SetTimeRange, VT_R8, VT_R8>(dispid_gauge_set_time_range, "F_SetTimeRange"),
        method<I, &I::F_GetTimeRange, R8_REF, R8_REF>(dispid_gauge_get_time_range, "F_GetTimeRange"),
        method<I, &I::F_SetTimeSel, VT_R8, VT_R8>(dispid_gauge_set_time_sel, "F_SetTimeSel"),
        method<I, &I::F_GetTimeSel, R8_REF, R8_REF>(dispid_gauge_get_time_sel, "F_GetTimeSel"),
        method<I, &I::F_GetTimeSamples, I4_REF>(dispid_gauge_get_time_samples, "F_GetTimeSamples"),
        method<I, &I::F_SetValueRange, VT_UI4, VT_R8, VT_R8>(dispid_gauge_set_value_range, "F_SetValueRange"),
        method<I, &I::F_GetValueRange, VT_UI4, R8_REF, R8_REF>(dispid_gauge_get_value_range, "F_GetValueRange"),
        method<I, &I::F_SetValueSel, VT_UI4, VT_R8, VT_R8>(dispid_gauge_set_value_sel, "F_SetValueSel"),
        method<I, &I::F_GetValueSel, VT_UI4, R8_REF, R8_REF>(dispid_gauge_get_value_sel, "F_GetValueSel"),
        method<I, &I::F_GetValueSamples, VT_UI4, I4_REF>(dispid_gauge_get_value_samples, "F_GetValueSamples"),
        property_get<I, &I::get_Title, VT_BSTR>(dispid_gauge_title, "Title"),
        property_put<I, &I::put_Title, VT_BSTR>(dispid_gauge_title, "Title"),
        property_get<I, &I::get_TitleOn, VT_BOOL>(dispid_gauge_title_on, "TitleOn"),
        property_put<I, &I::put_TitleOn, VT_BOOL>(dispid_gauge_title_on, "TitleOn"),
        property_get<I, &I::get_SubTitle, VT_BSTR, VT_UI4>(dispid_gauge_sub_title, "SubTitle"),
        property_put<I, &I::put_SubTitle, VT_BSTR, VT_UI4>(dispid_gauge_sub_title, "SubTitle"),
        property_get<I, &I::get_SubTitleOn, VT_BOOL, VT_UI4>(dispid_gauge_sub_title_on, "SubTitleOn"),
        property_put<I, &I::put_SubTitleOn, VT_BOOL, VT_UI4>(dispid_gauge_sub_title_on, "SubTitleOn"),
        property_get<I, &I::get_SubTitleColor, VT_UI4, VT_UI4>(dispid_gauge_sub_title_color, "SubTitleColor"),
        property_put<I, &I::put_SubTitleColor, VT_UI4, VT_UI4>(dispid_gauge_sub_title_color, "SubTitleColor"),
        property_get<I, &I::get_SubTitleFont, VT_BSTR, VT_UI4>(dispid_gauge_sub_title_font, "SubTitleFont"),
        property_put<I, &I::put_SubTitleFont, VT_BSTR, VT_UI4>(dispid_gauge_sub_title_font, "SubTitleFont"),
        property_get<I, &I::get_SubTitleFontSize, VT_I2, VT_UI4>(dispid_gauge_sub_title_font_size, "SubTitleFontSize"),
        property_put<I, &I::put_SubTitleFontSize, VT_I2, VT_UI4>(dispid_gauge_sub_title_font_size, "SubTitleFontSize"),
        property_get<I, &I::get_Visible, VT_BOOL, VT_UI4>(dispid_gauge_visible, "Visible"),
        property_put<I, &I::put_Visible, VT_BOOL, VT_UI4>(dispid_gauge_visible, "Visible"),
        property_put<I, &I::put_BackgroundColor, VT_UI4>(dispid_gauge_background_color, "BackgroundColor"),
        property_get<I, &I::get_TimeLabelOn, VT_BOOL>(dispid_gauge_time_label_on, "TimeLabelOn"),
        property_put<I, &I::put_TimeLabelOn, VT_BOOL>(dispid_gauge_time_label_on, "TimeLabelOn"),
        property_get<I, &I::get_TimeFont, VT_BSTR, VT_UI4>(dispid_gauge_time_font, "TimeFont"),
        property_put<I, &I::put_TimeFont, VT_BSTR, VT_UI4>(dispid_gauge_time_font, "TimeFont"),
        property_get<I, &I::get_TimeFontSize, VT_I2, VT_UI4>(dispid_gauge_time_font_size, "TimeFontSize"),
        property_put<I, &I::put_TimeFontSize, VT_I2, VT_UI4>(dispid_gauge_time_font_size, "TimeFontSize"),
        property_get<I, &I::get_TimeAxisColor, VT_UI4, VT_UI4>(dispid_gauge_time_axis_color, "TimeAxisColor"),
        property_put<I, &I::put_TimeAxisColor, VT_UI4, VT_UI4>(dispid_gauge_time_axis_color, "TimeAxisColor"),
        property_get<I, &I::get_TimeAxisTicksOn, VT_BOOL, VT_UI4>(dispid_gauge_time_axis_ticks_on, "TimeAxisTicksOn"),
        property_put<I, &I::put_TimeAxisTicksOn, VT_BOOL, VT_UI4>(dispid_gauge_time_axis_ticks_on, "TimeAxisTicksOn"),
        property_get<I, &I::get_TimeCaption, VT_BSTR, VT_UI4>(dispid_gauge_time_caption, "TimeCaption"),
        property_put<I, &I::put_TimeCaption, VT_BSTR, VT_UI4>(dispid_gauge_time_caption, "TimeCaption"),
        property_get<I, &I::get_TimeUnit, VT_BSTR, VT_UI4>(dispid_gauge_time_unit, "TimeUnit"),
        property_put<I, &I::put_TimeUnit, VT_BSTR, VT_UI4>(dispid_gauge_time_unit, "TimeUnit"),
        property_get<I, &I::get_TimeFormat, VT_BSTR, VT_UI4>(dispid_gauge_time_format, "TimeFormat"),
        property_put<I, &I::put_TimeFormat, VT_BSTR, VT_UI4>(dispid_gauge_time_format, "TimeFormat"),
        property_get<I, &I::get_TimeZero, VT_R8, VT_UI4>(dispid_gauge_time_zero, "TimeZero"),
        property_put<I, &I::put_TimeZero, VT_R8, VT_UI4>(dispid_gauge_time_zero, "TimeZero"),
        method<I, &I::F_SetTimeReference, VT_R8, VT_I2, VT_I2, VT_I2>(dispid_gauge_set_time_reference, "F_SetTimeReference"),
        property_put<I, &I::put_TimeShowHMS, VT_BOOL>(dispid_gauge_time_show_hms, "TimeShowHMS"),
        property_get<I, &I::get_ValueLabelOn, VT_BOOL>(dispid_gauge_value_label_on, "ValueLabelOn"),
        property_put<I, &I::put_ValueLabelOn, VT_BOOL>(dispid_gauge_value_label_on, "ValueLabelOn"),
        property_get<I, &I::get_ValueFont, VT_BSTR, VT_UI4>(dispid_gauge_value_font, "ValueFont"),
        property_put<I, &I::put_ValueFont, VT_BSTR, VT_UI4>(dispid_gauge_value_font, "ValueFont"),
        property_get<I, &I::get_ValueFontSize, VT_I2, VT_UI4>(dispid_gauge_value_font_size, "ValueFontSize"),
        property_put<I, &I::put_ValueFontSize, VT_I2, VT_UI4>(dispid_gauge_value_font_size, "ValueFontSize"),
        property_get<I, &I::get_ValueAxisColor, VT_UI4, VT_UI4>(dispid_gauge_value_axis_color, "ValueAxisColor"),
        property_put<I, &I::put_ValueAxisColor, VT_UI4, VT_UI4>(dispid_gauge_value_axis_color, "ValueAxisColor"),
        property_get<I, &I::get_ValueAxisTicksOn, VT_BOOL, VT_UI4>(dispid_gauge_value_axis_ticks_on, "ValueAxisTicksOn"),
        property_put<I, &I::put_ValueAxisTicksOn, VT_BOOL, VT_UI4>(dispid_gauge_value_axis_ticks_on, "ValueAxisTicksOn"),
        property_get<I, &I::get_ValueCaption, VT_BSTR, VT_UI4>(dispid_gauge_value_caption, "ValueCaption"),
        property_put<I, &I::put_ValueCaption, VT_BSTR, VT_UI4>(dispid_gauge_value_caption, "ValueCaption"),
        property_get<I, &I::get_ValueUnit, VT_BSTR, VT_UI4>(dispid_gauge_value_unit, "ValueUnit"),
        property_put<I, &I::put_ValueUnit, VT_BSTR, VT_UI4>(dispid_gauge_value_unit, "ValueUnit"),
        property_get<I, &I::get_ValueFormat, VT_BSTR, VT_UI4>(dispid_gauge_value_format, "ValueFormat"),
        property_put<I, &I::put_ValueFormat, VT_BSTR, VT_UI4>(dispid_gauge_value_format, "ValueFormat"),
        property_get<I, &I::get_ValueZero, VT_R8, VT_UI4>(dispid_gauge_value_zero, "ValueZero"),
        property_put<I, &I::put_ValueZero, VT_R8, VT_UI4>(dispid_gauge_value_zero, "ValueZero"),
        property_get<I, &I::get_DataColor, VT_UI4, VT_UI4>(dispid_gauge_data_color, "DataColor"),
        property_put<I, &I::put_DataColor, VT_UI4, VT_UI4>(dispid_gauge_data_color, "DataColor"),
        property_get<I, &I::get_Border, VT_BOOL, VT_UI4>(dispid_gauge_border, "Border"),
        property_put<I, &I::put_Border, VT_BOOL, VT_UI4>(dispid_gauge_border, "Border"),
        property_get<I, &I::get_BorderColor, VT_UI4, VT_UI4>(dispid_gauge_border_color, "BorderColor"),
        property_put<I, &I::put_BorderColor, VT_UI4, VT_UI4>(dispid_gauge_border_color, "BorderColor"),
        property_get<I, &I::get_TopBorderHeight, VT_I2, VT_UI4>(dispid_gauge_top_border_height, "TopBorderHeight"),
        property_put<I, &I::put_TopBorderHeight, VT_I2, VT_UI4>(dispid_gauge_top_border_height, "TopBorderHeight"),
        property_get<I, &I::get_BottomBorderHeight, VT_I2, VT_UI4>(dispid_gauge_bottom_border_height, "BottomBorderHeight"),
        property_put<I, &I::put_BottomBorderHeight, VT_I2, VT_UI4>(dispid_gauge_bottom_border_height, "BottomBorderHeight"),
        property_get<I, &I::get_LeftBorderWidth, VT_I2, VT_UI4>(dispid_gauge_left_border_width, "LeftBorderWidth"),
        property_put<I, &I::put_LeftBorderWidth, VT_I2, VT_UI4>(dispid_gauge_left_border_width, "LeftBorderWidth"),
        property_get<I, &I::get_RightBorderWidth, VT_I2, VT_UI4>(dispid_gauge_right_border_width, "RightBorderWidth"),
        property_put<I, &I::put_RightBorderWidth, VT_I2, VT_UI4>(dispid_gauge_right_border_width, "RightBorderWidth"),
        method<I, &I::F_Refresh>(dispid_gauge_refresh, "F_Refresh"),
        property_get<I, &I::get_TimeSliderOn, VT_BOOL>(dispid_gauge_time_slider_on, "TimeSliderOn"),
        property_put<I, &I::put_TimeSliderOn, VT_BOOL>(dispid_gauge_time_slider_on, "TimeSliderOn"),
        property_get<I, &I::get_ValueSliderOn, VT_BOOL>(dispid_gauge_value_slider_on, "ValueSliderOn"),
        property_put<I, &I::put_ValueSliderOn, VT_BOOL>(dispid_gauge_value_slider_on, "ValueSliderOn"),
        method<I, &I::F_TimeDisableMove>(dispid_gauge_time_disable_move, "F_TimeDisableMove"),
        method<I, &I::F_TimeDisableResizeMin>(dispid_gauge_time_disable_resize_min, "F_TimeDisableResizeMin"),
        method<I, &I::F_TimeDisableResizeMax>(dispid_gauge_time_disable_resize_max, "F_TimeDisableResizeMax"),
    };
}
