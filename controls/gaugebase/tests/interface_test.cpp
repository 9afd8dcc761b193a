// The plots as hosts meet them: registered with their ids, created by
// class id in a host dialog, each answering its own dual interface, the
// interface's members and their dispatch ids reaching the same state, the
// defaults a plot starts with, and the puts hosts make.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "plot_fixture.h"

namespace {

using gaugebase_test::PlotHost;
using helm::com::arg_i4;
using helm::com::arg_r8;
using helm::com::arg_ref;
using helm::com::arg_ui4;
using helm::com::Bstr;
using helm::com::ComPtr;
using helm::com::invoke_by_id;
using helm::com::Variant;

// A property read by its dispatch id, as text.
std::string get_by_id(IDispatch* plot, DISPID id)
{
    Variant v;
    if (FAILED(invoke_by_id(plot, id, DISPATCH_PROPERTYGET, {}, &v)))
        return "(failed)";
    if (v.vt == VT_BSTR)
        return helm::com::text_from_bstr(v.bstrVal);
    Variant text;
    if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR)))
        return "(no text)";
    return helm::com::text_from_bstr(text.bstrVal);
}

TEST_F(PlotHost, BothClassesAreRegisteredWithTheirIds)
{
    struct Case {
        CLSID clsid;
        const char* prog_id;
        const char* independent;
        const char* description;
    };
    const Case cases[] = {
        {CLSID_FtCtrl, "Gaugebase.FtCtrl.1", "Gaugebase.FtCtrl", "CFtCtrl Object"},
        {CLSID_FtCtrlModulo, "Gaugebase.FtCtrlModulo.1", "Gaugebase.FtCtrlModulo", "CFtCtrlModulo Object"},
    };
    for (const Case& c : cases) {
        auto entry = helm::com::find_class(c.clsid);
        ASSERT_TRUE(entry) << c.prog_id;
        EXPECT_EQ(entry->prog_id, c.prog_id);
        EXPECT_EQ(entry->version_independent_prog_id, c.independent);
        EXPECT_EQ(entry->description, c.description);
        EXPECT_EQ(entry->threading_model, "Apartment");
        EXPECT_EQ(entry->type_library, LIBID_Gaugebase);
        EXPECT_EQ(entry->type_library_version, "1.0");
        CLSID found{};
        EXPECT_EQ(CLSIDFromProgID(helm::com::widen(c.independent).c_str(), &found), S_OK);
        EXPECT_EQ(found, c.clsid);
    }
    // The plug-in's name as its string table holds it.
    HMODULE module = GetModuleHandle(gaugebase_test::gaugebase_file.c_str());
    ASSERT_NE(module, nullptr);
    char name[32] = {};
    EXPECT_GT(LoadString(module, 100, name, sizeof name), 0);
    EXPECT_STREQ(name, "Gaugebase");
}

TEST_F(PlotHost, EachItemIsItsClassAnsweringOnlyItsOwnInterface)
{
    for (int id : {IDC_PLOT, IDC_PLOT_MODULO}) {
        char name[64] = {};
        GetClassName(item(id), name, sizeof name);
        EXPECT_STREQ(name, helm::com::control_window_class);
        EXPECT_TRUE(IsWindowVisible(item(id)));
    }
    EXPECT_FALSE(control<IFtCtrlModulo>(IDC_PLOT));
    EXPECT_FALSE(control<IFtCtrl>(IDC_PLOT_MODULO));
    EXPECT_TRUE(control<IDispatch>(IDC_PLOT));
    // Neither fires events, but each names its empty event interface.
    GUID events{};
    auto info = control<IProvideClassInfo2>(IDC_PLOT_MODULO);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK);
    EXPECT_EQ(events, DIID__IFtCtrlModuloEvents);
}

