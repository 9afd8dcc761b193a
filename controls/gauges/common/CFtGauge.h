// What the five gauges share, apart from their interfaces: up to four
// Gaugebase plots stacked above a shared time slider, a value slider right
// of each plot and a coloured corner, all items of the gauge's own dialog;
// the mask rules by which members reach the plots; the time selection with
// its two events; the value selections; the stacking layout; the tick steps
// from the axis graduation. The gauges' own behaviour comes in through the
// hooks at the end.
//
// A plot that could not be made (Gaugebase not registered, a damaged item)
// is skipped by every operation and counts as hidden in the layout; its
// getters answer E_FAIL with zeroed outputs.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

#include "CSliderCtrlRangeDbl.h"
#include "helm/gauges/FtGaugeInterfaces.h"
#include "PlotRef.h"
#include "helm/toolkit/CStaticColor.h"

// One gauge's items and texts (1252 strings).
struct GaugeDesign {
    int plots = 1;                  // 1 to 4; mask bit i is plot i
    int plot_items[4] = {};
    int value_slider_items[4] = {};
    int time_slider_item = 0;
    int time_reference = 0;         // the plot asked for the time axis's length
    bool wrapping_first = false;    // plot 0 is a CFtCtrlModulo
    const char* titles[4] = {};
    const char* value_captions[4] = {};  // null: the plot's title
    const char* value_units[4] = {};
    const char* time_caption = "Timetag";
    const char* time_unit = "(s)";
    ULONG colour_mask = 1;          // the plots OnInitDialog colours
    const char* default_title = "";
};

class CFtGauge {
public:
    static constexpr int max_plots = 4;
    static constexpr int corner_item = 209;
    // The strips of the sliders, in pixels.
    static constexpr int slider_strip = 14;
    static constexpr int value_slider_width = 12;

    CFtGauge(const CFtGauge&) = delete;
    CFtGauge& operator=(const CFtGauge&) = delete;

protected:
    explicit CFtGauge(const GaugeDesign& design);
    virtual ~CFtGauge();

    // The members, as every gauge has them (SingleGauge with mask 1).
    virtual HRESULT Init();
    HRESULT SetTimeRange(double a, double b);
    HRESULT GetTimeRange(double* a, double* b);
    HRESULT SetTimeSel(double a, double b);
    HRESULT GetTimeSel(double* a, double* b);
    HRESULT GetTimeSamples(LONG* samples);
    HRESULT SetValueRange(ULONG mask, double a, double b);
    HRESULT GetValueRange(ULONG mask, double* a, double* b);
    HRESULT SetValueSel(ULONG mask, double a, double b);
    HRESULT GetValueSel(ULONG mask, double* a, double* b);
    HRESULT GetValueSamples(ULONG mask, LONG* samples);
    // One vector per plot, in plot order.
    HRESULT SetData(ULONG count, double* times, std::initializer_list<double*> vectors);
    HRESULT GetTitle(BSTR* title);
    HRESULT PutTitle(BSTR title);
    HRESULT GetTitleOn(VARIANT_BOOL* on);
    HRESULT PutTitleOn(VARIANT_BOOL on);
    HRESULT PutVisible(ULONG mask, VARIANT_BOOL visible);
    HRESULT PutBackgroundColor(OLE_COLOR colour);
    HRESULT GetTimeLabelOn(VARIANT_BOOL* on);
    HRESULT PutTimeLabelOn(VARIANT_BOOL on);
    HRESULT GetValueLabelOn(VARIANT_BOOL* on);
    HRESULT PutValueLabelOn(VARIANT_BOOL on);
    HRESULT SetTimeReference(double tag, SHORT hour, SHORT minute, SHORT second);
    HRESULT PutTimeShowHMS(VARIANT_BOOL on);
    HRESULT Refresh();
    HRESULT GetTimeSliderOn(VARIANT_BOOL* on);
    HRESULT PutTimeSliderOn(VARIANT_BOOL on);
    HRESULT GetValueSliderOn(VARIANT_BOOL* on);
    HRESULT PutValueSliderOn(VARIANT_BOOL on);
    HRESULT TimeDisableMove();
    HRESULT TimeDisableResizeMin();
    HRESULT TimeDisableResizeMax();

