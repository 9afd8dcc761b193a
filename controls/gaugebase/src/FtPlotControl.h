// The members IFtCtrl and IFtCtrlModulo share, once for both: every
// property and method with its defaults, the dirty flags each sets, and
// the redraw it asks for. A plot lives in a child window of its host and
// draws itself there through CFtPlot. Instantiated for the two interfaces
// in FtPlotControl.cpp.
#pragma once

#include <windows.h>

#include "CFtPlot.h"
#include "helm/gaugebase/FtCtrlInterfaces.h"
#include "helm/com/control.h"

namespace gaugebase {

// The dispatch table of each interface (CFtCtrl.cpp, CFtCtrlModulo.cpp).
template <class Dual>
const helm::com::DispatchTable<Dual>& plot_table();
// Explicit specialisations are declared so that each interface's table can be defined on its own.
// plot_table<Dual> is then passed as a template argument to the base below.
template <>
const helm::com::DispatchTable<IFtCtrl>& plot_table<IFtCtrl>();
template <>
const helm::com::DispatchTable<IFtCtrlModulo>& plot_table<IFtCtrlModulo>();

// The control is both the COM object and, through protected inheritance, the plot. CFtPlot's
// public Draw and LastStatus are reachable only from within, and the overrides below read and
// write CFtPlot's protected fields directly.
template <class Dual>
class FtPlotControl : public helm::com::WindowedControl<Dual, plot_table<Dual>>, protected CFtPlot {
public:
    // The setters of ranges, selections and ticks store their arguments as given.
    // FtPlotControl.cpp shows which of them also mark a change and ask for a redraw.
    HRESULT F_Init(USHORT V_H_idData, ULONG V_L_flag) override;
    // Time range and selection always go to the one time axis, whichever way it is drawn;
    // m_time_horizontal only swaps which axis is the horizontal one.
    HRESULT F_SetTimeRange(double V_D_brInf, double V_D_brSup) override;
    HRESULT F_GetTimeRange(double* V_P_D_brInf, double* V_P_D_brSup) override;
    HRESULT F_SetTimeSel(double V_D_brInf, double V_D_brSup) override;
    HRESULT F_GetTimeSel(double* V_P_D_brInf, double* V_P_D_brSup) override;
    HRESULT F_SetTimeTicks(double V_D_stepTicks) override;
    HRESULT F_SetValueRange(double V_D_brInf, double V_D_brSup) override;
    HRESULT F_GetValueRange(double* V_P_D_brInf, double* V_P_D_brSup) override;
    HRESULT F_SetValueSel(double V_D_brInf, double V_D_brSup) override;
    HRESULT F_GetValueSel(double* V_P_D_brInf, double* V_P_D_brSup) override;
    HRESULT F_SetValueTicks(double V_D_stepTicks) override;
    // Only the pointers are kept, so the arrays must stay valid for as long as the plot may draw
    // from them.
    HRESULT F_SetData(ULONG V_L_nValue, double* V_P_D_vTimes, double* V_P_D_vValues1) override;
    HRESULT F_GetTimeSamples(ULONG* V_P_L_timeSamples) override;
    HRESULT F_GetValueSamples(ULONG* V_P_L_valueSamples) override;
    HRESULT F_Refresh() override;
    HRESULT F_FutureSize(LONG V_L_width, LONG V_L_height) override;

    // Properties are get/put pairs over CFtPlot fields. Each put picks the Marks it passes, and
    // None still asks for a redraw.
    HRESULT get_Visible(VARIANT_BOOL* pVal) override { return GetBool(m_visible, pVal); }
    HRESULT put_Visible(VARIANT_BOOL newVal) override;
    HRESULT get_BackgroundColor(OLE_COLOR* pVal) override { return GetColour(m_background, pVal); }
    HRESULT put_BackgroundColor(OLE_COLOR newVal) override { return PutColour(m_background, newVal); }
    // Labels is a raw bit mask kept in m_label_mask. It defaults to 9 and changes without setting
    // any dirty flag.
    HRESULT get_Labels(ULONG* pVal) override { return Get(m_label_mask, pVal); }
    HRESULT put_Labels(ULONG newVal) override { return Put(m_label_mask, newVal, None); }
    HRESULT get_Title(BSTR* pVal) override { return GetText(m_title, pVal); }
    HRESULT put_Title(BSTR newVal) override { return PutText(m_title, newVal); }
    HRESULT get_TitleOn(VARIANT_BOOL* pVal) override { return GetBool(m_title_on, pVal); }
    HRESULT put_TitleOn(VARIANT_BOOL newVal) override { return PutBool(m_title_on, newVal, None); }
    HRESULT get_TitleFont(BSTR* pVal) override { return GetText(m_title_font, pVal); }
    HRESULT put_TitleFont(BSTR newVal) override { return PutText(m_title_font, newVal); }
    HRESULT get_TitleFontSize(SHORT* pVal) override { return Get(m_title_font_size, pVal); }
    HRESULT put_TitleFontSize(SHORT newVal) override { return Put(m_title_font_size, newVal, None); }
    HRESULT get_TitleColor(OLE_COLOR* pVal) override { return GetColour(m_title_colour, pVal); }
    HRESULT put_TitleColor(OLE_COLOR newVal) override { return PutColour(m_title_colour, newVal); }

