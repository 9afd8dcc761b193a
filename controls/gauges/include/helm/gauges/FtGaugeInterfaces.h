// The five gauge controls as their hosts see them: class ids, dispatch ids
// and their dual interfaces. A gauge stacks one to four Gaugebase plots
// above a shared time slider, with a value slider right of each plot, and
// mirrors the plots' interface: most members take first a mask whose bit i
// selects plot i. The member order of each interface is its contract
// (hosts may call the vtable): the masked gauges share one order, with
// F_SetData taking one vector per plot, and KerroGauge and HeadingGauge
// add their members at the end; SingleGauge has no masks and its own
// title group. The gauges keep the arrays given to F_SetData by pointer,
// through their plots: the host keeps them alive until they are drawn.
#pragma once

#include <windows.h>

// FtKerroCtrl of KerroGauge: {3F2982FC-2057-4144-AA0A-7162E8A6012B}
inline constexpr CLSID CLSID_FtKerroCtrl = {0x3F2982FC, 0x2057, 0x4144, {0xAA, 0x0A, 0x71, 0x62, 0xE8, 0xA6, 0x01, 0x2B}};
inline constexpr IID IID_IFtKerroCtrl = {0xC3E244FA, 0x12E7, 0x4961, {0xB4, 0x0A, 0x88, 0xC6, 0x5A, 0xEF, 0x57, 0x21}};
inline constexpr IID DIID__IFtKerroCtrlEvents = {0x36802529, 0x6721, 0x4A51, {0x8E, 0xC2, 0xAA, 0xCB, 0x0B, 0x9A, 0x9B, 0xD0}};
inline constexpr GUID LIBID_KerroGaugeLib = {0x013B13CE, 0x427B, 0x4097, {0x9F, 0x21, 0x35, 0xC8, 0x49, 0x0D, 0xE3, 0xD4}};
// FtAttitudeHeadingCtrl of AttHeadGauge: {CD6E2937-4EBE-44DB-A993-EC141A1B1A50}
inline constexpr CLSID CLSID_FtAttitudeHeadingCtrl = {0xCD6E2937, 0x4EBE, 0x44DB, {0xA9, 0x93, 0xEC, 0x14, 0x1A, 0x1B, 0x1A, 0x50}};
inline constexpr IID IID_IFtAttitudeHeadingCtrl = {0xF4F589D8, 0xD584, 0x4392, {0xAE, 0x14, 0x57, 0x02, 0x58, 0x88, 0x3B, 0xFE}};
inline constexpr IID DIID__IFtAttitudeHeadingCtrlEvents = {0xC3CD6478, 0xC082, 0x4313, {0x84, 0x92, 0x31, 0xDB, 0xFF, 0x16, 0x84, 0x44}};
inline constexpr GUID LIBID_AttHeadGaugeLib = {0xEA177A0A, 0x4F13, 0x4F60, {0x99, 0x78, 0x98, 0x7F, 0x00, 0x6B, 0x7B, 0x29}};
// FtAttitudeCtrl of AttitudeGauge: {4C263C16-156E-432B-86CB-408D26DEABEC}
inline constexpr CLSID CLSID_FtAttitudeCtrl = {0x4C263C16, 0x156E, 0x432B, {0x86, 0xCB, 0x40, 0x8D, 0x26, 0xDE, 0xAB, 0xEC}};
inline constexpr IID IID_IFtAttitudeCtrl = {0x93C8FAED, 0xB4CC, 0x4019, {0xB4, 0xA7, 0xFB, 0x7F, 0x64, 0xF5, 0x15, 0xB8}};
inline constexpr IID DIID__IFtAttitudeCtrlEvents = {0xE0F5D9ED, 0x070D, 0x47C1, {0x88, 0x07, 0x7B, 0xBF, 0x3B, 0x14, 0xA8, 0xCC}};
inline constexpr GUID LIBID_AttitudeGaugeLib = {0x55ADCDF4, 0xA67A, 0x4069, {0x9B, 0xD8, 0xC1, 0xDC, 0x5F, 0xB8, 0x42, 0xF5}};
// FtHeadingCtrl of HeadingGauge: {6499E347-D355-4B47-9D9A-2B38CBED5B47}
inline constexpr CLSID CLSID_FtHeadingCtrl = {0x6499E347, 0xD355, 0x4B47, {0x9D, 0x9A, 0x2B, 0x38, 0xCB, 0xED, 0x5B, 0x47}};
inline constexpr IID IID_IFtHeadingCtrl = {0x4192AFD9, 0x2D51, 0x4ABC, {0xA4, 0xDC, 0x86, 0x44, 0xAA, 0x49, 0x29, 0x3E}};
inline constexpr IID DIID__IFtHeadingCtrlEvents = {0x4BE78E02, 0x03FE, 0x4D7E, {0xA4, 0x06, 0xCF, 0x23, 0x60, 0x3C, 0x3C, 0xDD}};
inline constexpr GUID LIBID_HeadingGaugeLib = {0xCB5C0C4E, 0x2B5B, 0x4592, {0x89, 0x17, 0x65, 0xE9, 0xF8, 0x0B, 0xFE, 0x8F}};
// FtOneCtrl of SingleGauge: {57A6D220-952D-412D-A320-A97C00A359C0}
inline constexpr CLSID CLSID_FtOneCtrl = {0x57A6D220, 0x952D, 0x412D, {0xA3, 0x20, 0xA9, 0x7C, 0x00, 0xA3, 0x59, 0xC0}};
inline constexpr IID IID_IFtOneCtrl = {0x5E7870C1, 0x9D19, 0x4797, {0x8A, 0x79, 0x8A, 0xB1, 0xFD, 0x7A, 0x18, 0xB8}};
inline constexpr IID DIID__IFtOneCtrlEvents = {0x0C3D88B0, 0x0355, 0x4840, {0x8D, 0x63, 0x46, 0x5D, 0xE4, 0xED, 0x4A, 0x69}};
inline constexpr GUID LIBID_SingleGaugeLib = {0xA7EC107B, 0xF34F, 0x4B58, {0x83, 0xB6, 0x5B, 0xA7, 0x45, 0xA3, 0x15, 0xFA}};

