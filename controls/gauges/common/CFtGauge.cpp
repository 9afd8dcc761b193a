/*
 * Runs the behaviour all gauges share. On WM_INITDIALOG it subclasses the sliders and the corner,
 * gets each plot through ItemControl, and gives the plots their texts and colours before the
 * InitDialogEnd hook. WM_SIZE and the slider and visibility setters run Layout, which stacks the
 * visible plots and splits the height left over among them. Slider messages, whose ids the sliders
 * registered, become selections on the plots, then a selection event and new tick steps from
 * F_DllGetGraduationVal. Most members reach the plots through Put, Get and OnEveryPlot.
 */
#include "CFtGauge.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "helm/sigproc/Graduation.h"

using helm::com::Bstr;

namespace {

VARIANT_BOOL variant_bool(bool on) { return on ? VARIANT_TRUE : VARIANT_FALSE; }

// An announced pixel length as the graduation takes it.
int pixels_of(ULONG samples) { return static_cast<int>(std::min<ULONG>(samples, 1u << 30)); }

}  // namespace

// Only a reference to `design` is kept, so the design must outlive the gauge. The title starts as
// the design's default, widened. The common bar classes are registered before the dialog's items
// are created.
CFtGauge::CFtGauge(const GaugeDesign& design) : m_design(design), m_title(helm::com::widen(design.default_title))
{
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
}

CFtGauge::~CFtGauge() = default;

// Returns the lowest set bit among the design's plots. With 3 plots, mask 6 gives 1, while mask 0
// or mask 8 gives -1.
int CFtGauge::LowestPlot(ULONG mask) const
{
    for (int i = 0; i < m_design.plots; ++i)
        if ((mask >> i) & 1)
            return i;
    return -1;
}

ULONG CFtGauge::TimeSamples() const
{
    ULONG samples = 0;
    // The visit result is ignored, so a missing or failing plot leaves `samples` at 0.
    m_plots[m_design.time_reference].visit([&](auto& p) { return p.F_GetTimeSamples(&samples); });
    return samples;
}

// ---------------------------------------------------------------------------
// The dialog.

void CFtGauge::InitDialog()
{
    const HWND dialog = GaugeWindow();
    // When subclassing fails, both message ids stay 0. HandleMessage never matches 0.
    if (m_time_slider.SubclassWindow(GetDlgItem(dialog, m_design.time_slider_item))) {
        m_time_changed = m_time_slider.F_GetMessage_Changed();
        m_time_changing = m_time_slider.F_GetMessage_Changing();
    }
    for (int i = 0; i < m_design.plots; ++i) {
        CSliderCtrlRangeDbl& slider = m_value_sliders[i];
        // A slider that cannot be subclassed keeps message ids of 0 and is left unset.
        if (!slider.SubclassWindow(GetDlgItem(dialog, m_design.value_slider_items[i])))
            continue;
        m_value_changed[i] = slider.F_GetMessage_Changed();
        m_value_changing[i] = slider.F_GetMessage_Changing();
        slider.F_ReverseVert_Set(false);
        slider.F_InvertMouse_Set(true);
    }
    // A plot that cannot be had is left out; the gauge runs without it.
    for (int i = 0; i < m_design.plots; ++i) {
        helm::com::ComPtr<IUnknown> control;
        // The window handle is kept only when the plot is taken, so `m_plot_windows[i]` stays null
        // for a missing plot. With `wrapping_first`, plot 0 is taken as the modulo kind.
        if (SUCCEEDED(ItemControl(m_design.plot_items[i], control.put())) &&
            m_plots[i].take(control.get(), m_design.wrapping_first && i == 0))
            m_plot_windows[i] = GetDlgItem(dialog, m_design.plot_items[i]);
    }
    // The result is not checked; later code tests `m_corner.m_hWnd` instead.
    m_corner.SubclassWindow(GetDlgItem(dialog, corner_item));
    Bstr time_caption(m_design.time_caption), time_unit(m_design.time_unit);
    for (int i = 0; i < m_design.plots; ++i) {
        Bstr title(m_design.titles[i]);
        // A null value caption falls back to the title, and a null unit becomes an empty string.
        Bstr caption(m_design.value_captions[i] ? m_design.value_captions[i] : m_design.titles[i]);
        Bstr unit(m_design.value_units[i] ? m_design.value_units[i] : "");
        m_plots[i].visit([&](auto& p) {
            p.put_TitleOn(VARIANT_TRUE);
            p.put_Title(title.get());
            p.put_ValueCaption(caption.get());
            p.put_ValueUnit(unit.get());
            p.put_TimeCaption(time_caption.get());
            return p.put_TimeUnit(time_unit.get());
        });
    }
    // Goes through PutBackgroundColor, so the sliders and the corner get the same colour as the
    // plots.
    PutBackgroundColor(0xA9A9A9);
    // Axis colours go only to the plots in the design's colour mask.
    Put(m_design.colour_mask, [](auto& p) { return p.put_TimeAxisColor(0x00A5FF); });
    Put(m_design.colour_mask, [](auto& p) { return p.put_ValueAxisColor(0xB48246); });
    // Runs last, after every plot has its texts and colours.
    InitDialogEnd();
}