    HRESULT get_TimeFont(BSTR* pVal) override { return GetText(m_time_axis.font, pVal); }
    HRESULT put_TimeFont(BSTR newVal) override { return PutText(m_time_axis.font, newVal); }
    // Font sizes are int on the axis but SHORT on the interface. The getter narrows through
    // GetFontSize, and the setter widens with int(newVal) so that Put deduces a single T.
    HRESULT get_TimeFontSize(SHORT* pVal) override { return GetFontSize(m_time_axis, pVal); }
    HRESULT put_TimeFontSize(SHORT newVal) override { return Put(m_time_axis.font_size, int(newVal), None); }
    HRESULT get_TimeAxisColor(OLE_COLOR* pVal) override { return GetColour(m_time_axis.colour, pVal); }
    HRESULT put_TimeAxisColor(OLE_COLOR newVal) override { return PutColour(m_time_axis.colour, newVal); }
    HRESULT get_TimeAxisTicksOn(VARIANT_BOOL* pVal) override { return GetBool(m_time_axis.ticks_on, pVal); }
    HRESULT put_TimeAxisTicksOn(VARIANT_BOOL newVal) override { return PutBool(m_time_axis.ticks_on, newVal, None); }
    HRESULT get_TimeCaption(BSTR* pVal) override { return GetText(m_time_axis.caption, pVal); }
    HRESULT put_TimeCaption(BSTR newVal) override { return PutText(m_time_axis.caption, newVal); }
    HRESULT get_TimeUnit(BSTR* pVal) override { return GetText(m_time_axis.unit, pVal); }
    HRESULT put_TimeUnit(BSTR newVal) override { return PutText(m_time_axis.unit, newVal); }
    // Returns the format text as the host gave it, even when LabelFormat fell back to "%.1f".
    HRESULT get_TimeFormat(BSTR* pVal) override { return GetText(m_time_axis.format.text(), pVal); }
    HRESULT put_TimeFormat(BSTR newVal) override { return PutFormat(m_time_axis, newVal); }
    HRESULT get_TimeLabelOn(VARIANT_BOOL* pVal) override { return GetBool(m_time_axis.label_on, pVal); }
    // Switching labels on or off marks both data and layout, whereas ticks_on marks neither.
    HRESULT put_TimeLabelOn(VARIANT_BOOL newVal) override
    {
        return PutBool(m_time_axis.label_on, newVal, DataAndLayout);
    }
    // Moving the zero marks only the layout.
    HRESULT get_TimeZero(double* pVal) override { return Get(m_time_axis.zero.value, pVal); }
    HRESULT put_TimeZero(double newVal) override { return Put(m_time_axis.zero.value, newVal, Layout); }
    HRESULT F_SetTimeReference(double V_D_timetag, SHORT V_H_hour, SHORT V_H_minute, SHORT V_H_second) override;
    // TimeShowHMS has a put but no get, both here and in plot_members.h, so it is write-only;
    // switching it marks the layout.
    HRESULT put_TimeShowHMS(VARIANT_BOOL newVal) override { return PutBool(m_time_axis.show_hms, newVal, Layout); }

    // Value-axis members go through m_value_axis, the linear or wrapping axis the derived class
    // passed in. They dereference it without a check, so it must not be null.
    HRESULT get_ValueFont(BSTR* pVal) override { return GetText(m_value_axis->font, pVal); }
    HRESULT put_ValueFont(BSTR newVal) override { return PutText(m_value_axis->font, newVal); }
    HRESULT get_ValueFontSize(SHORT* pVal) override { return GetFontSize(*m_value_axis, pVal); }
    HRESULT put_ValueFontSize(SHORT newVal) override { return Put(m_value_axis->font_size, int(newVal), None); }
    HRESULT get_ValueAxisColor(OLE_COLOR* pVal) override { return GetColour(m_value_axis->colour, pVal); }
    HRESULT put_ValueAxisColor(OLE_COLOR newVal) override { return PutColour(m_value_axis->colour, newVal); }
    HRESULT get_ValueAxisTicksOn(VARIANT_BOOL* pVal) override { return GetBool(m_value_axis->ticks_on, pVal); }
    HRESULT put_ValueAxisTicksOn(VARIANT_BOOL newVal) override
    {
        return PutBool(m_value_axis->ticks_on, newVal, None);
    }
    HRESULT get_ValueCaption(BSTR* pVal) override { return GetText(m_value_axis->caption, pVal); }
    HRESULT put_ValueCaption(BSTR newVal) override { return PutText(m_value_axis->caption, newVal); }
    HRESULT get_ValueUnit(BSTR* pVal) override { return GetText(m_value_axis->unit, pVal); }
    HRESULT put_ValueUnit(BSTR newVal) override { return PutText(m_value_axis->unit, newVal); }
    HRESULT get_ValueFormat(BSTR* pVal) override { return GetText(m_value_axis->format.text(), pVal); }
    HRESULT put_ValueFormat(BSTR newVal) override { return PutFormat(*m_value_axis, newVal); }
    HRESULT get_ValueLabelOn(VARIANT_BOOL* pVal) override { return GetBool(m_value_axis->label_on, pVal); }
    HRESULT put_ValueLabelOn(VARIANT_BOOL newVal) override
    {
        return PutBool(m_value_axis->label_on, newVal, DataAndLayout);
    }
    HRESULT get_ValueZero(double* pVal) override { return Get(m_value_axis->zero.value, pVal); }
    HRESULT put_ValueZero(double newVal) override { return Put(m_value_axis->zero.value, newVal, Layout); }