// The two events of every gauge: (time minimum, time maximum, time-axis
// length in pixels) as VT_R8, VT_R8, VT_UI4.
enum FtGaugeEventDispid : DISPID {
    dispid_gauge_time_selection_changed = 1,
    dispid_gauge_time_selection_changing = 2,
};

enum FtGaugeDispid : DISPID {
    dispid_gauge_init = 0x1,
    dispid_gauge_set_time_range = 0x2,
    dispid_gauge_get_time_range = 0x3,
    dispid_gauge_set_time_sel = 0x4,
    dispid_gauge_get_time_sel = 0x5,
    dispid_gauge_get_time_samples = 0x6,
    dispid_gauge_set_value_range = 0x7,
    dispid_gauge_set_value_sel = 0x8,
    dispid_gauge_get_value_samples = 0x9,
    dispid_gauge_set_data = 0xa,
    dispid_gauge_title = 0xb,  // SingleGauge: none
    dispid_gauge_title_on = 0xc,
    dispid_gauge_sub_title = 0xd,  // SingleGauge: Title
    dispid_gauge_sub_title_on = 0xe,
    dispid_gauge_sub_title_color = 0xf,
    dispid_gauge_sub_title_font = 0x10,
    dispid_gauge_sub_title_font_size = 0x11,
    dispid_gauge_visible = 0x12,
    dispid_gauge_background_color = 0x13,
    dispid_gauge_time_label_on = 0x14,
    dispid_gauge_time_font = 0x15,
    dispid_gauge_time_font_size = 0x16,
    dispid_gauge_time_axis_color = 0x17,
    dispid_gauge_time_axis_ticks_on = 0x18,
    dispid_gauge_time_caption = 0x19,
    dispid_gauge_time_unit = 0x1a,
    dispid_gauge_time_format = 0x1b,
    dispid_gauge_time_zero = 0x1c,
    dispid_gauge_value_label_on = 0x1d,
    dispid_gauge_value_font = 0x1e,
    dispid_gauge_value_font_size = 0x1f,
    dispid_gauge_value_axis_color = 0x20,
    dispid_gauge_value_axis_ticks_on = 0x21,
    dispid_gauge_value_caption = 0x22,
    dispid_gauge_value_unit = 0x23,
    dispid_gauge_value_format = 0x24,
    dispid_gauge_value_zero = 0x25,
    dispid_gauge_data_color = 0x26,
    dispid_gauge_border = 0x27,
    dispid_gauge_border_color = 0x28,
    dispid_gauge_top_border_height = 0x29,
    dispid_gauge_bottom_border_height = 0x2a,
    dispid_gauge_left_border_width = 0x2b,
    dispid_gauge_right_border_width = 0x2c,
    dispid_gauge_refresh = 0x2d,
    dispid_gauge_time_slider_on = 0x2e,
    dispid_gauge_value_slider_on = 0x2f,
    dispid_gauge_get_value_range = 0x30,
    dispid_gauge_get_value_sel = 0x31,
    dispid_gauge_time_disable_move = 0x32,
    dispid_gauge_time_disable_resize_min = 0x33,
    dispid_gauge_time_disable_resize_max = 0x34,
    dispid_gauge_set_time_reference = 0x35,
    dispid_gauge_time_show_hms = 0x36,
    // KerroGauge
    dispid_gauge_set_central_value = 0x37,
    dispid_gauge_center_on_value = 0x38,
    dispid_gauge_set_resolution = 0x39,
    // HeadingGauge
    dispid_gauge_set_value_threshold_trace = 0x37,
};

