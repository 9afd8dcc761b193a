// The two plot classes of Gaugebase as their hosts see them: class ids,
// dispatch ids and the dual interfaces IFtCtrl and IFtCtrlModulo. A host
// (a gauge) creates a plot by class id from its dialog template and calls
// these members directly, so their order is the plots' contract: a
// property's get comes before its put, and IFtCtrlModulo is IFtCtrl with
// F_SetValueThresholdTrace inserted right after F_FutureSize.
//
// The plots keep the arrays given to F_SetData by pointer: the host owns
// them and keeps them alive and unchanged until the plot has drawn them.
#pragma once

#include <windows.h>

inline constexpr CLSID CLSID_FtCtrl = {
    0x5D2ACE43, 0x58A3, 0x4BEE, {0xBD, 0x11, 0x22, 0xA1, 0xF2, 0x33, 0xF1, 0x53}};
inline constexpr CLSID CLSID_FtCtrlModulo = {
    0x4744860A, 0x7E77, 0x425B, {0x8A, 0x76, 0xA8, 0x8C, 0xD8, 0x9E, 0xEE, 0x32}};
inline constexpr IID DIID__IFtCtrlEvents = {
    0x9D75105E, 0x921E, 0x4890, {0xB6, 0x72, 0xC4, 0x4E, 0xB4, 0x80, 0x62, 0xF4}};
inline constexpr IID DIID__IFtCtrlModuloEvents = {
    0x37FAE8EA, 0x478C, 0x4B39, {0xAD, 0x2C, 0x5B, 0xCD, 0x9A, 0x0F, 0xD9, 0xAC}};
inline constexpr GUID LIBID_Gaugebase = {
    0xE97E018E, 0xAEEC, 0x40BC, {0x91, 0xB8, 0x4B, 0xA0, 0x33, 0x97, 0xFB, 0x53}};

enum FtCtrlDispid : DISPID {
    dispid_ft_init = 0x1,
    dispid_ft_set_time_range = 0x2,
    dispid_ft_get_time_range = 0x3,
    dispid_ft_set_time_sel = 0x4,
    dispid_ft_get_time_sel = 0x5,
    dispid_ft_set_time_ticks = 0x6,
    dispid_ft_set_value_range = 0x7,
    dispid_ft_get_value_range = 0x8,
    dispid_ft_set_value_sel = 0x9,
    dispid_ft_get_value_sel = 0xa,
    dispid_ft_set_value_ticks = 0xb,
    dispid_ft_set_data = 0xc,
    dispid_ft_get_time_samples = 0xd,
    dispid_ft_get_value_samples = 0xe,
    dispid_ft_refresh = 0xf,
    dispid_ft_visible = 0x10,
    dispid_ft_background_color = 0x11,
    dispid_ft_labels = 0x12,
    dispid_ft_title = 0x13,
    dispid_ft_title_on = 0x14,
    dispid_ft_title_font = 0x15,
    dispid_ft_title_font_size = 0x16,
    dispid_ft_title_color = 0x17,
    dispid_ft_time_font = 0x18,
    dispid_ft_time_font_size = 0x19,
    dispid_ft_time_axis_color = 0x1a,
    dispid_ft_time_axis_ticks_on = 0x1b,
    dispid_ft_time_caption = 0x1c,
    dispid_ft_time_unit = 0x1d,
    dispid_ft_time_format = 0x1e,
    dispid_ft_time_label_on = 0x1f,
    dispid_ft_time_zero = 0x20,
    dispid_ft_value_font = 0x21,
    dispid_ft_value_font_size = 0x22,
    dispid_ft_value_axis_color = 0x23,
    dispid_ft_value_axis_ticks_on = 0x24,
    dispid_ft_value_caption = 0x25,
    dispid_ft_value_unit = 0x26,
    dispid_ft_value_format = 0x27,
    dispid_ft_value_label_on = 0x28,
    dispid_ft_value_zero = 0x29,
    dispid_ft_data_color = 0x2a,
    dispid_ft_border = 0x2b,
    dispid_ft_border_color = 0x2c,
    dispid_ft_top_border_height = 0x2d,
    dispid_ft_bottom_border_height = 0x2e,
    dispid_ft_left_border_width = 0x2f,
    dispid_ft_right_border_width = 0x30,
    dispid_ft_future_size = 0x31,
    dispid_ft_set_time_reference = 0x32,
    dispid_ft_time_show_hms = 0x33,
    dispid_ft_set_value_threshold_trace = 0x34,  // IFtCtrlModulo only
};