void CFtGauge::ArrangeLabels()
{
    // Time labels are cleared everywhere first, so at most one plot shows them afterwards.
    OnEveryPlot([](auto& p) { return p.put_TimeLabelOn(VARIANT_FALSE); });
    if (m_time_label_on) {
        // Only the lowest visible plot shows the time labels.
        for (int i = m_design.plots - 1; i >= 0; --i) {
            VARIANT_BOOL visible = VARIANT_FALSE;
            if (m_plots[i] && SUCCEEDED(m_plots[i].visit([&](auto& p) { return p.get_Visible(&visible); })) &&
                visible == VARIANT_TRUE) {
                m_plots[i].visit([](auto& p) { return p.put_TimeLabelOn(VARIANT_TRUE); });
                break;
            }
        }
    }
    // Value labels go on for every plot, whatever `m_value_label_on` holds.
    OnEveryPlot([](auto& p) { return p.put_ValueLabelOn(VARIANT_TRUE); });
}

bool CFtGauge::ShowPlot(int i)
{
    VARIANT_BOOL visible = VARIANT_FALSE;
    m_plots[i].visit([&](auto& p) { return p.get_Visible(&visible); });
    // A missing plot leaves `visible` at VARIANT_FALSE and stays hidden.
    const bool shown = m_plots[i] && visible == VARIANT_TRUE;  // a missing plot counts as hidden
    if (m_plot_windows[i])
        ShowWindow(m_plot_windows[i], shown ? SW_SHOW : SW_HIDE);
    if (m_value_sliders[i].m_hWnd)
        m_value_sliders[i].ShowWindow(shown && m_value_slider_on ? SW_SHOW : SW_HIDE);
    return shown;
}