    // A property of the lowest plot of the mask: S_FALSE and `out` as it
    // was when the mask names no plot; E_FAIL and `out` zeroed when that
    // plot is missing. The plot's own result is not passed on.
    template <class T, class F>
    HRESULT Get(ULONG mask, T* out, F&& get) const
    {
        if (!out)
            return E_POINTER;
        const int i = LowestPlot(mask);
        if (i < 0)
            return S_FALSE;
        if (!m_plots[i]) {
            *out = T{};
            return E_FAIL;
        }
        m_plots[i].visit(get);
        return S_OK;
    }
    // A property put on every present plot of the mask, in plot order; the
    // plots' results are not passed on.
    template <class F>
    HRESULT Put(ULONG mask, F&& put)
    {
        for (int i = 0; i < m_design.plots; ++i)
            if ((mask >> i) & 1)
                m_plots[i].visit(put);
        return S_OK;
    }
    // A method's call on every present plot; the first failure stops it.
    template <class F>
    HRESULT OnEveryPlot(F&& call)
    {
        for (int i = 0; i < m_design.plots; ++i)
            if (m_plots[i])
                if (HRESULT hr = m_plots[i].visit(call); FAILED(hr))
                    return hr;
        return S_OK;
    }

    // The dialog's messages (the composite's ProcessWindowMessage).
    BOOL HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // What the composite control gives: its window, the control of one of
    // its dialog's items, and its events.
    virtual HWND GaugeWindow() const = 0;
    virtual HRESULT ItemControl(int item, IUnknown** control) = 0;
    virtual void FireTimeSelection(DISPID event, double min, double max, ULONG samples) = 0;

    // Hooks for the gauges that differ.
    // F_Init on plot i: the common sequence, with the plot's frame on.
    virtual HRESULT InitPlot(int i);
    HRESULT InitPlotFramed(int i, bool framed);
    // F_SetValueRange and F_SetValueSel on plot i, and its value slider.
    virtual HRESULT SetValueRangeOf(int i, double a, double b);
    virtual HRESULT SetValueSelOf(int i, double a, double b);
    // The operator moved value slider i (either message).
    virtual void OnValueSlider(int i);
    // The value tick steps after a resize.
    virtual void GraduateValuesOnResize();
    // The gauge's own steps at the end of OnInitDialog.
    virtual void InitDialogEnd() {}
    // Before the plots get their data (n >= 0; `times` may be null).
    virtual HRESULT BeforeData(ULONG count, const double* times, std::initializer_list<double*> vectors);
    // Messages the common design leaves.
    virtual BOOL HandleMoreMessages(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // The common steps the hooks build on.
    HRESULT TimeGraduation(double a, double b);
    HRESULT ValueGraduation(int i, double a, double b);
    void Layout();
    ULONG AllPlots() const { return (1u << m_design.plots) - 1; }
    int LowestPlot(ULONG mask) const;

    const GaugeDesign& m_design;
    PlotRef m_plots[max_plots];
    HWND m_plot_windows[max_plots] = {};
    CSliderCtrlRangeDbl m_time_slider;
    UINT m_time_changed = 0;
    UINT m_time_changing = 0;
    CSliderCtrlRangeDbl m_value_sliders[max_plots];
    UINT m_value_changed[max_plots] = {};
    UINT m_value_changing[max_plots] = {};
    CStaticColor m_corner;
    bool m_time_slider_on = true;
    bool m_value_slider_on = true;
    bool m_time_label_on = false;
    bool m_value_label_on = false;  // stored only: the arrangement turns value labels on everywhere
    std::u16string m_title;
    bool m_title_on = false;

private:
    void InitDialog();
    void ArrangeLabels();
    bool ShowPlot(int i);
    void OnTimeSlider(DISPID event);
    void OnSize();
    void Redraw();
    // The time-axis length of the time-reference plot; 0 when it is missing.
    ULONG TimeSamples() const;
};