// A put through the interface, as a gauge makes it, and what the same
// property gives by its dispatch id, as a wrapper reads it.
template <class Plot>
void check_members_meet_their_dispatch_ids(Plot& plot)
{
    Bstr roll(std::string_view("Roll")), face(std::string_view("Courier New")), unit(std::string_view("(m)")),
        format(std::string_view("%.2f"));
    struct Case {
        DISPID id;
        std::function<HRESULT(Plot&)> put;
        const char* text;
    };
    const Case cases[] = {
        {dispid_ft_visible, [](Plot& p) { return p.put_Visible(VARIANT_FALSE); }, "0"},
        {dispid_ft_background_color, [](Plot& p) { return p.put_BackgroundColor(0x123456); }, "1193046"},
        {dispid_ft_labels, [](Plot& p) { return p.put_Labels(6); }, "6"},
        {dispid_ft_title, [&](Plot& p) { return p.put_Title(roll.get()); }, "Roll"},
        {dispid_ft_title_on, [](Plot& p) { return p.put_TitleOn(VARIANT_TRUE); }, "-1"},
        {dispid_ft_title_font, [&](Plot& p) { return p.put_TitleFont(face.get()); }, "Courier New"},
        {dispid_ft_title_font_size, [](Plot& p) { return p.put_TitleFontSize(14); }, "14"},
        {dispid_ft_title_color, [](Plot& p) { return p.put_TitleColor(0x0000FF); }, "255"},
        {dispid_ft_time_font, [&](Plot& p) { return p.put_TimeFont(face.get()); }, "Courier New"},
        {dispid_ft_time_font_size, [](Plot& p) { return p.put_TimeFontSize(9); }, "9"},
        {dispid_ft_time_axis_color, [](Plot& p) { return p.put_TimeAxisColor(0x808080); }, "8421504"},
        {dispid_ft_time_axis_ticks_on, [](Plot& p) { return p.put_TimeAxisTicksOn(VARIANT_TRUE); }, "-1"},
        {dispid_ft_time_caption, [&](Plot& p) { return p.put_TimeCaption(roll.get()); }, "Roll"},
        {dispid_ft_time_unit, [&](Plot& p) { return p.put_TimeUnit(unit.get()); }, "(m)"},
        {dispid_ft_time_format, [&](Plot& p) { return p.put_TimeFormat(format.get()); }, "%.2f"},
        {dispid_ft_time_label_on, [](Plot& p) { return p.put_TimeLabelOn(VARIANT_TRUE); }, "-1"},
        {dispid_ft_time_zero, [](Plot& p) { return p.put_TimeZero(2.5); }, "2.5"},
        {dispid_ft_value_font, [&](Plot& p) { return p.put_ValueFont(face.get()); }, "Courier New"},
        {dispid_ft_value_font_size, [](Plot& p) { return p.put_ValueFontSize(11); }, "11"},
        {dispid_ft_value_axis_color, [](Plot& p) { return p.put_ValueAxisColor(0xB48246); }, "11829830"},
        {dispid_ft_value_axis_ticks_on, [](Plot& p) { return p.put_ValueAxisTicksOn(VARIANT_TRUE); }, "-1"},
        {dispid_ft_value_caption, [&](Plot& p) { return p.put_ValueCaption(roll.get()); }, "Roll"},
        {dispid_ft_value_unit, [&](Plot& p) { return p.put_ValueUnit(unit.get()); }, "(m)"},
        {dispid_ft_value_format, [&](Plot& p) { return p.put_ValueFormat(format.get()); }, "%.2f"},
        {dispid_ft_value_label_on, [](Plot& p) { return p.put_ValueLabelOn(VARIANT_TRUE); }, "-1"},
        {dispid_ft_value_zero, [](Plot& p) { return p.put_ValueZero(-1.5); }, "-1.5"},
        {dispid_ft_data_color, [](Plot& p) { return p.put_DataColor(0x00FF00); }, "65280"},
        {dispid_ft_border, [](Plot& p) { return p.put_Border(VARIANT_FALSE); }, "0"},
        {dispid_ft_border_color, [](Plot& p) { return p.put_BorderColor(0x000000); }, "0"},
        {dispid_ft_top_border_height, [](Plot& p) { return p.put_TopBorderHeight(1); }, "1"},
        {dispid_ft_bottom_border_height, [](Plot& p) { return p.put_BottomBorderHeight(2); }, "2"},
        {dispid_ft_left_border_width, [](Plot& p) { return p.put_LeftBorderWidth(3); }, "3"},
        {dispid_ft_right_border_width, [](Plot& p) { return p.put_RightBorderWidth(4); }, "4"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.put(plot), S_OK) << "dispid " << c.id;
        EXPECT_EQ(get_by_id(&plot, c.id), c.text) << "dispid " << c.id;
    }

    // Methods both ways: set by id and read through the interface, set
    // through the interface and read by id through references.
    ASSERT_EQ(invoke_by_id(&plot, dispid_ft_set_time_sel, DISPATCH_METHOD, {arg_r8(0.5), arg_r8(20)}), S_OK);
    double low = 0, high = 0;
    ASSERT_EQ(plot.F_GetTimeSel(&low, &high), S_OK);
    EXPECT_EQ(low, 0.5);
    EXPECT_EQ(high, 20);
    ASSERT_EQ(plot.F_SetValueSel(-10, 10), S_OK);
    ASSERT_EQ(invoke_by_id(&plot, dispid_ft_get_value_sel, DISPATCH_METHOD, {arg_ref(&low), arg_ref(&high)}), S_OK);
    EXPECT_EQ(low, -10);
    EXPECT_EQ(high, 10);
    ASSERT_EQ(invoke_by_id(&plot, dispid_ft_set_value_range, DISPATCH_METHOD, {arg_r8(-25), arg_r8(25)}), S_OK);
    ASSERT_EQ(plot.F_GetValueRange(&low, &high), S_OK);
    EXPECT_EQ(high, 25);
    ASSERT_EQ(invoke_by_id(&plot, dispid_ft_future_size, DISPATCH_METHOD, {arg_i4(200), arg_i4(100)}), S_OK);
    ULONG samples = 0;
    ASSERT_EQ(plot.F_GetValueSamples(&samples), S_OK);
    // With the border off (put above) the lengths lose only the margins of
    // the title, the time caption (below) and the value caption (left).
    EXPECT_EQ(samples, 100u - (14 + 1) - (9 + 2));
    ASSERT_EQ(invoke_by_id(&plot, dispid_ft_get_time_samples, DISPATCH_METHOD, {arg_ref(&samples)}), S_OK);
    EXPECT_EQ(samples, 200u - (11 + 2));
}