void CFtGauge::Layout()
{
    const HWND window = GaugeWindow();
    if (!window)
        return;
    // Labels are arranged first because the label heights measured below depend on them.
    ArrangeLabels();
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;

    // Per-plot extra heights, taking each plot's font sizes as pixel heights.
    struct Heights {
        int time_labels = 0, title = 0;
    } heights[max_plots];
    int visible = 0, stacked = 0, value_labels = 0;
    for (int i = 0; i < m_design.plots; ++i) {
        VARIANT_BOOL shown = VARIANT_FALSE;
        m_plots[i].visit([&](auto& p) { return p.get_Visible(&shown); });
        if (!m_plots[i] || shown != VARIANT_TRUE)
            continue;
        ++visible;
        m_plots[i].visit([&](auto& p) {
            VARIANT_BOOL on = VARIANT_FALSE;
            SHORT size = 0;
            if (SUCCEEDED(p.get_TimeLabelOn(&on)) && on == VARIANT_TRUE && SUCCEEDED(p.get_TimeFontSize(&size)))
                heights[i].time_labels = size;
            if (SUCCEEDED(p.get_TitleOn(&on)) && on == VARIANT_TRUE && SUCCEEDED(p.get_TitleFontSize(&size)))
                heights[i].title = size;
            if (SUCCEEDED(p.get_ValueLabelOn(&on)) && on == VARIANT_TRUE && SUCCEEDED(p.get_ValueFontSize(&size)))
                value_labels = std::max<int>(value_labels, size);
            return S_OK;
        });
        stacked += heights[i].time_labels + heights[i].title;
    }
    const int strip = m_time_slider_on ? slider_strip : 0;
    // With height 310, two visible plots, 34 stacked and a strip of 14, each plot gets
    // (310-34-14)/2 = 131 and rest = 310-262-34 = 14. The integer remainder ends up in `rest`.
    // With no visible plot, `rest` is the strip alone.
    const int plot_height = visible > 0 ? (height - stacked - strip) / visible : 0;
    const int rest = visible > 0 ? height - visible * plot_height - stacked : strip;
    // Leaves a 14-pixel strip on the right for the 12-pixel value sliders.
    const int plot_width = m_value_slider_on ? width - slider_strip : width;

    int y = 0;
    for (int i = 0; i < m_design.plots; ++i) {
        if (!ShowPlot(i))
            continue;
        // The window height holds the title, the plot area and the time labels. The value slider
        // starts below the title and spans only the plot area.
        const int h = heights[i].time_labels + plot_height + heights[i].title;
        MoveWindow(m_plot_windows[i], 0, y, plot_width, h, TRUE);
        // The plot is told the same size its window was just moved to.
        m_plots[i].visit([&](auto& p) { return p.F_FutureSize(plot_width, h); });
        if (m_value_slider_on && m_value_sliders[i].m_hWnd)
            m_value_sliders[i].MoveWindow(plot_width, y + heights[i].title, value_slider_width, plot_height, TRUE);
        y += h;
    }
    if (m_time_slider.m_hWnd) {
        const bool shown = visible > 0 && m_time_slider_on;
        m_time_slider.ShowWindow(shown ? SW_SHOW : SW_HIDE);
        if (shown)
            m_time_slider.MoveWindow(value_labels, y, plot_width - value_labels, rest - 2, TRUE);
    }
    if (m_corner.m_hWnd) {
        m_corner.ShowWindow(SW_SHOW);
        // With plots showing, the corner fills the bottom-right square. With none, it is centred:
        // width 400, height 310 and the slider on gives (193, 148).
        if (visible > 0)
            m_corner.MoveWindow(plot_width, y, slider_strip, rest, TRUE);
        else
            m_corner.MoveWindow((width - slider_strip) / 2, (height - rest) / 2, slider_strip, rest, TRUE);
    }
}

