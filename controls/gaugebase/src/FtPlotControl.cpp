/*
 * Implements the members both plot interfaces share. Setters write straight into CFtPlot's state,
 * and most of them end in Changed: it sets the data or layout dirty flag that the next paint
 * reads, then asks the host for a redraw through FireViewChange. Getters check the out pointer and
 * copy the value out. Painting runs from OnDraw into CFtPlot::Draw. The two explicit
 * instantiations at the end let the template's definitions live in this file alone.
 */
#include "FtPlotControl.h"

#include <new>

namespace gaugebase {

template <class Dual>
FtPlotControl<Dual>::FtPlotControl(const IID& events, std::unique_ptr<CFtAxis> value_axis)
    : helm::com::WindowedControl<Dual, plot_table<Dual>>(events), CFtPlot(std::move(value_axis))
{
}

// Data sets only m_data_dirty, Layout only m_layout_dirty, DataAndLayout both and None neither.
// Every mark still fires the view change, and the result is always S_OK, so each setter that ends
// here succeeds.
template <class Dual>
HRESULT FtPlotControl<Dual>::Changed(Marks marks)
{
    if (marks == Data || marks == DataAndLayout)
        m_data_dirty = true;
    if (marks == Layout || marks == DataAndLayout)
        m_layout_dirty = true;
    this->FireViewChange();
    return S_OK;
}

template <class Dual>
HRESULT FtPlotControl<Dual>::GetBool(bool field, VARIANT_BOOL* out)
{
    if (!out)
        return E_POINTER;
    *out = field ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

template <class Dual>
HRESULT FtPlotControl<Dual>::PutBool(bool& field, VARIANT_BOOL value, Marks marks)
{
    field = value == VARIANT_TRUE;  // 1 is not true
    return Changed(marks);
}

// Drops the alpha byte and reorders 0xAARRGGBB into COLORREF's 0x00BBGGRR. For example, the
// default data colour 0xFFFFFF00 reads back as 0x0000FFFF.
template <class Dual>
HRESULT FtPlotControl<Dual>::GetColour(DWORD argb, OLE_COLOR* out)
{
    if (!out)
        return E_POINTER;
    *out = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    return S_OK;
}

template <class Dual>
HRESULT FtPlotControl<Dual>::PutColour(DWORD& argb, OLE_COLOR colour)
{
    COLORREF rgb = 0;
    // OleTranslateColor resolves system-colour indices as well as plain RGB values. The result is
    // stored opaque, so red 0x000000FF becomes 0xFFFF0000.
    if (SUCCEEDED(OleTranslateColor(colour, nullptr, &rgb)))
        argb = 0xFF000000u | (DWORD(GetRValue(rgb)) << 16) | (DWORD(GetGValue(rgb)) << 8) | GetBValue(rgb);
    return Changed(None);  // a colour that cannot be had keeps the old one
}

template <class Dual>
HRESULT FtPlotControl<Dual>::GetText(const std::u16string& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), UINT(text.size()));
    // SysAllocStringLen copies exactly size() units, so embedded nulls survive. A null result is
    // the only failure reported.
    return *out ? S_OK : E_OUTOFMEMORY;
}

