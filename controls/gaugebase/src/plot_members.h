// The dispatch rows both plot interfaces share, by dispatch id; each row
// reaches the member of the same name (helm/com/dispatch_members.h).
// Colours travel as VT_UI4 (OLE_COLOR), booleans as VT_BOOL.
#pragma once

#include <vector>

#include "helm/gaugebase/FtCtrlInterfaces.h"
#include "helm/com/dispatch_members.h"

namespace gaugebase {

// Builds the dispatch rows for one interface, as a new vector on each call. Dual is IFtCtrl or
// IFtCtrlModulo, so both interfaces get the same rows, each bound to its own members. Each row
// pairs a dispatch id and a name with a member pointer and, as template arguments, the VARTYPE of
// each parameter in order. For example, F_Init(USHORT, ULONG) is VT_UI2, VT_UI4,
// F_FutureSize(LONG, LONG) is VT_I4, VT_I4, and F_Refresh lists none. A property appears as a
// property_get row and a property_put row under one dispatch id, get first. TimeShowHMS has only
// the put row, so through dispatch it can be set but not read.
template <class Dual>
std::vector<helm::com::DispatchMember<Dual>> plot_members()
{
    using namespace helm::com;
    // Each double* parameter is given as VT_R8 | VT_BYREF, the by-reference form of a double. The
    // four range and selection getters use it for the two values they write back. They answer
    // E_POINTER, through GetPair, when either reference is null, and then write neither. F_SetData
    // also lists its times and values parameters this way.
    constexpr VARTYPE R8_REF = VT_R8 | VT_BYREF;
    // Only the two sample-count getters use this. Each writes back, as a ULONG, the axis length
    // that the last F_FutureSize announced.
    constexpr VARTYPE UI4_REF = VT_UI4 | VT_BYREF;
    // The types follow the members' C types. SHORT properties such as font and border sizes are
    // VT_I2, the zero positions VT_R8, fonts, captions, units, formats and the title VT_BSTR, and
    // the Labels mask VT_UI4. F_SetTimeReference takes a double and three SHORTs, hence VT_R8
    // followed by VT_I2 three times. When a member's signature changes, its row's type list has to
    // change with it, in count and in order.
    return {
        method<Dual, &Dual::F_Init, VT_UI2, VT_UI4>(dispid_ft_init, "F_Init"),
        method<Dual, &Dual::F_SetTimeRange, VT_R8, VT_R8>(dispid_ft_set_time_range, "F_SetTimeRange"),
        method<Dual, &Dual::F_GetTimeRange, R8_REF, R8_REF>(dispid_ft_get_time_range, "F_GetTimeRange"),
        method<Dual, &Dual::F_SetTimeSel, VT_R8, VT_R8>(dispid_ft_set_time_sel, "F_SetTimeSel"),
        method<Dual, &Dual::F_GetTimeSel, R8_REF, R8_REF>(dispid_ft_get_time_sel, "F_GetTimeSel"),
        method<Dual, &Dual::F_SetTimeTicks, VT_R8>(dispid_ft_set_time_ticks, "F_SetTimeTicks"),
        method<Dual, &Dual::F_SetValueRange, VT_R8, VT_R8>(dispid_ft_set_value_range, "F_SetValueRange"),
        method<Dual, &Dual::F_GetValueRange, R8_REF, R8_REF>(dispid_ft_get_value_range, "F_GetValueRange"),
        method<Dual, &Dual::F_SetValueSel, VT_R8, VT_R8>(dispid_ft_set_value_sel, "F_SetValueSel"),
        method<Dual, &Dual::F_GetValueSel, R8_REF, R8_REF>(dispid_ft_get_value_sel, "F_GetValueSel"),
        method<Dual, &Dual::F_SetValueTicks, VT_R8>(dispid_ft_set_value_ticks, "F_SetValueTicks"),
        method<Dual, &Dual::F_SetData, VT_UI4, R8_REF, R8_REF>(dispid_ft_set_data, "F_SetData"),
        method<Dual, &Dual::F_GetTimeSamples, UI4_REF>(dispid_ft_get_time_samples, "F_GetTimeSamples"),
        method<Dual, &Dual::F_GetValueSamples, UI4_REF>(dispid_ft_get_value_samples, "F_GetValueSamples"),
        method<Dual, &Dual::F_Refresh>(dispid_ft_refresh, "F_Refresh"),
        method<Dual, &Dual::F_FutureSize, VT_I4, VT_I4>(dispid_ft_future_size, "F_FutureSize"),
        property_get<Dual, &Dual::get_Visible, VT_BOOL>(dispid_ft_visible, "Visible"),
        property_put<Dual, &Dual::put_Visible, VT_BOOL>(dispid_ft_visible, "Visible"),
        property_get<Dual, &Dual::get_BackgroundColor, VT_UI4>(dispid_ft_background_color, "BackgroundColor"),
        property_put<Dual, &Dual::put_BackgroundColor, VT_UI4>(dispid_ft_background_color, "BackgroundColor"),
        property_get<Dual, &Dual::get_Labels, VT_UI4>(dispid_ft_labels, "Labels"),
        property_put<Dual, &Dual::put_Labels, VT_UI4>(dispid_ft_labels, "Labels"),
        property_get<Dual, &Dual::get_Title, VT_BSTR>(dispid_ft_title, "Title"),
        property_put<Dual, &Dual::put_Title, VT_BSTR>(dispid_ft_title, "Title"),
        property_get<Dual, &Dual::get_TitleOn, VT_BOOL>(dispid_ft_title_on, "TitleOn"),
        property_put<Dual, &Dual::put_TitleOn, VT_BOOL>(dispid_ft_title_on, "TitleOn"),
        property_get<Dual, &Dual::get_TitleFont, VT_BSTR>(dispid_ft_title_font, "TitleFont"),
        property_put<Dual, &Dual::put_TitleFont, VT_BSTR>(dispid_ft_title_font, "TitleFont"),
        property_get<Dual, &Dual::get_TitleFontSize, VT_I2>(dispid_ft_title_font_size, "TitleFontSize"),
        property_put<Dual, &Dual::put_TitleFontSize, VT_I2>(dispid_ft_title_font_size, "TitleFontSize"),
        property_get<Dual, &Dual::get_TitleColor, VT_UI4>(dispid_ft_title_color, "TitleColor"),
        property_put<Dual, &Dual::put_TitleColor, VT_UI4>(dispid_ft_title_color, "TitleColor"),
        property_get<Dual, &Dual::get_TimeFont, VT_BSTR>(dispid_ft_time_font, "TimeFont"),
        property_put<Dual, &Dual::put_TimeFont, VT_BSTR>(dispid_ft_time_font, "TimeFont"),
        property_get<Dual, &Dual::get_TimeFontSize, VT_I2>(dispid_ft_time_font_size, "TimeFontSize"),
        property_put<Dual, &Dual::put_TimeFontSize, VT_I2>(dispid_ft_time_font_size, "TimeFontSize"),
        property_get<Dual, &Dual::get_TimeAxisColor, VT_UI4>(dispid_ft_time_axis_color, "TimeAxisColor"),
        property_put<Dual, &Dual::put_TimeAxisColor, VT_UI4>(dispid_ft_time_axis_color, "TimeAxisColor"),
        property_get<Dual, &Dual::get_TimeAxisTicksOn, VT_BOOL>(dispid_ft_time_axis_ticks_on, "TimeAxisTicksOn"),
        property_put<Dual, &Dual::put_TimeAxisTicksOn, VT_BOOL>(dispid_ft_time_axis_ticks_on, "TimeAxisTicksOn"),
        property_get<Dual, &Dual::get_TimeCaption, VT_BSTR>(dispid_ft_time_caption, "TimeCaption"),
        property_put<Dual, &Dual::put_TimeCaption, VT_BSTR>(dispid_ft_time_caption, "TimeCaption"),
        property_get<Dual, &Dual::get_TimeUnit, VT_BSTR>(dispid_ft_time_unit, "TimeUnit"),
        property_put<Dual, &Dual::put_TimeUnit, VT_BSTR>(dispid_ft_time_unit, "TimeUnit"),
        property_get<Dual, &Dual::get_TimeFormat, VT_BSTR>(dispid_ft_time_format, "TimeFormat"),
        property_put<Dual, &Dual::put_TimeFormat, VT_BSTR>(dispid_ft_time_format, "TimeFormat"),
        property_get<Dual, &Dual::get_TimeLabelOn, VT_BOOL>(dispid_ft_time_label_on, "TimeLabelOn"),
        property_put<Dual, &Dual::put_TimeLabelOn, VT_BOOL>(dispid_ft_time_label_on, "TimeLabelOn"),
        property_get<Dual, &Dual::get_TimeZero, VT_R8>(dispid_ft_time_zero, "TimeZero"),
        property_put<Dual, &Dual::put_TimeZero, VT_R8>(dispid_ft_time_zero, "TimeZero"),
        method<Dual, &Dual::F_SetTimeReference, VT_R8, VT_I2, VT_I2, VT_I2>(dispid_ft_set_time_reference,
                                                                               "F_SetTimeReference"),
        property_put<Dual, &Dual::put_TimeShowHMS, VT_BOOL>(dispid_ft_time_show_hms, "TimeShowHMS"),
        property_get<Dual, &Dual::get_ValueFont, VT_BSTR>(dispid_ft_value_font, "ValueFont"),
        property_put<Dual, &Dual::put_ValueFont, VT_BSTR>(dispid_ft_value_font, "ValueFont"),
        property_get<Dual, &Dual::get_ValueFontSize, VT_I2>(dispid_ft_value_font_size, "ValueFontSize"),
        property_put<Dual, &Dual::put_ValueFontSize, VT_I2>(dispid_ft_value_font_size, "ValueFontSize"),
        property_get<Dual, &Dual::get_ValueAxisColor, VT_UI4>(dispid_ft_value_axis_color, "ValueAxisColor"),
        property_put<Dual, &Dual::put_ValueAxisColor, VT_UI4>(dispid_ft_value_axis_color, "ValueAxisColor"),
        property_get<Dual, &Dual::get_ValueAxisTicksOn, VT_BOOL>(dispid_ft_value_axis_ticks_on, "ValueAxisTicksOn"),
        property_put<Dual, &Dual::put_ValueAxisTicksOn, VT_BOOL>(dispid_ft_value_axis_ticks_on, "ValueAxisTicksOn"),
        property_get<Dual, &Dual::get_ValueCaption, VT_BSTR>(dispid_ft_value_caption, "ValueCaption"),
        property_put<Dual, &Dual::put_ValueCaption, VT_BSTR>(dispid_ft_value_caption, "ValueCaption"),
        property_get<Dual, &Dual::get_ValueUnit, VT_BSTR>(dispid_ft_value_unit, "ValueUnit"),
        property_put<Dual, &Dual::put_ValueUnit, VT_BSTR>(dispid_ft_value_unit, "ValueUnit"),
        property_get<Dual, &Dual::get_ValueFormat, VT_BSTR>(dispid_ft_value_format, "ValueFormat"),
        property_put<Dual, &Dual::put_ValueFormat, VT_BSTR>(dispid_ft_value_format, "ValueFormat"),
        property_get<Dual, &Dual::get_ValueLabelOn, VT_BOOL>(dispid_ft_value_label_on, "ValueLabelOn"),
        property_put<Dual, &Dual::put_ValueLabelOn, VT_BOOL>(dispid_ft_value_label_on, "ValueLabelOn"),
        property_get<Dual, &Dual::get_ValueZero, VT_R8>(dispid_ft_value_zero, "ValueZero"),
        property_put<Dual, &Dual::put_ValueZero, VT_R8>(dispid_ft_value_zero, "ValueZero"),
        property_get<Dual, &Dual::get_DataColor, VT_UI4>(dispid_ft_data_color, "DataColor"),
        property_put<Dual, &Dual::put_DataColor, VT_UI4>(dispid_ft_data_color, "DataColor"),
        property_get<Dual, &Dual::get_Border, VT_BOOL>(dispid_ft_border, "Border"),
        property_put<Dual, &Dual::put_Border, VT_BOOL>(dispid_ft_border, "Border"),
        property_get<Dual, &Dual::get_BorderColor, VT_UI4>(dispid_ft_border_color, "BorderColor"),
        property_put<Dual, &Dual::put_BorderColor, VT_UI4>(dispid_ft_border_color, "BorderColor"),
        property_get<Dual, &Dual::get_TopBorderHeight, VT_I2>(dispid_ft_top_border_height, "TopBorderHeight"),
        property_put<Dual, &Dual::put_TopBorderHeight, VT_I2>(dispid_ft_top_border_height, "TopBorderHeight"),
        property_get<Dual, &Dual::get_BottomBorderHeight, VT_I2>(dispid_ft_bottom_border_height, "BottomBorderHeight"),
        property_put<Dual, &Dual::put_BottomBorderHeight, VT_I2>(dispid_ft_bottom_border_height, "BottomBorderHeight"),
        property_get<Dual, &Dual::get_LeftBorderWidth, VT_I2>(dispid_ft_left_border_width, "LeftBorderWidth"),
        property_put<Dual, &Dual::put_LeftBorderWidth, VT_I2>(dispid_ft_left_border_width, "LeftBorderWidth"),
        property_get<Dual, &Dual::get_RightBorderWidth, VT_I2>(dispid_ft_right_border_width, "RightBorderWidth"),
        property_put<Dual, &Dual::put_RightBorderWidth, VT_I2>(dispid_ft_right_border_width, "RightBorderWidth"),
    };
}

}  // namespace gaugebase