void CFtGauge::Redraw()
{
    if (const HWND window = GaugeWindow()) {
        // Invalidates with erase, then paints at once instead of waiting for the message queue.
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
}

HRESULT CFtGauge::TimeGraduation(double a, double b)
{
    double step = 0;
    int spacing = 0;
    // A result of -1 keeps the current tick steps and still reports S_OK. `pixels_of` caps the
    // length at 2^30 so the int cannot overflow.
    if (F_DllGetGraduationVal(a, b, pixels_of(TimeSamples()), 1, &step, &spacing) == -1)
        return S_OK;
    return OnEveryPlot([&](auto& p) { return p.F_SetTimeTicks(step); });
}

HRESULT CFtGauge::ValueGraduation(int i, double a, double b)
{
    ULONG samples = 0;
    // A failure to read the plot's length is passed back; a graduation failure below is not.
    if (HRESULT hr = m_plots[i].visit([&](auto& p) { return p.F_GetValueSamples(&samples); }); FAILED(hr))
        return hr;
    double step = 0;
    int spacing = 0;
    if (F_DllGetGraduationVal(a, b, pixels_of(samples), 0, &step, &spacing) == -1)
        return S_OK;
    return m_plots[i].visit([&](auto& p) { return p.F_SetValueTicks(step); });
}

void CFtGauge::OnTimeSlider(DISPID event)
{
    // The selection is read from the slider before the plots, the event and the tick steps get it.
    // The plots' results are ignored.
    m_time_slider.P_ReadSel();
    const double a = m_time_slider.F_GetSelMinDbl(), b = m_time_slider.F_GetSelMaxDbl();
    const ULONG samples = TimeSamples();
    OnEveryPlot([&](auto& p) { return p.F_SetTimeSel(a, b); });
    FireTimeSelection(event, a, b, samples);
    TimeGraduation(a, b);
}

void CFtGauge::OnValueSlider(int i)
{
    CSliderCtrlRangeDbl& slider = m_value_sliders[i];
    slider.P_ReadSel();
    const double a = slider.F_GetSelMinDbl(), b = slider.F_GetSelMaxDbl();
    // Tick steps are recomputed only when the plot took the new selection.
    if (SUCCEEDED(m_plots[i].visit([&](auto& p) { return p.F_SetValueSel(a, b); })))
        ValueGraduation(i, a, b);
}

void CFtGauge::GraduateValuesOnResize()
{
    // Uses each slider's current selection, because a resize changes the pixel length but not the
    // selection.
    for (int i = 0; i < m_design.plots; ++i)
        if (m_plots[i])
            ValueGraduation(i, m_value_sliders[i].F_GetSelMinDbl(), m_value_sliders[i].F_GetSelMaxDbl());
}

void CFtGauge::OnSize()
{
    // The layout counts a missing plot as hidden, so it runs whatever is
    // missing; what needs the time axis's length needs its plot.
    Layout();
    // Without the time-reference plot, no event is fired and no tick steps are recomputed.
    if (!m_plots[m_design.time_reference])
        return;
    const double a = m_time_slider.F_GetSelMinDbl(), b = m_time_slider.F_GetSelMaxDbl();
    FireTimeSelection(dispid_gauge_time_selection_changed, a, b, TimeSamples());
    TimeGraduation(a, b);
    GraduateValuesOnResize();
}

BOOL CFtGauge::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Fixed messages come first, then the HandleMoreMessages hook, then the ids the sliders
    // registered.
    switch (message) {
    case WM_INITDIALOG:
        InitDialog();
        result = TRUE;
        return TRUE;
    case WM_SIZE:
        OnSize();
        result = 0;
        return TRUE;
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(GaugeWindow(), &client);
        // Fills with the corner's colour, which PutBackgroundColor keeps in step with the plots.
        HBRUSH brush = CreateSolidBrush(m_corner.F_GetBckColor());
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        result = 1;
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        // The corner's colours come from its own object.
        if (m_corner.m_hWnd && reinterpret_cast<HWND>(lParam) == m_corner.m_hWnd)
            return m_corner.ReflectChildNotify(message, wParam, lParam, &result);
        return FALSE;
    case WM_COMMAND:
        // Notification code 0 from the corner is swallowed here; other codes go on to the hook.
        if (LOWORD(wParam) == corner_item && HIWORD(wParam) == 0) {
            result = 0;
            return TRUE;
        }
        break;
    default:
        break;
    }
    if (HandleMoreMessages(message, wParam, lParam, result))
        return TRUE;
    // Ids left at 0 by a slider that failed to subclass must not match message 0.
    if (message == 0)
        return FALSE;
    if (message == m_time_changed || message == m_time_changing) {
        // The "changed" message fires the changed event and the "changing" message fires the
        // changing event. Both read the same selection.
        OnTimeSlider(message == m_time_changed ? dispid_gauge_time_selection_changed : dispid_gauge_time_selection_changing);
        result = 0;
        return TRUE;
    }
    for (int i = 0; i < m_design.plots; ++i)
        if (message == m_value_changed[i] || message == m_value_changing[i]) {
            OnValueSlider(i);
            result = 0;
            return TRUE;
        }
    return FALSE;
}

BOOL CFtGauge::HandleMoreMessages(UINT, WPARAM, LPARAM, LRESULT&) { return FALSE; }

// ---------------------------------------------------------------------------
// The members.

HRESULT CFtGauge::InitPlot(int i) { return InitPlotFramed(i, true); }