template <class Dual>
HRESULT FtPlotControl<Dual>::PutText(std::u16string& text, BSTR value)
{
    try {
        text.assign(helm::com::view(value));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;  // the old text stays
    }
    return Changed(None);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::PutFormat(CFtAxis& axis, BSTR value)
{
    try {
        // A rejected format is still stored: its text reads back as the host gave it, while the
        // labels use the "%.1f" fallback.
        axis.format = LabelFormat(helm::com::view(value));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return Changed(None);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::GetFontSize(const CFtAxis& axis, SHORT* out)
{
    if (!out)
        return E_POINTER;
    *out = SHORT(axis.font_size);
    return S_OK;
}

template <class Dual>
HRESULT FtPlotControl<Dual>::GetPair(double first, double second, double* out_first, double* out_second)
{
    // Both pointers are checked before either is written, so a failure leaves both untouched.
    if (!out_first || !out_second)
        return E_POINTER;
    *out_first = first;
    *out_second = second;
    return S_OK;
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_Init(USHORT, ULONG V_L_flag)
{
    // The first argument is ignored. Bit 1 turns the border on, and bit 0 puts the time axis
    // vertical: flag 3 gives a border and a vertical time axis, flag 0 gives neither. There is no
    // Changed call, so nothing is marked or redrawn here.
    m_border_on = (V_L_flag & 2) != 0;
    m_time_horizontal = (V_L_flag & 1) == 0;
    return S_OK;
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_SetTimeRange(double V_D_brInf, double V_D_brSup)
{
    // Ranges are only stored, with no dirty flag and no redraw, unlike the selection setters.
    m_time_axis.range_min = V_D_brInf;
    m_time_axis.range_max = V_D_brSup;
    return S_OK;
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_GetTimeRange(double* V_P_D_brInf, double* V_P_D_brSup)
{
    return GetPair(m_time_axis.range_min, m_time_axis.range_max, V_P_D_brInf, V_P_D_brSup);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_SetTimeSel(double V_D_brInf, double V_D_brSup)
{
    m_time_axis.selection_min = V_D_brInf;
    m_time_axis.selection_max = V_D_brSup;
    return Changed(DataAndLayout);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_GetTimeSel(double* V_P_D_brInf, double* V_P_D_brSup)
{
    return GetPair(m_time_axis.selection_min, m_time_axis.selection_max, V_P_D_brInf, V_P_D_brSup);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_SetTimeTicks(double V_D_stepTicks)
{
    m_time_axis.step = V_D_stepTicks;
    return Changed(Layout);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_SetValueRange(double V_D_brInf, double V_D_brSup)
{
    m_value_axis->range_min = V_D_brInf;
    m_value_axis->range_max = V_D_brSup;
    return S_OK;
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_GetValueRange(double* V_P_D_brInf, double* V_P_D_brSup)
{
    return GetPair(m_value_axis->range_min, m_value_axis->range_max, V_P_D_brInf, V_P_D_brSup);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_SetValueSel(double V_D_brInf, double V_D_brSup)
{
    m_value_axis->selection_min = V_D_brInf;
    m_value_axis->selection_max = V_D_brSup;
    return Changed(DataAndLayout);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_GetValueSel(double* V_P_D_brInf, double* V_P_D_brSup)
{
    return GetPair(m_value_axis->selection_min, m_value_axis->selection_max, V_P_D_brInf, V_P_D_brSup);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_SetValueTicks(double V_D_stepTicks)
{
    m_value_axis->step = V_D_stepTicks;
    return Changed(Layout);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_SetData(ULONG V_L_nValue, double* V_P_D_vTimes, double* V_P_D_vValues1)
{
    // A count without both arrays is no curve, never a read through null.
    const bool arrays = V_P_D_vTimes && V_P_D_vValues1;
    m_count = arrays ? V_L_nValue : 0;
    m_times = V_P_D_vTimes;
    m_values = V_P_D_vValues1;
    return Changed(Data);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_GetTimeSamples(ULONG* V_P_L_timeSamples)
{
    // Returns the length that the last F_FutureSize worked out through AnnounceSize, truncated to
    // ULONG.
    return Get(ULONG(m_time_axis.announced_length), V_P_L_timeSamples);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_GetValueSamples(ULONG* V_P_L_valueSamples)
{
    return Get(ULONG(m_value_axis->announced_length), V_P_L_valueSamples);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_Refresh()
{
    return Changed(DataAndLayout);
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_FutureSize(LONG V_L_width, LONG V_L_height)
{
    // Only announces the size; it sets no dirty flag and asks for no redraw.
    AnnounceSize(V_L_width, V_L_height);
    return S_OK;
}

template <class Dual>
HRESULT FtPlotControl<Dual>::put_Visible(VARIANT_BOOL newVal)
{
    m_visible = newVal == VARIANT_TRUE;  // kept only: no redraw
    return S_OK;
}

template <class Dual>
HRESULT FtPlotControl<Dual>::F_SetTimeReference(double V_D_timetag, SHORT V_H_hour, SHORT V_H_minute,
                                                SHORT V_H_second)
{
    m_time_axis.reference_time_tag = V_D_timetag;
    // Doubles keep the sum free of SHORT overflow. For example, 13, 30, 15 gives 48615 seconds.
    m_time_axis.reference_seconds = V_H_hour * 3600.0 + V_H_minute * 60.0 + V_H_second;
    return Changed(Layout);
}

template <class Dual>
BOOL FtPlotControl<Dual>::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result)
{
    // A result of 1 reports the erase as done. FALSE leaves every other message unhandled here.
    if (message != WM_ERASEBKGND)
        return FALSE;
    result = 1;
    return TRUE;
}

template <class Dual>
HRESULT FtPlotControl<Dual>::OnDraw(HDC dc, const RECT& bounds)
{
    // GDI+ failures do not reach the host through this result; they stay readable through
    // LastStatus.
    Draw(dc, bounds);
    return S_OK;
}

// The member definitions exist only in this file, so each interface used with FtPlotControl needs
// an explicit instantiation here.
template class FtPlotControl<IFtCtrl>;
template class FtPlotControl<IFtCtrlModulo>;

}  // namespace gaugebase