TEST_F(PlotHost, InterfaceMembersAndDispatchIdsReachTheSameState)
{
    check_members_meet_their_dispatch_ids(*m_plot.get());
    check_members_meet_their_dispatch_ids(*m_modulo.get());
    // The one member only the wrapping plot has.
    EXPECT_EQ(invoke_by_id(m_modulo.get(), dispid_ft_set_value_threshold_trace, DISPATCH_METHOD, {arg_r8(90)}), S_OK);
    EXPECT_EQ(invoke_by_id(m_plot.get(), dispid_ft_set_value_threshold_trace, DISPATCH_METHOD, {arg_r8(90)}),
              DISP_E_MEMBERNOTFOUND);
}

// A gauge calls its plots through the interface as compiled into it: by
// the position of each member in the table of virtual functions, three of
// IUnknown and four of IDispatch first, then the members in the order the
// interface declares them. `call_slot` calls a position the same way,
// without this module's own header, so a member that moved or went missing
// in the header (or in a plot) shows as a call reaching the wrong member.
template <class... Args>
HRESULT call_slot(IDispatch* plot, int slot, Args... args)
{
    using Entry = HRESULT (*)(IDispatch*, Args...);
    Entry const* table = *reinterpret_cast<Entry* const*>(plot);
    return table[slot](plot, args...);
}