HRESULT CFtGauge::InitPlotFramed(int i, bool framed)
{
    // Each step runs only if the previous one succeeded, and the first failure is returned. The
    // defaults are a time tick of 10, a value tick of 0.5 and both zeros at 0.
    return m_plots[i].visit([framed](auto& p) {
        HRESULT hr = p.F_Init(0, 0);
        if (SUCCEEDED(hr))
            hr = p.put_TimeAxisTicksOn(VARIANT_TRUE);
        if (SUCCEEDED(hr))
            hr = p.put_ValueAxisTicksOn(VARIANT_TRUE);
        if (SUCCEEDED(hr))
            hr = p.put_TimeZero(0.0);
        if (SUCCEEDED(hr))
            hr = p.put_ValueZero(0.0);
        if (SUCCEEDED(hr))
            hr = p.F_SetTimeTicks(10.0);
        if (SUCCEEDED(hr))
            hr = p.F_SetValueTicks(0.5);
        if (SUCCEEDED(hr))
            hr = p.put_Border(framed ? VARIANT_TRUE : VARIANT_FALSE);
        // Without its frame a plot's border is black.
        if (SUCCEEDED(hr) && !framed)
            hr = p.put_BorderColor(0);
        return hr;
    });
}

HRESULT CFtGauge::Init()
{
    // The first failure stops the loop, so later plots stay uninitialised.
    for (int i = 0; i < m_design.plots; ++i)
        if (m_plots[i])
            if (HRESULT hr = InitPlot(i); FAILED(hr))
                return hr;
    return S_OK;
}

HRESULT CFtGauge::SetTimeRange(double a, double b)
{
    if (HRESULT hr = OnEveryPlot([&](auto& p) { return p.F_SetTimeRange(a, b); }); FAILED(hr))
        return hr;
    // The slider changes only after every present plot has accepted the range.
    m_time_slider.P_SetRange(a, b);
    return S_OK;
}

// Reads the slider rather than a plot, so the answer does not depend on which plots are present.
HRESULT CFtGauge::GetTimeRange(double* a, double* b)
{
    if (!a || !b)
        return E_POINTER;
    *a = m_time_slider.F_GetMin();
    *b = m_time_slider.F_GetMax();
    return S_OK;
}

HRESULT CFtGauge::SetTimeSel(double a, double b)
{
    if (HRESULT hr = OnEveryPlot([&](auto& p) { return p.F_SetTimeSel(a, b); }); FAILED(hr))
        return hr;
    // Unlike an operator's move, no selection event is fired here.
    m_time_slider.P_SetSel(a, b);
    return TimeGraduation(a, b);
}

HRESULT CFtGauge::GetTimeSel(double* a, double* b)
{
    if (!a || !b)
        return E_POINTER;
    *a = m_time_slider.F_GetSelMinDbl();
    *b = m_time_slider.F_GetSelMaxDbl();
    return S_OK;
}

HRESULT CFtGauge::GetTimeSamples(LONG* samples)
{
    if (!samples)
        return E_POINTER;
    *samples = 0;
    ULONG got = 0;
    HRESULT hr = m_plots[m_design.time_reference].visit([&](auto& p) { return p.F_GetTimeSamples(&got); });
    if (SUCCEEDED(hr))
        *samples = static_cast<LONG>(std::min<ULONG>(got, 0x7FFFFFFF));
    return hr;
}

HRESULT CFtGauge::SetValueRangeOf(int i, double a, double b)
{
    if (HRESULT hr = m_plots[i].visit([&](auto& p) { return p.F_SetValueRange(a, b); }); FAILED(hr))
        return hr;
    // The slider follows only when the plot accepted the range.
    m_value_sliders[i].P_SetRange(a, b);
    return S_OK;
}

HRESULT CFtGauge::SetValueSelOf(int i, double a, double b)
{
    if (HRESULT hr = m_plots[i].visit([&](auto& p) { return p.F_SetValueSel(a, b); }); FAILED(hr))
        return hr;
    m_value_sliders[i].P_SetSel(a, b);
    return ValueGraduation(i, a, b);
}

