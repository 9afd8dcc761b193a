// The test plug-in: its two classes, their dispatch tables, and the
// entry points, all through the layer's bases.

#include "helm/com/com.h"
#include "helm/user/winuser.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "helm/com/control.h"
#include "helm/testcontrol/test_control.h"

using helm::com::Arguments;
using helm::com::ComPtr;
using helm::com::DispatchMember;
using helm::com::DispatchTable;

namespace {

// Declared ahead because the two classes name these functions as template arguments, and the
// tables are built below.
const DispatchTable<ITestControl>& test_control_table();
const DispatchTable<ITestPanel>& test_panel_table();

// Stores rows, properties and a range. It writes a journal line for each call and for the window
// messages noted in ProcessWindowMessage, and the tests read that journal through the Journal
// property.
class TestControl final : public helm::com::WindowedControl<ITestControl, test_control_table> {
public:
    // Names the outgoing event interface, so fire can raise selection_changed.
    TestControl() : WindowedControl(DIID_ITestControlEvents) {}

    // ITestControl
    HRESULT AddItem(USHORT* row, char* label, char* value, char* unit, USHORT digits, double max, double min,
                    VARIANT_BOOL bounded, VARIANT_BOOL editable) override
    {
        // All four pointers are required; the numeric and flag arguments are only journaled.
        if (!row || !label || !value || !unit)
            return E_POINTER;
        // An editable row starts with an empty value; otherwise it keeps the given one. Scale
        // starts at 1.0, and the row number is the row's position, so the third row added gets 2.
        m_rows.push_back({label, editable ? "" : value, 1.0});
        *row = USHORT(m_rows.size() - 1);
        // Flags are printed as numbers. Label A, value 1, unit m, digits 2, max 10, min 0, bounded
        // VARIANT_TRUE and editable VARIANT_FALSE on an empty control journal
        // AddItem(A,1,m,2,10,0,-1,0)=0.
        note("AddItem(%s,%s,%s,%u,%g,%g,%d,%d)=%u", label, value, unit, digits, max, min, bounded, editable, *row);
        return S_OK;
    }
    HRESULT SetItemValue(USHORT row, char* value) override
    {
        // The row is checked before the pointer, so an unknown row with a null value returns
        // E_INVALIDARG.
        if (row >= m_rows.size())
            return E_INVALIDARG;
        if (!value)
            return E_POINTER;
        m_rows[row].value = value;
        note("SetItemValue(%u,%s)", row, value);
        return S_OK;
    }
    HRESULT GetItemText(USHORT row, char* buffer) override
    {
        if (row >= m_rows.size())
            return E_INVALIDARG;
        if (!buffer)
            return E_POINTER;
        // 201 bytes hold at most 200 characters and the zero; longer values are cut.
        std::snprintf(buffer, 201, "%s", m_rows[row].value.c_str());
        return S_OK;
    }
    HRESULT get_Scale(ULONG mask, double* value) override
    {
        if (!value)
            return E_POINTER;
        // Bit i of the mask selects row i, so only the first 32 rows can be addressed. The first
        // selected row that exists answers: mask 0x6 on three rows returns row 1's scale.
        for (size_t i = 0; i < m_rows.size() && i < 32; ++i)
            if (mask & (1u << i)) {
                *value = m_rows[i].scale;
                return S_OK;
            }
        // No selected bit falls on an existing row, for example mask 0x8 on two rows; value is
        // left unwritten.
        return S_FALSE;
    }
    HRESULT put_Scale(ULONG mask, double value) override
    {
        // Every selected existing row takes the value. Bits past the last row are ignored, and the
        // call is journaled even if no row matched.
        for (size_t i = 0; i < m_rows.size() && i < 32; ++i)
            if (mask & (1u << i))
                m_rows[i].scale = value;
        note("Scale(%lX)=%g", static_cast<unsigned long>(mask), value);
        return S_OK;
    }
    HRESULT get_Caption(BSTR* value) override
    {
        if (!value)
            return E_POINTER;
        *value = SysAllocStringLen(m_caption.data(), UINT(m_caption.size()));
        return *value ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT put_Caption(BSTR value) override
    {
        m_caption = helm::com::view(value);
        note("Caption=%s", helm::com::text_from_bstr(value).c_str());
        return S_OK;
    }
    HRESULT get_Flag(VARIANT_BOOL* value) override
    {
        if (!value)
            return E_POINTER;
        *value = m_flag ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT put_Flag(VARIANT_BOOL value) override
    {
        // Only VARIANT_TRUE sets the flag: a put of 1 stores false, yet journals Flag=1.
        m_flag = value == VARIANT_TRUE;
        note("Flag=%d", value);
        return S_OK;
    }
    HRESULT Stamp(DATE when, VARIANT* any) override
    {
        helm::com::Bstr text;
        // The date is journaled as the text VarBstrFromDate makes for the user's locale.
        VarBstrFromDate(when, LOCALE_USER_DEFAULT, 0, text.put());
        // vt=65535 in the journal means no variant was passed.
        note("Stamp(%s,vt=%u)", text.text().c_str(), any ? any->vt : 0xFFFF);
        return S_OK;
    }
    HRESULT GetRange(double* low, double* high) override
    {
        if (!low || !high)
            return E_POINTER;
        *low = m_low;
        *high = m_high;
        return S_OK;
    }
    HRESULT Fire(ULONG samples) override
    {
        // Raises selection_changed with the current range and the sample count. Before any
        // SetNumbers call, that is (0.5, 20, samples).
        return fire(dispid_selection_changed,
                    {helm::com::arg_r8(m_low), helm::com::arg_r8(m_high), helm::com::arg_ui4(samples)});
    }
    HRESULT SetNumbers(SHORT i2, USHORT ui2, LONG i4, ULONG ui4, FLOAT r4) override
    {
        note("SetNumbers(%d,%u,%ld,%lu,%g)", i2, ui2, static_cast<long>(i4), static_cast<unsigned long>(ui4),
             double(r4));
        // The LONG and FLOAT become the range that GetRange and Fire report:
        // SetNumbers(1,2,-3,4,2.5f) gives low -3 and high 2.5.
        m_low = i4;
        m_high = r4;
        return S_OK;
    }
    HRESULT get_Journal(BSTR* value) override
    {
        if (!value)
            return E_POINTER;
        *value = helm::com::bstr_from_text(m_journal);
        return *value ? S_OK : E_OUTOFMEMORY;
    }

    // The window: painted in one colour; what hosting does to it noted.
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) override
    {
        // Noted messages still return FALSE, so the base procedure goes on with its own handling.
        switch (message) {
        case WM_SIZE:
            note("size(%d,%d)", LOWORD(lParam), HIWORD(lParam));
            return FALSE;
        case WM_SETFOCUS:
            note("focus");
            return FALSE;
        case WM_KILLFOCUS:
            note("unfocus");
            return FALSE;
        case WM_LBUTTONDOWN:
            // Cast to SHORT so positions left of or above the window stay negative.
            note("press(%d,%d)", static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
            return FALSE;  // the default handling takes the focus
        case WM_ERASEBKGND:
            result = 1;  // OnDraw covers everything
            return TRUE;
        default:
            return FALSE;
        }
    }
    HRESULT OnDraw(HDC dc, const RECT& bounds) override
    {
        // One brush per paint, deleted once the rectangle is filled.
        HBRUSH brush = CreateSolidBrush(test_control_colour);
        FillRect(dc, &bounds, brush);
        DeleteObject(brush);
        return S_OK;
    }

private:
    // Format index 2 counts the implicit this. Each entry is formatted into 512 bytes, so a longer
    // one is cut to 511 characters, and a newline then ends it.
    [[gnu::format(printf, 2, 3)]] void note(const char* format, ...)
    {
        char line[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        m_journal += line;
        m_journal += '\n';
    }

    struct Row {
        std::string label;
        std::string value;
        double scale;
    };
    std::vector<Row> m_rows;
    std::u16string m_caption = u"Test";
    bool m_flag = false;
    // The range reported until SetNumbers replaces it.
    double m_low = 0.5;
    double m_high = 20.0;
    std::string m_journal;
};

// The panel: its dialog hosts a test control in item 201, which it keeps
// to the dialog's size and calls directly.
class TestPanel final : public helm::com::CompositeControl<ITestPanel, test_panel_table> {
public:
    // No event interface; the dialog template test_panel_dialog comes from this plug-in's own
    // module.
    TestPanel() : CompositeControl(IID_NULL, helm_this_module(), test_panel_dialog) {}

    HRESULT AddRow(char* label) override
    {
        // Fails until WM_INITDIALOG has found the hosted control.
        if (!m_inner)
            return E_FAIL;
        USHORT row = 0;
        // Writable arrays because AddItem takes char*. The row is not editable, so --- becomes its
        // value.
        char value[] = "---", unit[] = " ";
        return m_inner->AddItem(&row, label, value, unit, 20, 0, 0, VARIANT_FALSE, VARIANT_FALSE);
    }
    HRESULT get_InnerReady(VARIANT_BOOL* ready) override
    {
        if (!ready)
            return E_POINTER;
        *ready = m_inner ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    BOOL ProcessWindowMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case WM_INITDIALOG:
            // If item 201 holds no test control, m_inner stays empty and InnerReady reports false.
            GetDlgControl(test_panel_inner_item, ITestControl::iid, reinterpret_cast<void**>(m_inner.put()));
            // For WM_INITDIALOG this FALSE is returned as it is, so the dialog manager does not
            // set the default focus.
            result = FALSE;
            return TRUE;
        case WM_SIZE:
            if (HWND inner = GetDlgItem(dialog, test_panel_inner_item))
                MoveWindow(inner, 4, 4, LOWORD(lParam) - 8, HIWORD(lParam) - 8, TRUE);
            // Counts as handled even when the item is absent; the dialog procedure then stores 0
            // as the message result.
            return TRUE;
        default:
            return FALSE;
        }
    }

private:
    void FinalRelease() override
    {
        // Drops the panel's reference to the inner control before the base class's own release
        // steps.
        m_inner.reset();
        CompositeControl::FinalRelease();
    }

    ComPtr<ITestControl> m_inner;
};

// Declared parameter types, left to right; each row forwards to the
// interface method of the same id.
const DispatchTable<ITestControl>& test_control_table()
{
    using M = DispatchMember<ITestControl>;
    // Each row holds a dispatch id, kind, name, declared parameter types, result type and
    // forwarder. A property's get and put share an id and differ by kind. The table is built once,
    // on the first call.
    static const DispatchTable<ITestControl> table({
        M{dispid_add_item, DISPATCH_METHOD, "AddItem",
          {VT_UI2 | VT_BYREF, VT_I1 | VT_BYREF, VT_I1 | VT_BYREF, VT_I1 | VT_BYREF, VT_UI2, VT_R8, VT_R8, VT_BOOL,
           VT_BOOL},
          VT_EMPTY,
          [](ITestControl& c, Arguments& a, VARIANT&) {
              return c.AddItem(a.ref<USHORT>(0), a.text(1), a.text(2), a.text(3), a.ui2(4), a.r8(5), a.r8(6),
                               a.boolean(7), a.boolean(8));
          }},
        M{dispid_set_item_value, DISPATCH_METHOD, "SetItemValue", {VT_UI2, VT_I1 | VT_BYREF}, VT_EMPTY,
          [](ITestControl& c, Arguments& a, VARIANT&) { return c.SetItemValue(a.ui2(0), a.text(1)); }},
        M{dispid_get_item_text, DISPATCH_METHOD, "GetItemText", {VT_UI2, VT_I1 | VT_BYREF}, VT_EMPTY,
          [](ITestControl& c, Arguments& a, VARIANT&) { return c.GetItemText(a.ui2(0), a.text(1)); }},
        M{dispid_scale, DISPATCH_PROPERTYGET, "Scale", {VT_UI4}, VT_R8,
          [](ITestControl& c, Arguments& a, VARIANT& r) {
              r.vt = VT_R8;
              return c.get_Scale(a.ui4(0), &r.dblVal);
          }},
        M{dispid_scale, DISPATCH_PROPERTYPUT, "Scale", {VT_UI4, VT_R8}, VT_EMPTY,
          [](ITestControl& c, Arguments& a, VARIANT&) { return c.put_Scale(a.ui4(0), a.r8(1)); }},
        M{dispid_caption, DISPATCH_PROPERTYGET, "Caption", {}, VT_BSTR,
          [](ITestControl& c, Arguments&, VARIANT& r) {
              // VT_BSTR is set only on success, so a failed get leaves no result typed as a
              // string.
              HRESULT hr = c.get_Caption(&r.bstrVal);
              if (SUCCEEDED(hr))
                  r.vt = VT_BSTR;
              return hr;
          }},
        M{dispid_caption, DISPATCH_PROPERTYPUT, "Caption", {VT_BSTR}, VT_EMPTY,
          [](ITestControl& c, Arguments& a, VARIANT&) { return c.put_Caption(a.bstr(0)); }},
        M{dispid_flag, DISPATCH_PROPERTYGET, "Flag", {}, VT_BOOL,
          [](ITestControl& c, Arguments&, VARIANT& r) {
              r.vt = VT_BOOL;
              return c.get_Flag(&r.boolVal);
          }},
        M{dispid_flag, DISPATCH_PROPERTYPUT, "Flag", {VT_BOOL}, VT_EMPTY,
          [](ITestControl& c, Arguments& a, VARIANT&) { return c.put_Flag(a.boolean(0)); }},
        M{dispid_stamp, DISPATCH_METHOD, "Stamp", {VT_DATE, VT_VARIANT}, VT_EMPTY,
          [](ITestControl& c, Arguments& a, VARIANT&) { return c.Stamp(a.date(0), a.variant(1)); }},
        M{dispid_get_range, DISPATCH_METHOD, "GetRange", {VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}, VT_EMPTY,
          [](ITestControl& c, Arguments& a, VARIANT&) { return c.GetRange(a.ref<double>(0), a.ref<double>(1)); }},
        M{dispid_fire, DISPATCH_METHOD, "Fire", {VT_UI4}, VT_EMPTY,
          [](ITestControl& c, Arguments& a, VARIANT&) { return c.Fire(a.ui4(0)); }},
        M{dispid_set_numbers, DISPATCH_METHOD, "SetNumbers", {VT_I2, VT_UI2, VT_I4, VT_UI4, VT_R4}, VT_EMPTY,
          [](ITestControl& c, Arguments& a, VARIANT&) {
              return c.SetNumbers(a.i2(0), a.ui2(1), a.i4(2), a.ui4(3), a.r4(4));
          }},
        M{dispid_journal, DISPATCH_PROPERTYGET, "Journal", {}, VT_BSTR,
          [](ITestControl& c, Arguments&, VARIANT& r) {
              HRESULT hr = c.get_Journal(&r.bstrVal);
              if (SUCCEEDED(hr))
                  r.vt = VT_BSTR;
              return hr;
          }},
    });
    return table;
}

const DispatchTable<ITestPanel>& test_panel_table()
{
    using M = DispatchMember<ITestPanel>;
    static const DispatchTable<ITestPanel> table({
        M{dispid_panel_add_row, DISPATCH_METHOD, "AddRow", {VT_I1 | VT_BYREF}, VT_EMPTY,
          [](ITestPanel& c, Arguments& a, VARIANT&) { return c.AddRow(a.text(0)); }},
        M{dispid_panel_inner_ready, DISPATCH_PROPERTYGET, "InnerReady", {}, VT_BOOL,
          [](ITestPanel& c, Arguments&, VARIANT& r) {
              r.vt = VT_BOOL;
              return c.get_InnerReady(&r.boolVal);
          }},
    });
    return table;
}

// One entry per class: its registration and the creator its factory calls. As a static object of
// the plug-in, its address lets DllRegisterServer find the plug-in's file.
helm::com::Server server({
    {helm::com::control_registration(CLSID_TestControl, "TestControl Class", test_control_prog_id,
                                     test_control_independent_prog_id),
     &helm::com::Server::create<TestControl>},
    {helm::com::control_registration(CLSID_TestPanel, "TestPanel Class", test_panel_prog_id, "HelmTest.TestPanel"),
     &helm::com::Server::create<TestPanel>},
});

}  // namespace

HELM_COM_PLUGIN_ENTRY_POINTS(server)