// The properties in their order after the methods up to F_FutureSize (or
// F_SetValueThresholdTrace), each a get and a put; F_SetTimeReference and
// the put-only TimeShowHMS sit after TimeZero.
enum class Kind { boolean, colour, mask, size, number, text };
struct Property {
    const char* name;
    DISPID id;
    Kind kind;
};
const Property properties_before_reference[] = {
    {"Visible", dispid_ft_visible, Kind::boolean},
    {"BackgroundColor", dispid_ft_background_color, Kind::colour},
    {"Labels", dispid_ft_labels, Kind::mask},
    {"Title", dispid_ft_title, Kind::text},
    {"TitleOn", dispid_ft_title_on, Kind::boolean},
    {"TitleFont", dispid_ft_title_font, Kind::text},
    {"TitleFontSize", dispid_ft_title_font_size, Kind::size},
    {"TitleColor", dispid_ft_title_color, Kind::colour},
    {"TimeFont", dispid_ft_time_font, Kind::text},
    {"TimeFontSize", dispid_ft_time_font_size, Kind::size},
    {"TimeAxisColor", dispid_ft_time_axis_color, Kind::colour},
    {"TimeAxisTicksOn", dispid_ft_time_axis_ticks_on, Kind::boolean},
    {"TimeCaption", dispid_ft_time_caption, Kind::text},
    {"TimeUnit", dispid_ft_time_unit, Kind::text},
    {"TimeFormat", dispid_ft_time_format, Kind::text},
    {"TimeLabelOn", dispid_ft_time_label_on, Kind::boolean},
    {"TimeZero", dispid_ft_time_zero, Kind::number},
};
const Property properties_after_reference[] = {
    {"ValueFont", dispid_ft_value_font, Kind::text},
    {"ValueFontSize", dispid_ft_value_font_size, Kind::size},
    {"ValueAxisColor", dispid_ft_value_axis_color, Kind::colour},
    {"ValueAxisTicksOn", dispid_ft_value_axis_ticks_on, Kind::boolean},
    {"ValueCaption", dispid_ft_value_caption, Kind::text},
    {"ValueUnit", dispid_ft_value_unit, Kind::text},
    {"ValueFormat", dispid_ft_value_format, Kind::text},
    {"ValueLabelOn", dispid_ft_value_label_on, Kind::boolean},
    {"ValueZero", dispid_ft_value_zero, Kind::number},
    {"DataColor", dispid_ft_data_color, Kind::colour},
    {"Border", dispid_ft_border, Kind::boolean},
    {"BorderColor", dispid_ft_border_color, Kind::colour},
    {"TopBorderHeight", dispid_ft_top_border_height, Kind::size},
    {"BottomBorderHeight", dispid_ft_bottom_border_height, Kind::size},
    {"LeftBorderWidth", dispid_ft_left_border_width, Kind::size},
    {"RightBorderWidth", dispid_ft_right_border_width, Kind::size},
};

// Put b by id, a through the put's slot: the id reads a. Put b by id: the
// get's slot reads b.
template <class T, class ToArg>
void check_pair(IDispatch* plot, const Property& p, int get_slot, T a, T b, ToArg to_arg, const std::string& a_text)
{
    ASSERT_EQ(invoke_by_id(plot, p.id, DISPATCH_PROPERTYPUT, {to_arg(b)}), S_OK) << p.name;
    ASSERT_EQ(call_slot(plot, get_slot + 1, a), S_OK) << p.name;
    EXPECT_EQ(get_by_id(plot, p.id), a_text) << p.name << " put through slot " << get_slot + 1;
    ASSERT_EQ(invoke_by_id(plot, p.id, DISPATCH_PROPERTYPUT, {to_arg(b)}), S_OK) << p.name;
    T out{};
    ASSERT_EQ(call_slot(plot, get_slot, &out), S_OK) << p.name;
    EXPECT_EQ(out, b) << p.name << " read through slot " << get_slot;
}

void check_property_slots(IDispatch* plot, const Property& p, int get_slot)
{
    switch (p.kind) {
    case Kind::boolean:
        return check_pair<VARIANT_BOOL>(plot, p, get_slot, VARIANT_FALSE, VARIANT_TRUE,
                                        [](VARIANT_BOOL v) { return helm::com::arg_bool(v == VARIANT_TRUE); }, "0");
    case Kind::colour:
    case Kind::mask:
        return check_pair<ULONG>(plot, p, get_slot, 0x123456, 0x000102, arg_ui4, "1193046");
    case Kind::size:
        return check_pair<SHORT>(plot, p, get_slot, 7, 9, helm::com::arg_i2, "7");
    case Kind::number:
        return check_pair<double>(plot, p, get_slot, 2.5, -1.5, arg_r8, "2.5");
    case Kind::text: {
        Bstr a(std::string_view("%.2f slot")), b(std::string_view("%.3f id"));
        ASSERT_EQ(invoke_by_id(plot, p.id, DISPATCH_PROPERTYPUT, {helm::com::arg_bstr(b.get())}), S_OK) << p.name;
        ASSERT_EQ(call_slot(plot, get_slot + 1, a.get()), S_OK) << p.name;
        EXPECT_EQ(get_by_id(plot, p.id), "%.2f slot") << p.name << " put through slot " << get_slot + 1;
        Bstr out;
        ASSERT_EQ(call_slot(plot, get_slot, out.put()), S_OK) << p.name;
        EXPECT_EQ(out.text(), "%.2f slot") << p.name << " read through slot " << get_slot;
        return;
    }
    }
}