HRESULT CFtGauge::SetValueRange(ULONG mask, double a, double b)
{
    // The first failure stops the loop, and plots already set keep their new range. Missing plots
    // and bits beyond the design are skipped.
    for (int i = 0; i < m_design.plots; ++i)
        if (((mask >> i) & 1) && m_plots[i])
            if (HRESULT hr = SetValueRangeOf(i, a, b); FAILED(hr))
                return hr;
    return S_OK;
}

HRESULT CFtGauge::SetValueSel(ULONG mask, double a, double b)
{
    for (int i = 0; i < m_design.plots; ++i)
        if (((mask >> i) & 1) && m_plots[i])
            if (HRESULT hr = SetValueSelOf(i, a, b); FAILED(hr))
                return hr;
    return S_OK;
}

HRESULT CFtGauge::GetValueRange(ULONG mask, double* a, double* b)
{
    if (!a || !b)
        return E_POINTER;
    *a = *b = 0;
    const int i = LowestPlot(mask);
    // Only the lowest plot of the mask answers: mask 6 reads plot 1. A mask naming no plot gives
    // E_FAIL here, where Get gives S_FALSE.
    return i < 0 ? E_FAIL : m_plots[i].visit([&](auto& p) { return p.F_GetValueRange(a, b); });
}

HRESULT CFtGauge::GetValueSel(ULONG mask, double* a, double* b)
{
    if (!a || !b)
        return E_POINTER;
    *a = *b = 0;
    const int i = LowestPlot(mask);
    return i < 0 ? E_FAIL : m_plots[i].visit([&](auto& p) { return p.F_GetValueSel(a, b); });
}

HRESULT CFtGauge::GetValueSamples(ULONG mask, LONG* samples)
{
    if (!samples)
        return E_POINTER;
    *samples = 0;
    // Same choice of plot and the same clamp as GetTimeSamples.
    const int i = LowestPlot(mask);
    ULONG got = 0;
    HRESULT hr = i < 0 ? E_FAIL : m_plots[i].visit([&](auto& p) { return p.F_GetValueSamples(&got); });
    if (SUCCEEDED(hr))
        *samples = static_cast<LONG>(std::min<ULONG>(got, 0x7FFFFFFF));
    return hr;
}

HRESULT CFtGauge::BeforeData(ULONG, const double*, std::initializer_list<double*>) { return S_OK; }

// Vector i goes to plot i. Vectors beyond the design's plots are ignored, and plots beyond the
// list are left untouched. A missing plot still uses up its vector.
HRESULT CFtGauge::SetData(ULONG count, double* times, std::initializer_list<double*> vectors)
{
    // Without times there is nothing to draw a vector against.
    if (!times)
        count = 0;
    if (HRESULT hr = BeforeData(count, times, vectors); FAILED(hr))
        return hr;
    int i = 0;
    for (double* values : vectors) {
        if (i >= m_design.plots)
            break;
        const bool drawn = values && times;
        if (m_plots[i])
            if (HRESULT hr = m_plots[i].visit([&](auto& p) {
                    // A null vector (or null times) clears the plot with an empty set instead of
                    // drawing.
                    return drawn ? p.F_SetData(count, times, values) : p.F_SetData(0, nullptr, nullptr);
                });
                FAILED(hr))
                return hr;
        ++i;
    }
    return S_OK;
}

HRESULT CFtGauge::GetTitle(BSTR* title)
{
    if (!title)
        return E_POINTER;
    *title = SysAllocStringLen(m_title.data(), UINT(m_title.size()));
    return *title ? S_OK : E_OUTOFMEMORY;
}

