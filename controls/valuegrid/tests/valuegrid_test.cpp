// The value grid as a host meets it: made by class id from a dialog
// template once registered, called by dispatch id, laid out by Rebuilt,
// painted in its row colours, and edited in place by the operator.

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "helm/com/testing/plugin.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"
#include "helm/valuegrid/Valuegrid.h"
#include "helm/valuegrid/ValuegridRows.h"
#include "valuegrid_test_ids.h"

// Declared at global scope, the namespace RECT lives in, so that argument-dependent lookup from
// inside gtest's EXPECT_EQ finds this equality for the rectangle checks below.
inline bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
// gtest looks up PrintTo for a failing value's type, so a mismatched rectangle is printed as
// left,top,right,bottom instead of raw bytes.
inline void PrintTo(const RECT& r, std::ostream* out)
{
    *out << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

namespace {

using helm::com::arg_bool;
using helm::com::arg_i4;
using helm::com::arg_r8;
using helm::com::arg_ref;
using helm::com::arg_text;
using helm::com::arg_ui2;
using helm::com::ComPtr;
using helm::com::invoke_by_id;
using helm::gdi::testing::count_of;
namespace driver = helm::user::testing;

// The same module path goes to DialogHost for loading and to plugin_idle in TearDown, so both
// speak of one plugin.
const std::string plugin = HELM_VALUEGRID_FILE;

// The arguments of one AddItem call; editable defaults to false, so a four-field brace list makes
// a row without an edit box.
struct RowSpec {
    const char* label;
    const char* value;
    const char* unit;
    USHORT digits;
    bool editable = false;
};

// Holds three interface pointers onto one control: the host interface, IDispatch for calls by
// dispatch id, and IValuegridRows for reading back rows and layout.
class Valuegrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        // emplace replaces any earlier host, which lets the table-driven tests call TearDown then
        // SetUp to start each case on a fresh grid.
        m_host.emplace(plugin, IDD_VALUEGRID_HOST, IDC_VALUEGRID);
        ASSERT_TRUE(m_host->registered());
        m_dialog = m_host->dialog();
        m_window = m_host->item();
        ASSERT_NE(m_window, nullptr) << "the grid was not made from the template";
        m_grid = m_host->control<IValuegridCtrl>();
        m_dispatch = m_host->control<IDispatch>();
        // IValuegridRows is reached through the control's QueryInterface, the same object as the
        // two pointers above.
        m_rows = m_host->control<IValuegridRows>();
        ASSERT_TRUE(m_grid && m_dispatch && m_rows);
    }
    // Runs twice in the table-driven tests, once by hand and once by gtest, so every step must
    // tolerate an already torn-down fixture.
    void TearDown() override
    {
        // The interface pointers are released before the host, so that plugin_idle, checked after
        // the host goes, sees no reference still held by the fixture.
        m_grid.reset();
        m_dispatch.reset();
        m_rows.reset();
        // IsWindow guards both a notify window never made and one destroyed by an earlier
        // TearDown, since m_notify is not reset.
        if (IsWindow(m_notify))
            DestroyWindow(m_notify);
        m_host.reset();
        EXPECT_TRUE(helm::com::testing::plugin_idle(plugin)) << "the host's closing left the grid alive";
    }

    // The grid's client area made exactly `width` x `height`.
    void size_grid(int width, int height) { MoveWindow(m_window, 6, 30, width, height, TRUE); }
    USHORT add(const RowSpec& spec, double max = 0, double min = 0, bool bounded = false)
    {
        // Starts at 0xFFFF, a number no test row reaches, so a call that never writes the row
        // number back cannot pass as row 0.
        USHORT row = 0xFFFF;
        // Copies made because AddItem takes non-const char pointers.
        std::string label = spec.label, value = spec.value, unit = spec.unit;
        EXPECT_EQ(m_grid->AddItem(&row, label.data(), value.data(), unit.data(), spec.digits, max, min,
                                  bounded ? VARIANT_TRUE : VARIANT_FALSE, spec.editable ? VARIANT_TRUE : VARIANT_FALSE),
                  S_OK);
        return row;
    }
    ValuegridRow row(USHORT item)
    {
        ValuegridRow r;
        // On failure the expectation is recorded and a default-built row is returned, so the test
        // goes on and reports its other mismatches.
        EXPECT_EQ(m_rows->GetRow(item, &r), S_OK);
        return r;
    }
    std::string edited(USHORT item)
    {
        helm::com::Bstr text;
        EXPECT_EQ(m_grid->GetItemEditedString(item, text.put()), S_OK);
        return text.text();
    }
    static std::string text_of(HWND window)
    {
        char text[256] = {};
        // Text longer than 255 characters is cut, enough for the short values typed here.
        GetWindowText(window, text, sizeof text);
        return text;
    }
    // A window that hears the item-changed message.
    HWND make_notify_window()
    {
        // A hidden popup that is never shown; it exists only so the posted item-changed message
        // has a window to land in and be logged.
        m_notify = CreateWindowEx(0, "Static", "notify", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // SetNotifyWnd takes a LONG, so the handle goes through uintptr_t first to make the
        // narrowing explicit.
        m_grid->SetNotifyWnd(static_cast<LONG>(reinterpret_cast<uintptr_t>(m_notify)));
        return m_notify;
    }
    // RegisterWindowMessage hands back the same number for the same string within a session, so
    // this equals the number the grid registered.
    static UINT item_changed_message() { return RegisterWindowMessage(valuegrid_item_changed_message); }

    std::optional<helm::com::testing::DialogHost> m_host;
    HWND m_dialog = nullptr;
    HWND m_window = nullptr;
    HWND m_notify = nullptr;
    ComPtr<IValuegridCtrl> m_grid;
    ComPtr<IDispatch> m_dispatch;
    ComPtr<IValuegridRows> m_rows;
};

TEST_F(Valuegrid, EachDispatchIdReachesItsMember)
{
    // The rows a host adds by dispatch id, as the data viewer's wrapper does.
    USHORT first = 99, second = 99;
    char label[] = "Heading", value[] = "---", unit[] = "\xB0";
    // arg_ref lets AddItem write the new row number back into first; this row is bounded to 360..0
    // and not editable.
    ASSERT_EQ(invoke_by_id(m_dispatch.get(), dispid_valuegrid_add_item, DISPATCH_METHOD,
                           {arg_ref(&first), arg_text(label), arg_text(value), arg_text(unit), arg_ui2(20),
                            arg_r8(360), arg_r8(0), arg_bool(true), arg_bool(false)}),
              S_OK);
    char roll[] = "Roll", typed[] = "5";
    // The second row is unbounded and editable, so its limits 180 and -180 should not be kept and
    // its typed value should not be shown.
    ASSERT_EQ(invoke_by_id(m_dispatch.get(), dispid_valuegrid_add_item, DISPATCH_METHOD,
                           {arg_ref(&second), arg_text(roll), arg_text(typed), arg_text(unit), arg_ui2(6),
                            arg_r8(180), arg_r8(-180), arg_bool(false), arg_bool(true)}),
              S_OK);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    ValuegridRow r0 = row(0), r1 = row(1);
    EXPECT_EQ(r0.label, "Heading");
    EXPECT_EQ(r0.value, "---");
    EXPECT_EQ(r0.unit, "\xB0");
    EXPECT_EQ(r0.digits, 20);
    EXPECT_TRUE(r0.bounded);
    EXPECT_EQ(r0.maximum, 360);
    EXPECT_EQ(r0.minimum, 0);
    EXPECT_FALSE(r0.edit_mode);
    // An unbounded row keeps no limits; an editable row shows no value.
    EXPECT_FALSE(r1.bounded);
    EXPECT_EQ(r1.maximum, 0);
    EXPECT_EQ(r1.minimum, 0);
    EXPECT_TRUE(r1.edit_mode);
    EXPECT_EQ(r1.value, "");

    char text[] = "123.4";
    struct Case {
        DISPID id;
        std::vector<VARIANT> args;
        HRESULT expected;
    };
    // Run in this order: the value is set before edit mode is turned on, so the value survives
    // while the box is cleared, and visibility and state change before the Rebuilt that reads
    // them.
    const Case cases[] = {
        {dispid_valuegrid_set_item_value, {arg_ui2(0), arg_text(text)}, S_OK},
        {dispid_valuegrid_set_item_label, {arg_ui2(0), arg_text(roll)}, S_OK},
        {dispid_valuegrid_set_item_unit, {arg_ui2(0), arg_text(label)}, S_OK},
        {dispid_valuegrid_set_item_visible, {arg_ui2(0), arg_bool(false)}, S_OK},
        {dispid_valuegrid_set_item_state, {arg_ui2(0), arg_bool(false)}, S_OK},
        {dispid_valuegrid_set_item_edit, {arg_ui2(0), arg_bool(true)}, S_OK},
        {dispid_valuegrid_rebuilt, {}, S_OK},
        {dispid_valuegrid_item_edited, {arg_ui2(0), arg_i4(1)}, E_NOTIMPL},
        {dispid_valuegrid_set_item_edit_read_only, {arg_ui2(1), arg_bool(true)}, S_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(invoke_by_id(m_dispatch.get(), c.id, DISPATCH_METHOD, c.args), c.expected) << c.id;
    r0 = row(0);
    EXPECT_EQ(r0.value, "123.4");
    // Outside edit mode, setting the value also sets the edited text, which is why both read
    // 123.4.
    EXPECT_EQ(r0.edited, "123.4");
    EXPECT_EQ(r0.label, "Roll");
    EXPECT_EQ(r0.unit, "Heading") << "SetItemUnit writes the unit";
    EXPECT_FALSE(r0.visible);
    EXPECT_FALSE(r0.state);
    EXPECT_TRUE(r0.edit_mode);
    EXPECT_EQ(text_of(r0.edit), "") << "entering edit mode clears the box";
    EXPECT_TRUE(GetWindowLong(row(1).edit, GWL_STYLE) & ES_READONLY);

    ULONG message = 0;
    EXPECT_EQ(invoke_by_id(m_dispatch.get(), dispid_valuegrid_get_item_changed_msg, DISPATCH_METHOD,
                           {arg_ref(&message)}),
              S_OK);
    EXPECT_EQ(message, item_changed_message());
    // The BSTR returned through the reference belongs to the caller and is freed below.
    BSTR out = nullptr;
    EXPECT_EQ(invoke_by_id(m_dispatch.get(), dispid_valuegrid_get_item_edited_string, DISPATCH_METHOD,
                           {arg_ui2(0), arg_ref(&out)}),
              S_OK);
    EXPECT_EQ(helm::com::text_from_bstr(out), "123.4");
    SysFreeString(out);
    // Zero is accepted as a notify window, leaving the grid with none.
    EXPECT_EQ(invoke_by_id(m_dispatch.get(), dispid_valuegrid_set_notify_wnd, DISPATCH_METHOD, {arg_i4(0)}), S_OK);

    // A row number at or past the number of rows changes nothing.
    for (const Case& c : cases) {
        // Rebuilt takes no row number, so it has nothing to put out of range.
        if (c.args.empty())
            continue;
        std::vector<VARIANT> args = c.args;
        // Two is the row count here, the first number past the last row.
        args[0] = arg_ui2(2);
        EXPECT_EQ(invoke_by_id(m_dispatch.get(), c.id, DISPATCH_METHOD, args),
                  c.expected == E_NOTIMPL ? E_NOTIMPL : E_INVALIDARG)
            << c.id;
    }
    EXPECT_EQ(m_grid->GetItemEditedString(2, &out), E_INVALIDARG);
    // Still two rows: no out-of-range call added one.
    EXPECT_EQ(m_rows->RowCount(), 2);
}

TEST_F(Valuegrid, RebuiltLaysTheVisibleRowsOut)
{
    struct Case {
        const char* name;
        int width, height;
        std::vector<RowSpec> rows;
        int row_height;  // each row's height (all alike)
        int font;
        int value_left, unit_left;
    };
    // The expected columns give the value digits times the font width and the unit its characters
    // times the font width; in the first case the value takes 10 x 9 = 90, the unit 3 x 9 = 27,
    // and the label the rest, so value_left is 198 - 27 - 90 = 81.
    const Case cases[] = {
        // 96 x 196 inside the margins; 20 characters across give 9 pixels.
        {"three rows", 200, 100, {{"Heading", "1", "deg", 10}, {"Roll", "2", "deg", 10}, {"Pitch", "3", "m", 10}},
         32, 9, 81, 171},
        // A remainder makes every row one pixel taller.
        {"remainder", 200, 101, {{"Heading", "1", "deg", 10}, {"Roll", "2", "deg", 10}, {"Pitch", "3", "m", 10}},
         33, 9, 81, 171},
        // Rows lower than 12 pixels become 14 and pass the bottom.
        {"ten low rows", 200, 100,
         {{"a", "", "", 2}, {"b", "", "", 2}, {"c", "", "", 2}, {"d", "", "", 2}, {"e", "", "", 2},
          {"f", "", "", 2}, {"g", "", "", 2}, {"h", "", "", 2}, {"i", "", "", 2}, {"j", "", "", 2}},
         14, 10, 178, 198},
        // Nothing to fit across: the height alone sizes the font.
        {"no text at all", 200, 100, {{"", "", "", 0}, {"", "", "", 0}}, 48, 36, 198, 198},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty grid of its own size, hence the manual restart.
        TearDown();
        SetUp();
        size_grid(c.width, c.height);
        for (const RowSpec& spec : c.rows)
            add(spec);
        ASSERT_EQ(m_grid->Rebuilt(), S_OK);
        EXPECT_EQ(m_rows->FontSize(), c.font);
        for (USHORT i = 0; i < c.rows.size(); ++i) {
            ValuegridRow r = row(i);
            // Rows start at the top edge; the margin of 2 applies only left and right.
            const int top = i * c.row_height;
            EXPECT_EQ(r.label_rect, (RECT{2, top, c.value_left, top + c.row_height})) << i;
            EXPECT_EQ(r.value_rect, (RECT{c.value_left, top, c.unit_left, top + c.row_height})) << i;
            EXPECT_EQ(r.unit_rect, (RECT{c.unit_left, top, c.width - 2, top + c.row_height})) << i;
        }
    }
}

TEST_F(Valuegrid, EditBoxSitsOverTheRightHalfOfTheValueWhileEditing)
{
    size_grid(200, 100);
    add({"Heading", "1", "deg", 10});
    const USHORT editable = add({"Roll", "2", "deg", 10, true});
    add({"Pitch", "3", "m", 10});
    m_grid->Rebuilt();
    ValuegridRow r = row(editable);
    ASSERT_NE(r.edit, nullptr);
    EXPECT_TRUE(IsWindowVisible(r.edit));
    // Every row has its box window, but a non-editable row's box stays hidden.
    EXPECT_FALSE(IsWindowVisible(row(0).edit));
    // Value rectangle (81, 32, 171, 64): u = 6, x = 126.
    EXPECT_EQ(helm::user::rect_in_snapshot(m_window, r.edit),
              (RECT{126, 38, 171, 58}));
    // Hidden, the row's box goes too; the rows after it keep their numbers.
    m_grid->SetItemVisible(editable, VARIANT_FALSE);
    m_grid->Rebuilt();
    EXPECT_FALSE(IsWindowVisible(r.edit));
    // With the editable row hidden, two visible rows share the 96 pixels, 48 each, so the third
    // row now starts at 48.
    EXPECT_EQ(row(2).label_rect.top, 48);
    char value[] = "7.5";
    // The hidden row keeps its place in the numbering, so row 2 is still addressed as 2.
    EXPECT_EQ(m_grid->SetItemValue(2, value), S_OK);
    EXPECT_EQ(row(2).value, "7.5");
}

TEST_F(Valuegrid, RowStatesPaintValueAndUnitInTheirColours)
{
    size_grid(200, 100);
    add({"Heading", "359.9", "deg", 10});
    add({"Roll", "-12.5", "deg", 10});
    add({"Pitch", "4.0", "deg", 10, true});
    // Row 1 is put in the false state, which should paint its value and unit red instead of white.
    m_grid->SetItemState(1, VARIANT_FALSE);
    m_grid->Rebuilt();
    auto picture = helm::user::snapshot_window(m_dialog);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "valuegrid_states");
    const RECT client = helm::user::rect_in_snapshot(m_dialog, m_window, true);
    // Row rectangles are in the grid's client coordinates; this moves them into the snapshot's
    // coordinates.
    auto in_picture = [&](RECT r) {
        OffsetRect(&r, client.left, client.top);
        return r;
    };
    constexpr COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0), black = RGB(0, 0, 0);
    EXPECT_TRUE(helm::gdi::testing::pixel_is(*picture, client.left, client.top, black));
    for (USHORT i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const ValuegridRow r = row(i);
        // The label is always white; value and unit take the colour of the state and must not show
        // the other one.
        const COLORREF ink = r.state ? white : red, other = r.state ? red : white;
        EXPECT_GT(count_of(*picture, in_picture(r.label_rect), white, 40), 0);
        EXPECT_EQ(count_of(*picture, in_picture(r.label_rect), red, 40), 0);
        for (RECT cell : {r.value_rect, r.unit_rect}) {
            EXPECT_GT(count_of(*picture, in_picture(cell), ink, 40), 0);
            EXPECT_EQ(count_of(*picture, in_picture(cell), other, 40), 0);
        }
    }
    // A row in edit mode paints no value: only its box shows there.
    RECT value = row(2).value_rect;
    // The left half of the value rectangle, which the edit box leaves uncovered, must carry no ink
    // over the black.
    value.right = value.left + (value.right - value.left) / 2;
    EXPECT_EQ(helm::gdi::testing::ink_count(*picture, in_picture(value), black), 0);
}

TEST_F(Valuegrid, OperatorEditsAValueInPlace)
{
    size_grid(200, 100);
    add({"Heading", "1", "deg", 10});
    const USHORT editable = add({"Speed", "", "kn", 10, true});
    m_grid->Rebuilt();
    HWND box = row(editable).edit;
    HWND notify = make_notify_window();
    driver::MessageLog log(notify);

    driver::click(box);
    ASSERT_EQ(GetFocus(), box);
    // Only the characters of a number are taken; the keys move the caret.
    driver::type("x12.5a");
    EXPECT_EQ(text_of(box), "12.5");
    // With the caret after 12.5: Left then Delete removes the 5, 7 gives 12.7, Home and 3 give
    // 312.7, End and Backspace drop the 7, and 9 gives 312.9.
    driver::press(VK_LEFT);
    driver::press(VK_DELETE);
    driver::type("7");
    driver::press(VK_HOME);
    driver::type("3");
    driver::press(VK_END);
    driver::press(VK_BACK);
    driver::type("9");
    EXPECT_EQ(text_of(box), "312.9");
    EXPECT_TRUE(log.only({item_changed_message()}).empty()) << "nothing is told while typing";
    auto picture = helm::user::snapshot_window(m_dialog);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "valuegrid_editing");

    // Return commits the value, without a line break in it.
    driver::press_enter();
    EXPECT_EQ(text_of(box), "312.9");
    EXPECT_EQ(edited(editable), "312.9");
    std::vector<driver::LoggedMessage> told;
    for (const auto& m : log.messages())
        if (m.message == item_changed_message())
            told.push_back(m);
    ASSERT_EQ(told.size(), 1u);
    // Posted, not sent, so the grid does not wait on the notify window.
    EXPECT_TRUE(told[0].posted);
    EXPECT_EQ(told[0].wParam, editable);
    EXPECT_EQ(told[0].lParam, 0);

    // Leaving the box without typing again tells nothing more.
    log.clear();
    // Return cleared the box's modification flag, so leaving the box now reports nothing.
    driver::focus(GetDlgItem(m_dialog, IDC_VALUEGRID_BEFORE));
    EXPECT_TRUE(log.only({item_changed_message()}).empty());

    // A host's value waits while the row is in edit mode.
    char host_value[] = "1.0";
    // Accepted, but the box keeps what the operator typed while the row is in edit mode.
    EXPECT_EQ(m_grid->SetItemValue(editable, host_value), S_OK);
    EXPECT_EQ(text_of(box), "312.9");

    // Read-only, the box takes no typing.
    m_grid->SetItemEditReadOnly(editable, VARIANT_TRUE);
    driver::click(box);
    driver::type("4");
    EXPECT_EQ(text_of(box), "312.9");
    m_grid->SetItemEditReadOnly(editable, VARIANT_FALSE);
    // The box still has focus from the click, with the caret at the end, so the digit is appended.
    driver::type("4");
    EXPECT_EQ(text_of(box), "312.94");

    // Leaving after typing tells once; SetItemEdit on a row in edit mode
    // keeps what was typed.
    driver::focus(GetDlgItem(m_dialog, IDC_VALUEGRID_BEFORE));
    EXPECT_EQ(log.only({item_changed_message()}).size(), 1u);
    EXPECT_EQ(edited(editable), "312.94");
    // Unlike entering edit mode, which clears the box, setting it again on a row already editing
    // keeps the typed text.
    m_grid->SetItemEdit(editable, VARIANT_TRUE);
    EXPECT_EQ(text_of(box), "312.94");
}

TEST_F(Valuegrid, WithoutANotifyWindowTheEditedTextStillFollows)
{
    size_grid(200, 60);
    // No notify window is set in this test, so Return can only update the row's own edited text.
    const USHORT editable = add({"Depth", "", "m", 8, true});
    m_grid->Rebuilt();
    HWND box = row(editable).edit;
    driver::click(box);
    driver::type("42");
    driver::press_enter();
    EXPECT_EQ(edited(editable), "42");
    EXPECT_FALSE(SendMessage(box, EM_GETMODIFY, 0, 0)) << "the modification flag is cleared";
    // Out of edit mode, the host's value shows again and fills the box.
    m_grid->SetItemEdit(editable, VARIANT_FALSE);
    char value[] = "40.5";
    m_grid->SetItemValue(editable, value);
    EXPECT_EQ(row(editable).value, "40.5");
    EXPECT_EQ(text_of(box), "40.5");
    EXPECT_EQ(edited(editable), "40.5");
}

}  // namespace