// Every slot of either plot as a gauge calls it.
void check_slots(IDispatch* plot, const std::function<std::shared_ptr<helm::gdi::Surface>()>& picture, bool modulo)
{
    constexpr int F_Init = 7, F_SetTimeRange = 8, F_GetTimeRange = 9, F_SetTimeSel = 10, F_GetTimeSel = 11,
                  F_SetTimeTicks = 12, F_SetValueRange = 13, F_GetValueRange = 14, F_SetValueSel = 15,
                  F_GetValueSel = 16, F_SetValueTicks = 17, F_SetData = 18, F_GetTimeSamples = 19,
                  F_GetValueSamples = 20, F_Refresh = 21, F_FutureSize = 22, F_SetValueThresholdTrace = 23;
    using helm::gdi::testing::count_of;

    // F_Init (border off, time vertical): the lengths a size announces.
    ASSERT_EQ(call_slot(plot, F_Init, USHORT(0), ULONG(1)), S_OK);
    ASSERT_EQ(call_slot(plot, F_FutureSize, LONG(300), LONG(120)), S_OK);
    ULONG time_samples = 0, value_samples = 0;
    ASSERT_EQ(invoke_by_id(plot, dispid_ft_get_time_samples, DISPATCH_METHOD, {arg_ref(&time_samples)}), S_OK);
    ASSERT_EQ(invoke_by_id(plot, dispid_ft_get_value_samples, DISPATCH_METHOD, {arg_ref(&value_samples)}), S_OK);
    EXPECT_EQ(time_samples, 120u);
    EXPECT_EQ(value_samples, 300u);
    ASSERT_EQ(invoke_by_id(plot, dispid_ft_future_size, DISPATCH_METHOD, {arg_i4(200), arg_i4(80)}), S_OK);
    ASSERT_EQ(call_slot(plot, F_GetTimeSamples, &time_samples), S_OK);
    ASSERT_EQ(call_slot(plot, F_GetValueSamples, &value_samples), S_OK);
    EXPECT_EQ(time_samples, 80u);
    EXPECT_EQ(value_samples, 200u);
    ASSERT_EQ(call_slot(plot, F_Init, USHORT(0), ULONG(2)), S_OK);  // back to time across, framed

    // The pairs of doubles: set through the slot and read by id, set by id
    // and read through the slot.
    struct Pair {
        int set, get;
        DISPID set_id, get_id;
    };
    for (const Pair& p : {Pair{F_SetTimeRange, F_GetTimeRange, dispid_ft_set_time_range, dispid_ft_get_time_range},
                          Pair{F_SetTimeSel, F_GetTimeSel, dispid_ft_set_time_sel, dispid_ft_get_time_sel},
                          Pair{F_SetValueRange, F_GetValueRange, dispid_ft_set_value_range, dispid_ft_get_value_range},
                          Pair{F_SetValueSel, F_GetValueSel, dispid_ft_set_value_sel, dispid_ft_get_value_sel}}) {
        double low = 0, high = 0;
        ASSERT_EQ(call_slot(plot, p.set, 1.25, 60.0), S_OK) << "slot " << p.set;
        ASSERT_EQ(invoke_by_id(plot, p.get_id, DISPATCH_METHOD, {arg_ref(&low), arg_ref(&high)}), S_OK);
        EXPECT_EQ(low, 1.25) << "slot " << p.set;
        EXPECT_EQ(high, 60) << "slot " << p.set;
        ASSERT_EQ(invoke_by_id(plot, p.set_id, DISPATCH_METHOD, {arg_r8(0), arg_r8(10)}), S_OK);
        ASSERT_EQ(call_slot(plot, p.get, &low, &high), S_OK) << "slot " << p.get;
        EXPECT_EQ(low, 0) << "slot " << p.get;
        EXPECT_EQ(high, 10) << "slot " << p.get;
    }

    // Tick steps, data and refresh show in the picture: both selections
    // 0 .. 10 over a plot of 390 x 140 pixels.
    ASSERT_EQ(invoke_by_id(plot, dispid_ft_labels, DISPATCH_PROPERTYPUT, {arg_ui4(0)}), S_OK);
    ASSERT_EQ(invoke_by_id(plot, dispid_ft_time_axis_ticks_on, DISPATCH_PROPERTYPUT, {helm::com::arg_bool(true)}),
              S_OK);
    ASSERT_EQ(invoke_by_id(plot, dispid_ft_value_axis_ticks_on, DISPATCH_PROPERTYPUT, {helm::com::arg_bool(true)}),
              S_OK);
    ASSERT_EQ(call_slot(plot, F_SetTimeTicks, 2.0), S_OK);
    ASSERT_EQ(call_slot(plot, F_SetValueTicks, 5.0), S_OK);
    double times[] = {2, 8}, values[] = {3, 3};
    if (modulo) {
        ASSERT_EQ(call_slot(plot, F_SetValueThresholdTrace, 90.0), S_OK);
    }
    ASSERT_EQ(call_slot(plot, F_SetData, ULONG(2), times, values), S_OK);
    auto s = picture();
    ASSERT_TRUE(s);
    EXPECT_GT(count_of(*s, RECT{83, 6, 84, 145}, gaugebase_test::time_axis), 90) << "a grid line at 2";
    EXPECT_GT(count_of(*s, RECT{6, 75, 395, 76}, gaugebase_test::value_axis), 250) << "a grid line at 5";
    // The curve at value 3: 145 - 3 x 14.
    EXPECT_GT(count_of(*s, RECT{90, 103, 310, 104}, gaugebase_test::data), 200) << "the curve";
    ASSERT_EQ(invoke_by_id(plot, dispid_ft_background_color, DISPATCH_PROPERTYPUT, {arg_ui4(0)}), S_OK);
    ASSERT_EQ(call_slot(plot, F_Refresh), S_OK);
    EXPECT_TRUE(helm::gdi::testing::pixel_is(*picture(), 1, 1, RGB(0, 0, 0))) << "refreshed";

    int slot = modulo ? F_SetValueThresholdTrace + 1 : F_SetValueThresholdTrace;
    for (const Property& p : properties_before_reference) {
        check_property_slots(plot, p, slot);
        slot += 2;
    }
    // F_SetTimeReference and the put of TimeShowHMS: two slots, then the rest.
    slot += 2;
    for (const Property& p : properties_after_reference) {
        check_property_slots(plot, p, slot);
        slot += 2;
    }
}