// What the masked gauges open with, up to F_GetValueSamples. The mask's
// bits above the gauge's plot count are ignored.
struct IFtGaugeHead : IDispatch {
    // On every plot: its F_Init, grid lines on, zero lines at 0, tick steps,
    // border on.
    virtual HRESULT F_Init(USHORT V_H_idData, ULONG V_L_flag) = 0;
    // The time range and selection are the time slider's, shared by all plots.
    virtual HRESULT F_SetTimeRange(double V_D_brInf, double V_D_brSup) = 0;
    virtual HRESULT F_GetTimeRange(double* V_P_D_brInf, double* V_P_D_brSup) = 0;
    virtual HRESULT F_SetTimeSel(double V_D_brInf, double V_D_brSup) = 0;
    virtual HRESULT F_GetTimeSel(double* V_P_D_brInf, double* V_P_D_brSup) = 0;
    virtual HRESULT F_GetTimeSamples(LONG* V_P_L_timeSamples) = 0;
    virtual HRESULT F_SetValueRange(ULONG V_L_values, double V_D_brInf, double V_D_brSup) = 0;
    // The lowest plot of the mask; E_FAIL and zeros for none.
    virtual HRESULT F_GetValueRange(ULONG V_L_ctrl, double* V_P_D_brInf, double* V_P_D_brSup) = 0;
    virtual HRESULT F_SetValueSel(ULONG V_L_values, double V_D_brInf, double V_D_brSup) = 0;
    virtual HRESULT F_GetValueSel(ULONG V_L_ctrl, double* V_P_D_brInf, double* V_P_D_brSup) = 0;
    virtual HRESULT F_GetValueSamples(ULONG V_L_ctrl, LONG* V_P_L_valueSamples) = 0;

protected:
    ~IFtGaugeHead() = default;
};