// The members both interfaces open with, up to F_FutureSize.
struct IFtPlotHead : IDispatch {
    // Border on = bit 1 of the flag; time runs horizontally while bit 0 is
    // clear. The data id is not used.
    virtual HRESULT F_Init(USHORT V_H_idData, ULONG V_L_flag) = 0;
    virtual HRESULT F_SetTimeRange(double V_D_brInf, double V_D_brSup) = 0;
    virtual HRESULT F_GetTimeRange(double* V_P_D_brInf, double* V_P_D_brSup) = 0;
    // The selection is the window that is drawn.
    virtual HRESULT F_SetTimeSel(double V_D_brInf, double V_D_brSup) = 0;
    virtual HRESULT F_GetTimeSel(double* V_P_D_brInf, double* V_P_D_brSup) = 0;
    virtual HRESULT F_SetTimeTicks(double V_D_stepTicks) = 0;
    virtual HRESULT F_SetValueRange(double V_D_brInf, double V_D_brSup) = 0;
    virtual HRESULT F_GetValueRange(double* V_P_D_brInf, double* V_P_D_brSup) = 0;
    virtual HRESULT F_SetValueSel(double V_D_brInf, double V_D_brSup) = 0;
    virtual HRESULT F_GetValueSel(double* V_P_D_brInf, double* V_P_D_brSup) = 0;
    virtual HRESULT F_SetValueTicks(double V_D_stepTicks) = 0;
    // Keeps the count and both pointers (the caller's arrays, not copied).
    virtual HRESULT F_SetData(ULONG V_L_nValue, double* V_P_D_vTimes, double* V_P_D_vValues1) = 0;
    // The axes' lengths in pixels as last announced (F_FutureSize or a redraw).
    virtual HRESULT F_GetTimeSamples(ULONG* V_P_L_timeSamples) = 0;
    virtual HRESULT F_GetValueSamples(ULONG* V_P_L_valueSamples) = 0;
    virtual HRESULT F_Refresh() = 0;
    // Announces the axes' lengths a control of that size will have.
    virtual HRESULT F_FutureSize(LONG V_L_width, LONG V_L_height) = 0;

protected:
    ~IFtPlotHead() = default;
};

// The jump threshold of a wrapping plot, in degrees (0 to 360).
struct IFtModuloHead : IFtPlotHead {
    virtual HRESULT F_SetValueThresholdTrace(double V_D_val) = 0;

protected:
    ~IFtModuloHead() = default;
};

// The properties and the rest, after the head.
template <class Head>
struct IFtPlotTail : Head {
    virtual HRESULT get_Visible(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_Visible(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_BackgroundColor(OLE_COLOR* pVal) = 0;
    virtual HRESULT put_BackgroundColor(OLE_COLOR newVal) = 0;
    // Bit 0 labels at the left end of value grid lines, bit 1 at the right
    // end, bit 2 at the top of time grid lines, bit 3 at the bottom.
    virtual HRESULT get_Labels(ULONG* pVal) = 0;
    virtual HRESULT put_Labels(ULONG newVal) = 0;
    virtual HRESULT get_Title(BSTR* pVal) = 0;
    virtual HRESULT put_Title(BSTR newVal) = 0;
    virtual HRESULT get_TitleOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_TitleOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_TitleFont(BSTR* pVal) = 0;
    virtual HRESULT put_TitleFont(BSTR newVal) = 0;
    virtual HRESULT get_TitleFontSize(SHORT* pVal) = 0;
    virtual HRESULT put_TitleFontSize(SHORT newVal) = 0;
    virtual HRESULT get_TitleColor(OLE_COLOR* pVal) = 0;
    virtual HRESULT put_TitleColor(OLE_COLOR newVal) = 0;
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
    virtual HRESULT get_TimeLabelOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_TimeLabelOn(VARIANT_BOOL newVal) = 0;
    virtual HRESULT get_TimeZero(double* pVal) = 0;
    virtual HRESULT put_TimeZero(double newVal) = 0;
    // Reference seconds = hour x 3600 + minute x 60 + second; the time tag
    // is kept.
    virtual HRESULT F_SetTimeReference(double V_D_timetag, SHORT V_H_hour, SHORT V_H_minute, SHORT V_H_second) = 0;
    virtual HRESULT put_TimeShowHMS(VARIANT_BOOL newVal) = 0;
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
    virtual HRESULT get_ValueLabelOn(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_ValueLabelOn(VARIANT_BOOL newVal) = 0;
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

protected:
    ~IFtPlotTail() = default;
};

struct IFtCtrl : IFtPlotTail<IFtPlotHead> {
    static constexpr IID iid = {0xF33BF88B, 0xB70A, 0x4444, {0x94, 0xCE, 0x12, 0x17, 0xEC, 0x26, 0x61, 0x25}};
    using base_interface = IDispatch;

protected:
    ~IFtCtrl() = default;
};
inline constexpr IID IID_IFtCtrl = IFtCtrl::iid;

struct IFtCtrlModulo : IFtPlotTail<IFtModuloHead> {
    static constexpr IID iid = {0x370B98F0, 0x5792, 0x44C9, {0xA8, 0x2C, 0xCF, 0x21, 0x8C, 0xA6, 0x62, 0xCF}};
    using base_interface = IDispatch;

protected:
    ~IFtCtrlModulo() = default;
};
inline constexpr IID IID_IFtCtrlModulo = IFtCtrlModulo::iid;