TEST_F(PlotHost, AGaugeReachesEveryMemberByItsPlaceInTheInterface)
{
    check_slots(m_plot.get(), [&] { return picture(IDC_PLOT); }, false);
    check_slots(m_modulo.get(), [&] { return picture(IDC_PLOT_MODULO); }, true);
}

TEST_F(PlotHost, PlotsStartWithTheirDefaults)
{
    struct Case {
        DISPID id;
        const char* text;
    };
    const Case cases[] = {
        {dispid_ft_visible, "-1"},
        {dispid_ft_background_color, "11119017"},  // 0xA9A9A9
        {dispid_ft_labels, "9"},
        {dispid_ft_title, "FtCtrl"},
        {dispid_ft_title_on, "0"},
        {dispid_ft_title_font, "Arial"},
        {dispid_ft_title_font_size, "12"},
        {dispid_ft_title_color, "65535"},  // yellow as 0x00BBGGRR
        {dispid_ft_time_font, "Arial"},
        {dispid_ft_time_font_size, "10"},
        {dispid_ft_time_axis_color, "42495"},  // 0x00A5FF: orange
        {dispid_ft_time_axis_ticks_on, "0"},
        {dispid_ft_time_caption, ""},
        {dispid_ft_time_unit, ""},
        {dispid_ft_time_format, "%.1f"},
        {dispid_ft_time_label_on, "0"},
        {dispid_ft_time_zero, "0"},
        {dispid_ft_value_font, "Arial"},
        {dispid_ft_value_font_size, "10"},
        {dispid_ft_value_axis_color, "9145088"},  // 0x8B8B00: dark cyan
        {dispid_ft_value_axis_ticks_on, "0"},
        {dispid_ft_value_format, "%.1f"},
        {dispid_ft_value_label_on, "0"},
        {dispid_ft_value_zero, "0"},
        {dispid_ft_data_color, "65535"},
        {dispid_ft_border, "-1"},
        {dispid_ft_border_color, "255"},  // red
        {dispid_ft_top_border_height, "5"},
        {dispid_ft_bottom_border_height, "5"},
        {dispid_ft_left_border_width, "5"},
        {dispid_ft_right_border_width, "5"},
    };
    for (IDispatch* plot : {static_cast<IDispatch*>(m_plot.get()), static_cast<IDispatch*>(m_modulo.get())})
        for (const Case& c : cases)
            EXPECT_EQ(get_by_id(plot, c.id), c.text) << "dispid " << c.id;
    double low = -1, high = -1;
    ASSERT_EQ(m_plot->F_GetTimeSel(&low, &high), S_OK);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 1);
    ASSERT_EQ(m_modulo->F_GetValueRange(&low, &high), S_OK);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 1);
}