// What follows F_SetData in every masked gauge. A property getter reads the
// lowest plot of the mask (S_FALSE and nothing written when the mask names
// none); a setter writes every plot of the mask.
template <class Data>
struct IFtGaugeTail : Data {
    // The control's own title (it draws none); the plots' titles are the
    // SubTitle properties.
    virtual HRESULT get_Title(BSTR* pVal) = 0;
    virtual HRESULT put_Title(BSTR newVal) = 0;
    virtual HRESULT get_TitleOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_TitleOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_SubTitle(ULONG V_L_values, BSTR* pVal) = 0;
    virtual HRESULT put_SubTitle(ULONG V_L_values, BSTR newVal) = 0;
    virtual HRESULT get_SubTitleOn(ULONG V_L_values, VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_SubTitleOn(ULONG V_L_values, VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_SubTitleColor(ULONG V_L_values, OLE_COLOR* pVal) = 0;
    virtual HRESULT put_SubTitleColor(ULONG V_L_values, OLE_COLOR newVal) = 0;
    virtual HRESULT get_SubTitleFont(ULONG V_L_values, BSTR* pVal) = 0;
    virtual HRESULT put_SubTitleFont(ULONG V_L_values, BSTR newVal) = 0;
    virtual HRESULT get_SubTitleFontSize(ULONG V_L_values, SHORT* pVal) = 0;
    virtual HRESULT put_SubTitleFontSize(ULONG V_L_values, SHORT newVal) = 0;
    virtual HRESULT get_Visible(ULONG V_L_values, VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_Visible(ULONG V_L_values, VARIANT_BOOL newVal) = 0;
    // Every plot, the sliders and the corner take the background.
    virtual HRESULT put_BackgroundColor(OLE_COLOR newVal) = 0;
    // Time labels on the lowest visible plot only.
    virtual HRESULT get_TimeLabelOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_TimeLabelOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_TimeFont(ULONG V_L_values, BSTR* pVal) = 0;
    virtual HRESULT put_TimeFont(ULONG V_L_values, BSTR newVal) = 0;
    virtual HRESULT get_TimeFontSize(ULONG V_L_values, SHORT* pVal) = 0;
    virtual HRESULT put_TimeFontSize(ULONG V_L_values, SHORT newVal) = 0;
    virtual HRESULT get_TimeAxisColor(ULONG V_L_values, OLE_COLOR* pVal) = 0;
    virtual HRESULT put_TimeAxisColor(ULONG V_L_values, OLE_COLOR newVal) = 0;
    virtual HRESULT get_TimeAxisTicksOn(ULONG V_L_values, VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_TimeAxisTicksOn(ULONG V_L_values, VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_TimeCaption(ULONG V_L_values, BSTR* pVal) = 0;
    virtual HRESULT put_TimeCaption(ULONG V_L_values, BSTR newVal) = 0;
    virtual HRESULT get_TimeUnit(ULONG V_L_values, BSTR* pVal) = 0;
    virtual HRESULT put_TimeUnit(ULONG V_L_values, BSTR newVal) = 0;
    virtual HRESULT get_TimeFormat(ULONG V_L_values, BSTR* pVal) = 0;
    virtual HRESULT put_TimeFormat(ULONG V_L_values, BSTR newVal) = 0;
    virtual HRESULT get_TimeZero(ULONG V_L_values, double* pVal) = 0;
    virtual HRESULT put_TimeZero(ULONG V_L_values, double newVal) = 0;
    virtual HRESULT F_SetTimeReference(double V_D_timetag, SHORT V_H_hour, SHORT V_H_minute, SHORT V_H_second) = 0;
    virtual HRESULT put_TimeShowHMS(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_ValueLabelOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_ValueLabelOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_ValueFont(ULONG V_L_values, BSTR* pVal) = 0;
    virtual HRESULT put_ValueFont(ULONG V_L_values, BSTR newVal) = 0;
    virtual HRESULT get_ValueFontSize(ULONG V_L_values, SHORT* pVal) = 0;
    virtual HRESULT put_ValueFontSize(ULONG V_L_values, SHORT newVal) = 0;
    virtual HRESULT get_ValueAxisColor(ULONG V_L_values, OLE_COLOR* pVal) = 0;
    virtual HRESULT put_ValueAxisColor(ULONG V_L_values, OLE_COLOR newVal) = 0;
    virtual HRESULT get_ValueAxisTicksOn(ULONG V_L_values, VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_ValueAxisTicksOn(ULONG V_L_values, VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_ValueCaption(ULONG V_L_values, BSTR* pVal) = 0;
    virtual HRESULT put_ValueCaption(ULONG V_L_values, BSTR newVal) = 0;
    virtual HRESULT get_ValueUnit(ULONG V_L_values, BSTR* pVal) = 0;
    virtual HRESULT put_ValueUnit(ULONG V_L_values, BSTR newVal) = 0;
    virtual HRESULT get_ValueFormat(ULONG V_L_values, BSTR* pVal) = 0;
    virtual HRESULT put_ValueFormat(ULONG V_L_values, BSTR newVal) = 0;
    virtual HRESULT get_ValueZero(ULONG V_L_values, double* pVal) = 0;
    virtual HRESULT put_ValueZero(ULONG V_L_values, double newVal) = 0;
    virtual HRESULT get_DataColor(ULONG V_L_values, OLE_COLOR* pVal) = 0;
    virtual HRESULT put_DataColor(ULONG V_L_values, OLE_COLOR newVal) = 0;
    virtual HRESULT get_Border(ULONG V_L_values, VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_Border(ULONG V_L_values, VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_BorderColor(ULONG V_L_values, OLE_COLOR* pVal) = 0;
    virtual HRESULT put_BorderColor(ULONG V_L_values, OLE_COLOR newVal) = 0;
    virtual HRESULT get_TopBorderHeight(ULONG V_L_values, SHORT* pVal) = 0;
    virtual HRESULT put_TopBorderHeight(ULONG V_L_values, SHORT newVal) = 0;
    virtual HRESULT get_BottomBorderHeight(ULONG V_L_values, SHORT* pVal) = 0;
    virtual HRESULT put_BottomBorderHeight(ULONG V_L_values, SHORT newVal) = 0;
    virtual HRESULT get_LeftBorderWidth(ULONG V_L_values, SHORT* pVal) = 0;
    virtual HRESULT put_LeftBorderWidth(ULONG V_L_values, SHORT newVal) = 0;
    virtual HRESULT get_RightBorderWidth(ULONG V_L_values, SHORT* pVal) = 0;
    virtual HRESULT put_RightBorderWidth(ULONG V_L_values, SHORT newVal) = 0;
    virtual HRESULT F_Refresh() = 0;
    virtual HRESULT get_TimeSliderOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_TimeSliderOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_ValueSliderOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_ValueSliderOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT F_TimeDisableMove() = 0;
    virtual HRESULT F_TimeDisableResizeMin() = 0;
    virtual HRESULT F_TimeDisableResizeMax() = 0;

protected:
    ~IFtGaugeTail() = default;
};

struct IFtKerroData : IFtGaugeHead {
    virtual HRESULT F_SetData(ULONG V_L_nValue, double* V_P_D_vTime, double* V_P_D_vKerro1, double* V_P_D_vKerro2,
                              double* V_P_D_vKerroDiff) = 0;

protected:
    ~IFtKerroData() = default;
};

// KerroGauge: three field plots, each a window of five divisions about a
// centre, with a division size from a table of eleven (0.5 to 1000 nT).
struct IFtKerroCtrl : IFtGaugeTail<IFtKerroData> {
    static constexpr IID iid = IID_IFtKerroCtrl;
    using base_interface = IDispatch;
    // Graph 0..2 stores the plot's centre; 3..5 stores it for plot graph - 3
    // and centres that plot on it.
    virtual HRESULT F_SetCentralValue(double V_D_CentralValue, SHORT V_I_Graph) = 0;
    // A plot index 0..2, not a mask; E_INVALIDARG for another.
    virtual HRESULT F_CenterOnValue(LONG V_L_ctrl, double V_D_dCenterValue) = 0;
    // A plot index 0..2 and a table index 0..10; E_INVALIDARG for others.
    virtual HRESULT F_SetResolution(SHORT V_I_Graph, SHORT V_I_resolution) = 0;

protected:
    ~IFtKerroCtrl() = default;
};

struct IFtAttitudeHeadingData : IFtGaugeHead {
    virtual HRESULT F_SetData(ULONG V_L_nValue, double* V_P_D_vTime, double* V_P_D_vHeading, double* V_P_D_vRoll,
                              double* V_P_D_vPitch, double* V_P_D_vHeave) = 0;

protected:
    ~IFtAttitudeHeadingData() = default;
};

// AttHeadGauge: heading, roll, pitch and heave (mask bits 0 to 3).
struct IFtAttitudeHeadingCtrl : IFtGaugeTail<IFtAttitudeHeadingData> {
    static constexpr IID iid = IID_IFtAttitudeHeadingCtrl;
    using base_interface = IDispatch;

protected:
    ~IFtAttitudeHeadingCtrl() = default;
};

struct IFtAttitudeData : IFtGaugeHead {
    virtual HRESULT F_SetData(ULONG V_L_nValue, double* V_P_D_vTime, double* V_P_D_vRoll, double* V_P_D_vPitch,
                              double* V_P_D_vHeave) = 0;

protected:
    ~IFtAttitudeData() = default;
};

// AttitudeGauge: roll, pitch and heave.
struct IFtAttitudeCtrl : IFtGaugeTail<IFtAttitudeData> {
    static constexpr IID iid = IID_IFtAttitudeCtrl;
    using base_interface = IDispatch;

protected:
    ~IFtAttitudeCtrl() = default;
};

struct IFtHeadingData : IFtGaugeHead {
    virtual HRESULT F_SetData(ULONG V_L_nValue, double* V_P_D_vTime, double* V_P_D_vHeading,
                              double* V_P_D_vSpeed) = 0;

protected:
    ~IFtHeadingData() = default;
};

// HeadingGauge: a wrapping heading plot, whose window follows the newest
// heading, above a rotation-speed plot.
struct IFtHeadingCtrl : IFtGaugeTail<IFtHeadingData> {
    static constexpr IID iid = IID_IFtHeadingCtrl;
    using base_interface = IDispatch;
    // The heading plot's jump threshold, in degrees.
    virtual HRESULT F_SetValueThresholdTrace(double V_D_val) = 0;

protected:
    ~IFtHeadingCtrl() = default;
};

// SingleGauge: one plot, no masks anywhere.
struct IFtOneCtrl : IDispatch {
    static constexpr IID iid = IID_IFtOneCtrl;
    using base_interface = IDispatch;
    virtual HRESULT F_Init(USHORT V_H_idData, ULONG V_L_flag) = 0;
    virtual HRESULT F_SetTimeRange(double V_D_brInf, double V_D_brSup) = 0;
    virtual HRESULT F_GetTimeRange(double* V_P_D_brInf, double* V_P_D_brSup) = 0;
    virtual HRESULT F_SetTimeSel(double V_D_brInf, double V_D_brSup) = 0;
    virtual HRESULT F_GetTimeSel(double* V_P_D_brInf, double* V_P_D_brSup) = 0;
    virtual HRESULT F_GetTimeSamples(LONG* V_P_L_timeSamples) = 0;
    virtual HRESULT F_SetValueRange(double V_D_brInf, double V_D_brSup) = 0;
    virtual HRESULT F_GetValueRange(double* V_P_D_brInf, double* V_P_D_brSup) = 0;
    virtual HRESULT F_SetValueSel(double V_D_brInf, double V_D_brSup) = 0;
    virtual HRESULT F_GetValueSel(double* V_P_D_brInf, double* V_P_D_brSup) = 0;
    virtual HRESULT F_GetValueSamples(LONG* V_P_L_valueSamples) = 0;
    virtual HRESULT F_SetData(ULONG V_L_nValue, double* V_P_D_vTime, double* V_P_D_vValue) = 0;
    // The plot's own title.
    virtual HRESULT get_Title(BSTR* pVal) = 0;
    virtual HRESULT put_Title(BSTR newVal) = 0;
    virtual HRESULT get_TitleOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_TitleOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_TitleColor(OLE_COLOR* pVal) = 0;
    virtual HRESULT put_TitleColor(OLE_COLOR newVal) = 0;
    virtual HRESULT get_TitleFont(BSTR* pVal) = 0;
    virtual HRESULT put_TitleFont(BSTR newVal) = 0;
    virtual HRESULT get_TitleFontSize(SHORT* pVal) = 0;
    virtual HRESULT put_TitleFontSize(SHORT newVal) = 0;
    virtual HRESULT get_Visible(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_Visible(VARIANT_BOOL newVal) = 0;
    // Every plot, the sliders and the corner take the background.
    virtual HRESULT put_BackgroundColor(OLE_COLOR newVal) = 0;
    // Time labels on the lowest visible plot only.
    virtual HRESULT get_TimeLabelOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_TimeLabelOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_TimeFont(BSTR* pVal) = 0;
    virtual HRESULT put_TimeFont(BSTR newVal) = 0;
    virtual HRESULT get_TimeFontSize(SHORT* pVal) = 0;
    virtual HRESULT put_TimeFontSize(SHORT newVal) = 0;
    virtual HRESULT get_TimeAxisColor(OLE_COLOR* pVal) = 0;
    virtual HRESULT put_TimeAxisColor(OLE_COLOR newVal) = 0;
    virtual HRESULT get_TimeAxisTicksOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_TimeAxisTicksOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_TimeCaption(BSTR* pVal) = 0;
    virtual HRESULT put_TimeCaption(BSTR newVal) = 0;
    virtual HRESULT get_TimeUnit(BSTR* pVal) = 0;
    virtual HRESULT put_TimeUnit(BSTR newVal) = 0;
    virtual HRESULT get_TimeFormat(BSTR* pVal) = 0;
    virtual HRESULT put_TimeFormat(BSTR newVal) = 0;
    virtual HRESULT get_TimeZero(double* pVal) = 0;
    virtual HRESULT put_TimeZero(double newVal) = 0;
    virtual HRESULT F_SetTimeReference(double V_D_timetag, SHORT V_H_hour, SHORT V_H_minute, SHORT V_H_second) = 0;
    virtual HRESULT put_TimeShowHMS(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_ValueLabelOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_ValueLabelOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_ValueFont(BSTR* pVal) = 0;
    virtual HRESULT put_ValueFont(BSTR newVal) = 0;
    virtual HRESULT get_ValueFontSize(SHORT* pVal) = 0;
    virtual HRESULT put_ValueFontSize(SHORT newVal) = 0;
    virtual HRESULT get_ValueAxisColor(OLE_COLOR* pVal) = 0;
    virtual HRESULT put_ValueAxisColor(OLE_COLOR newVal) = 0;
    virtual HRESULT get_ValueAxisTicksOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_ValueAxisTicksOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_ValueCaption(BSTR* pVal) = 0;
    virtual HRESULT put_ValueCaption(BSTR newVal) = 0;
    virtual HRESULT get_ValueUnit(BSTR* pVal) = 0;
    virtual HRESULT put_ValueUnit(BSTR newVal) = 0;
    virtual HRESULT get_ValueFormat(BSTR* pVal) = 0;
    virtual HRESULT put_ValueFormat(BSTR newVal) = 0;
    virtual HRESULT get_ValueZero(double* pVal) = 0;
    virtual HRESULT put_ValueZero(double newVal) = 0;
    virtual HRESULT get_DataColor(OLE_COLOR* pVal) = 0;
    virtual HRESULT put_DataColor(OLE_COLOR newVal) = 0;
    virtual HRESULT get_Border(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_Border(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_BorderColor(OLE_COLOR* pVal) = 0;
    virtual HRESULT put_BorderColor(OLE_COLOR newVal) = 0;
    virtual HRESULT get_TopBorderHeight(SHORT* pVal) = 0;
    virtual HRESULT put_TopBorderHeight(SHORT newVal) = 0;
    virtual HRESULT get_BottomBorderHeight(SHORT* pVal) = 0;
    virtual HRESULT put_BottomBorderHeight(SHORT newVal) = 0;
    virtual HRESULT get_LeftBorderWidth(SHORT* pVal) = 0;
    virtual HRESULT put_LeftBorderWidth(SHORT newVal) = 0;
    virtual HRESULT get_RightBorderWidth(SHORT* pVal) = 0;
    virtual HRESULT put_RightBorderWidth(SHORT newVal) = 0;
    virtual HRESULT F_Refresh() = 0;
    virtual HRESULT get_TimeSliderOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_TimeSliderOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_ValueSliderOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_ValueSliderOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT F_TimeDisableMove() = 0;
    virtual HRESULT F_TimeDisableResizeMin() = 0;
    virtual HRESULT F_TimeDisableResizeMax() = 0;

protected:
    ~IFtOneCtrl() = default;
};