HRESULT CFtGauge::PutTitle(BSTR title)
{
    try {
        m_title.assign(helm::com::view(title));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CFtGauge::GetTitleOn(VARIANT_BOOL* on)
{
    if (!on)
        return E_POINTER;
    *on = variant_bool(m_title_on);
    return S_OK;
}

HRESULT CFtGauge::PutTitleOn(VARIANT_BOOL on)
{
    // Only VARIANT_TRUE (-1) turns it on; 1 counts as off.
    m_title_on = on == VARIANT_TRUE;
    return S_OK;
}

HRESULT CFtGauge::PutVisible(ULONG mask, VARIANT_BOOL visible)
{
    // The plots' results are ignored. The layout then reflows the remaining plots and repaints.
    Put(mask, [&](auto& p) { return p.put_Visible(visible); });
    Layout();
    Redraw();
    return S_OK;
}

HRESULT CFtGauge::PutBackgroundColor(OLE_COLOR colour)
{
    // The plots get the raw OLE_COLOR. The sliders and the corner change only when
    // OleTranslateColor can turn it into an RGB value.
    Put(AllPlots(), [&](auto& p) { return p.put_BackgroundColor(colour); });
    COLORREF rgb = 0;
    if (SUCCEEDED(OleTranslateColor(colour, nullptr, &rgb))) {
        for (int i = 0; i < m_design.plots; ++i)
            m_value_sliders[i].F_SetColorBck(rgb);
        m_time_slider.F_SetColorBck(rgb);
        m_corner.F_SetBckColor(rgb);
    }
    return S_OK;
}

HRESULT CFtGauge::GetTimeLabelOn(VARIANT_BOOL* on)
{
    if (!on)
        return E_POINTER;
    *on = variant_bool(m_time_label_on);
    return S_OK;
}

HRESULT CFtGauge::PutTimeLabelOn(VARIANT_BOOL on)
{
    m_time_label_on = on == VARIANT_TRUE;
    // Only the labels are rearranged; their heights count once Layout runs again.
    ArrangeLabels();
    return S_OK;
}

HRESULT CFtGauge::GetValueLabelOn(VARIANT_BOOL* on)
{
    if (!on)
        return E_POINTER;
    *on = variant_bool(m_value_label_on);
    return S_OK;
}

HRESULT CFtGauge::PutValueLabelOn(VARIANT_BOOL on)
{
    m_value_label_on = on == VARIANT_TRUE;
    // Stored only: ArrangeLabels turns value labels on everywhere.
    ArrangeLabels();
    return S_OK;
}

HRESULT CFtGauge::SetTimeReference(double tag, SHORT hour, SHORT minute, SHORT second)
{
    // Stops at the first failing plot.
    return OnEveryPlot([&](auto& p) { return p.F_SetTimeReference(tag, hour, minute, second); });
}

HRESULT CFtGauge::PutTimeShowHMS(VARIANT_BOOL on)
{
    return OnEveryPlot([&](auto& p) { return p.put_TimeShowHMS(on); });
}

HRESULT CFtGauge::Refresh()
{
    if (const HWND window = GaugeWindow())
        InvalidateRect(window, nullptr, TRUE);
    return OnEveryPlot([](auto& p) { return p.F_Refresh(); });
}

HRESULT CFtGauge::GetTimeSliderOn(VARIANT_BOOL* on)
{
    if (!on)
        return E_POINTER;
    *on = variant_bool(m_time_slider_on);
    return S_OK;
}

HRESULT CFtGauge::PutTimeSliderOn(VARIANT_BOOL on)
{
    // The slider strip changes the height the plots share, so the layout is redone.
    m_time_slider_on = on == VARIANT_TRUE;
    Layout();
    Redraw();
    return S_OK;
}

HRESULT CFtGauge::GetValueSliderOn(VARIANT_BOOL* on)
{
    if (!on)
        return E_POINTER;
    *on = variant_bool(m_value_slider_on);
    return S_OK;
}

HRESULT CFtGauge::PutValueSliderOn(VARIANT_BOOL on)
{
    // The value-slider strip changes the plot width, so the layout is redone.
    m_value_slider_on = on == VARIANT_TRUE;
    Layout();
    Redraw();
    return S_OK;
}

HRESULT CFtGauge::TimeDisableMove()
{
    // These restrictions live in the slider alone, and the call always reports S_OK.
    m_time_slider.F_Disable_Move();
    return S_OK;
}

HRESULT CFtGauge::TimeDisableResizeMin()
{
    m_time_slider.F_Disable_Resize_Min();
    return S_OK;
}

HRESULT CFtGauge::TimeDisableResizeMax()
{
    m_time_slider.F_Disable_Resize_Max();
    return S_OK;
}