TEST_F(PlotHost, PutsKeepWhatTheirRulesSay)
{
    IFtCtrl& plot = *m_plot.get();
    VARIANT_BOOL on = 0;

    // Only VARIANT_TRUE is true.
    ASSERT_EQ(plot.put_TitleOn(1), S_OK);
    plot.get_TitleOn(&on);
    EXPECT_EQ(on, VARIANT_FALSE);
    plot.put_TitleOn(VARIANT_TRUE);
    plot.get_TitleOn(&on);
    EXPECT_EQ(on, VARIANT_TRUE);

    // A system colour is stored as its colour; one that cannot be had
    // keeps the old colour and still succeeds.
    OLE_COLOR colour = 0;
    ASSERT_EQ(plot.put_BackgroundColor(0x80000005), S_OK);
    plot.get_BackgroundColor(&colour);
    EXPECT_EQ(colour, GetSysColor(COLOR_WINDOW));
    ASSERT_EQ(plot.put_BackgroundColor(0x01000003), S_OK);  // a palette entry: no palettes here
    plot.get_BackgroundColor(&colour);
    EXPECT_EQ(colour, GetSysColor(COLOR_WINDOW));

    // F_Init's flag: bit 1 border, bit 0 time vertical.
    VARIANT_BOOL border = 0;
    plot.F_Init(0, 2);
    plot.get_Border(&border);
    EXPECT_EQ(border, VARIANT_TRUE);
    plot.F_Init(0, 1);
    plot.get_Border(&border);
    EXPECT_EQ(border, VARIANT_FALSE);

    // The range is kept for the host; only the selection is drawn.
    double low = -1, high = -1;
    plot.F_SetTimeRange(0, 100);
    plot.F_GetTimeSel(&low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 1);
    plot.F_GetTimeRange(&low, &high);
    EXPECT_EQ(high, 100);

    // Announced lengths: taken only when positive. With time vertical (the
    // last F_Init) the time axis has the height, less the title's margin
    // (the title is on) and no border.
    ULONG samples = 0;
    plot.F_FutureSize(300, 120);
    plot.F_GetTimeSamples(&samples);
    EXPECT_EQ(samples, 120u - (12 + 1));
    plot.F_GetValueSamples(&samples);
    EXPECT_EQ(samples, 300u);
    plot.F_FutureSize(-5, 0);
    plot.F_GetTimeSamples(&samples);
    EXPECT_EQ(samples, 120u - (12 + 1));

    // Getters refuse a null pointer; strings come back as copies.
    EXPECT_EQ(plot.get_Title(nullptr), E_POINTER);
    EXPECT_EQ(plot.F_GetTimeSel(nullptr, &high), E_POINTER);
    EXPECT_EQ(plot.get_Labels(nullptr), E_POINTER);
    Bstr title;
    ASSERT_EQ(plot.get_Title(title.put()), S_OK);
    EXPECT_EQ(title.text(), "FtCtrl");
    // A null string is the empty string.
    ASSERT_EQ(plot.put_TimeCaption(nullptr), S_OK);
    Bstr caption;
    plot.get_TimeCaption(caption.put());
    EXPECT_EQ(caption.text(), "");
}

}  // namespace