    HRESULT get_DataColor(OLE_COLOR* pVal) override { return GetColour(m_data_colour, pVal); }
    HRESULT put_DataColor(OLE_COLOR newVal) override { return PutColour(m_data_colour, newVal); }
    // Border shares m_border_on with bit 1 of F_Init, so whichever of the two runs last wins.
    HRESULT get_Border(VARIANT_BOOL* pVal) override { return GetBool(m_border_on, pVal); }
    HRESULT put_Border(VARIANT_BOOL newVal) override { return PutBool(m_border_on, newVal, None); }
    HRESULT get_BorderColor(OLE_COLOR* pVal) override { return GetColour(m_border_colour, pVal); }
    HRESULT put_BorderColor(OLE_COLOR newVal) override { return PutColour(m_border_colour, newVal); }
    // Border sizes are kept whether or not the border is on; BorderSize reads 0 for each of them
    // while it is off.
    HRESULT get_TopBorderHeight(SHORT* pVal) override { return Get(m_border_top, pVal); }
    HRESULT put_TopBorderHeight(SHORT newVal) override { return Put(m_border_top, newVal, None); }
    HRESULT get_BottomBorderHeight(SHORT* pVal) override { return Get(m_border_bottom, pVal); }
    HRESULT put_BottomBorderHeight(SHORT newVal) override { return Put(m_border_bottom, newVal, None); }
    HRESULT get_LeftBorderWidth(SHORT* pVal) override { return Get(m_border_left, pVal); }
    HRESULT put_LeftBorderWidth(SHORT newVal) override { return Put(m_border_left, newVal, None); }
    HRESULT get_RightBorderWidth(SHORT* pVal) override { return Get(m_border_right, pVal); }
    HRESULT put_RightBorderWidth(SHORT newVal) override { return Put(m_border_right, newVal, None); }

    // The window: it never erases (the bitmap covers it) and paints
    // through CFtPlot.
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    HRESULT OnDraw(HDC dc, const RECT& bounds) override;

protected:
    // Protected, so only a derived class builds it. `events` is handed to WindowedControl, and
    // value_axis becomes m_value_axis, which must not be null.
    explicit FtPlotControl(const IID& events, std::unique_ptr<CFtAxis> value_axis);

    // What a change marks before the redraw it asks for.
    enum Marks { None, Layout, DataAndLayout, Data };
    // Every setter that changes what is drawn returns through this, so its HRESULT is the setter's
    // result.
    HRESULT Changed(Marks marks);

private:
    // Returns E_POINTER on a null out pointer and writes nothing in that case.
    template <class T>
    static HRESULT Get(const T& field, T* out)
    {
        if (!out)
            return E_POINTER;
        *out = field;
        return S_OK;
    }
    // Stores the value as given and returns Changed's result, so a put never fails on its own.
    template <class T>
    HRESULT Put(T& field, T value, Marks marks)
    {
        field = value;
        return Changed(marks);
    }
    // Getters are static because they only copy values out; putters end in Changed and so need the
    // object.
    static HRESULT GetBool(bool field, VARIANT_BOOL* out);
    HRESULT PutBool(bool& field, VARIANT_BOOL value, Marks marks);
    static HRESULT GetColour(DWORD argb, OLE_COLOR* out);
    HRESULT PutColour(DWORD& argb, OLE_COLOR colour);
    static HRESULT GetText(const std::u16string& text, BSTR* out);
    HRESULT PutText(std::u16string& text, BSTR value);
    HRESULT PutFormat(CFtAxis& axis, BSTR value);
    static HRESULT GetFontSize(const CFtAxis& axis, SHORT* out);
    static HRESULT GetPair(double first, double second, double* out_first, double* out_second);
};

}  // namespace gaugebase
