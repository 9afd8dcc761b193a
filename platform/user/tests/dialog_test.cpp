// The dialog manager: templates to windows, WM_INITDIALOG and the focus,
// DefDlgProc, keyboard navigation, the default push button, modal loops and
// the item helpers.

#include <gtest/gtest.h>

#include <cstring>

#include "../src/dialogs/dialog_template.h"
#include "dialog_fixture.h"
#include "resources_test_ids.h"
#include "helm/user/testing/driver.h"

using namespace dialog_test;
namespace drive = helm::user::testing;

namespace {

constexpr DWORD visible_child = WS_CHILD | WS_VISIBLE;
constexpr DWORD popup_dialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

enum Ids { id_label = 100, id_first = 101, id_second = 102, id_third = 103, id_group_a = 110, id_group_b = 111,
           id_group_c = 112, id_after_group = 113 };

// Each test gets its fixture object fresh. m_dialogs collects every window that create() and
// owner_window() make, so TearDown can destroy whatever a test left open.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The control classes must exist before any template names them. The recorded calls and
        // the handler are cleared so that nothing from an earlier test leaks into calls() or
        // commands_of().
        register_classes();
        reset();
    }
    void TearDown() override
    {
        // Some tests destroy their own dialogs, and a modal loop destroys its own. IsWindow skips
        // handles that are already gone, including the null handle a failed create() records.
        for (HWND w : m_dialogs)
            if (IsWindow(w))
                DestroyWindow(w);
        // Messages still queued for the dying windows are delivered here, before reset() wipes the
        // record, so they cannot land in the next test.
        drive::pump_until_idle();
        reset();
    }
    HWND create(const Template& t, HWND owner = nullptr, LPARAM param = 0)
    {
        // The handle is recorded even when creation fails. TearDown's IsWindow check copes with
        // the null, and tests that expect failure compare the returned value directly.
        HWND d = CreateDialogIndirectParam(nullptr, t.get(), owner, recording_dialog_proc, param);
        m_dialogs.push_back(d);
        return d;
    }
    // A visible top-level window to own dialogs.
    HWND owner_window()
    {
        // The owner class is registered once per process. The static lambda runs only on the first
        // call, and its result is not otherwise used.
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "DlgTestOwner";
            return RegisterClass(&wc) != 0;
        }();
        (void)registered;
        // A borderless popup at screen (100, 100), so its client area starts exactly there.
        // CentredAndOwnerRelativePositions adds its pixel offsets to these 100s.
        HWND w = CreateWindowEx(0, "DlgTestOwner", "owner", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400, nullptr,
                                nullptr, nullptr, nullptr);
        m_dialogs.push_back(w);
        return w;
    }
    // Where a control is within its dialog's client area.
    static RECT in_parent(HWND control)
    {
        RECT r;
        GetWindowRect(control, &r);
        // MapWindowPoints with a count of 2 treats the RECT as its two corner points and converts
        // both from screen coordinates to the parent's client coordinates.
        MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Windows to destroy in TearDown, in creation order. Duplicates and dead handles are harmless
    // there.
    std::vector<HWND> m_dialogs;
};

// EqualRect compares all four edges.
bool same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

std::string text_of(HWND w)
{
    // Texts longer than 255 characters come back cut. Every text in these tests is far shorter.
    char buffer[256];
    GetWindowText(w, buffer, sizeof buffer);
    return buffer;
}

// A dialog of both template forms, for the layout cases.
Template layout_template(bool classic, WORD points)
{
    // The dialog of the layout case, reused as a known-good byte sequence for the parser test. The
    // label uses the WORD atom form, so both item-naming paths are covered.
    Template t(popup_dialog | WS_VISIBLE, 10, 20, 200, 100, "Layout", "MS Shell Dlg", points, classic);
    t.item(WORD{0x0082}, "Label", id_label, visible_child, 3, 3, 21, 9)
        .item(edit_class, "", id_first, visible_child | WS_TABSTOP, 7, 5, 50, 14)
        .item(button_class, "OK", IDOK, visible_child | WS_TABSTOP | default_push, 143, 79, 50, 14);
    return t;
}

TEST_F(DialogTest, ControlsLandOnThePixelRectanglesOfTheTemplateFont)
{
    // One template and the pixel rectangles it must map to: the client size, three controls in
    // parent coordinates, and the screen position of the client origin.
    struct Case {
        bool classic;
        WORD points;
        RECT client;  // of the dialog
        RECT label, edit, ok;
        POINT client_origin;
    };
    // 8 points: 6 x 13 base units. x * cx / 4 and y * cy / 8, rounded half
    // away from zero.
    auto mul_div = [](LONG v, LONG n, LONG d) { return static_cast<LONG>((2 * v * n + d) / (2 * d)); };
    // Units of a 10-point face, computed by the same function the dialog manager uses. This lets
    // the third case follow whatever the font measures instead of fixed pixels.
    const SIZE u = helm::user::dialog_base_units("MS Shell Dlg", 10);
    // If the 10-point units matched the 8-point height, the third case would only repeat the first
    // two and would prove nothing about the font.
    ASSERT_NE(u.cy, 13) << "a larger font has larger units";
    auto at = [&](LONG x, LONG y, LONG cx, LONG cy) {
        // Each edge is rounded on its own: right is the rounded x plus the rounded cx, not x + cx
        // rounded together. This mirrors how the fixed cases were computed.
        return RECT{mul_div(x, u.cx, 4), mul_div(y, u.cy, 8), mul_div(x, u.cx, 4) + mul_div(cx, u.cx, 4),
                    mul_div(y, u.cy, 8) + mul_div(cy, u.cy, 8)};
    };
    // Worked through mul_div with 6 x 13 units, (2·v·n + d) / (2·d). The width 200 gives 300. The
    // height 100 gives (2600+8)/16 = 163, since 162.5 rounds up. The label x of 3 gives (36+4)/8 =
    // 5, and its y of 3 gives 86/16 = 5. Its right edge is 5 + 32 = 37 and its bottom 5 + 15 = 20.
    // The client origin 10, 20 gives 15 and 33.
    const Case cases[] = {
        {false, 8, {0, 0, 300, 163}, {5, 5, 37, 20}, {11, 8, 86, 31}, {215, 128, 290, 151}, {15, 33}},
        {true, 8, {0, 0, 300, 163}, {5, 5, 37, 20}, {11, 8, 86, 31}, {215, 128, 290, 151}, {15, 33}},
        // Whatever the font measures, the same rule on its units.
        {false, 10, {0, 0, mul_div(200, u.cx, 4), mul_div(100, u.cy, 8)}, at(3, 3, 21, 9), at(7, 5, 50, 14),
         at(143, 79, 50, 14), {mul_div(10, u.cx, 4), mul_div(20, u.cy, 8)}},
    };
    // The classic and extended forms must give identical pixels, so the first two cases differ
    // only in the classic flag.
    for (const Case& c : cases) {
        // Labels each failure with the template form and point size, since all three cases run the
        // same assertions.
        SCOPED_TRACE(testing::Message() << (c.classic ? "DLGTEMPLATE " : "DLGTEMPLATEEX ") << c.points << " pt");
        Template t(popup_dialog | WS_VISIBLE, 10, 20, 200, 100, "Layout", "MS Shell Dlg", c.points,
                   c.classic);
        // Here the label is a test button named by class string rather than the static atom
        // layout_template uses. Only the rectangles matter in this test.
        t.item(button_class, "Label", id_label, visible_child, 3, 3, 21, 9)
            .item(edit_class, "", id_first, visible_child | WS_TABSTOP, 7, 5, 50, 14)
            .item(button_class, "OK", IDOK, visible_child | WS_TABSTOP | default_push, 143, 79, 50, 14);
        HWND d = create(t);
        ASSERT_NE(d, nullptr);
        RECT client;
        GetClientRect(d, &client);
        EXPECT_TRUE(same(client, c.client));
        // With no owner, the template's x and y are expected to place the client area's origin on
        // screen, not the window's outer corner.
        POINT origin{0, 0};
        ClientToScreen(d, &origin);
        EXPECT_EQ(origin.x, c.client_origin.x);
        EXPECT_EQ(origin.y, c.client_origin.y);
        EXPECT_TRUE(same(in_parent(GetDlgItem(d, id_label)), c.label));
        EXPECT_TRUE(same(in_parent(GetDlgItem(d, id_first)), c.edit));
        EXPECT_TRUE(same(in_parent(GetDlgItem(d, IDOK)), c.ok));
        // MapDialogRect uses the same units.
        RECT ok{143, 79, 143 + 50, 79 + 14};
        // MapDialogRect must agree exactly with how items were placed, so a dialog-unit rectangle
        // converts to the OK button's pixels.
        ASSERT_TRUE(MapDialogRect(d, &ok));
        EXPECT_TRUE(same(ok, c.ok));
        EXPECT_EQ(text_of(d), "Layout");
        EXPECT_EQ(text_of(GetDlgItem(d, IDOK)), "OK");
        // Each case destroys its dialog at once, so three dialogs never coexist. TearDown then
        // skips the dead handle.
        DestroyWindow(d);
    }
}

// As Windows' dialog manager: a bordered edit or list box gets the sunken
// client edge instead of the black line; a combo box loses the border (it
// draws its own field); other classes keep what the template says.
TEST_F(DialogTest, BorderedEditsAndListsGetTheSunkenEdge)
{
    // One control per case. Either an atom or a class name is used, and the expected WS_BORDER and
    // WS_EX_CLIENTEDGE are checked after creation.
    struct Case {
        WORD atom;
        const char* name;  // when not by atom
        DWORD style;
        bool border, client_edge;
    };
    // The "edit" name in lower case checks that the class match ignores case. The last two rows
    // show the border kept for classes outside the edit and list box rule.
    const Case cases[] = {
        {0x0081, nullptr, WS_BORDER, false, true},  // Edit by atom
        {0, "edit", WS_BORDER, false, true},        // by name, any case
        {0x0083, nullptr, WS_BORDER, false, true},  // ListBox
        {0x0085, nullptr, WS_BORDER | CBS_DROPDOWNLIST, false, false},
        {0x0081, nullptr, 0, false, false},         // no border asked: none given
        {0x0082, nullptr, WS_BORDER, true, false},  // a static keeps its line
        {0, button_class, WS_BORDER, true, false},
    };
    for (const Case& c : cases) {
        // Prints the name, or "atom" and its number when the item is named by atom.
        SCOPED_TRACE(testing::Message() << (c.name ? c.name : "atom ") << (c.name ? 0 : c.atom));
        Template t(popup_dialog, 10, 20, 200, 100, "Borders");
        if (c.name)
            t.item(c.name, "", 100, visible_child | c.style, 7, 5, 50, 14);
        else
            t.item(c.atom, "", 100, visible_child | c.style, 7, 5, 50, 14);
        HWND d = create(t);
        ASSERT_NE(d, nullptr);
        HWND control = GetDlgItem(d, 100);
        // The styles are read from the live window, so what is tested is what the dialog manager
        // changed during creation, not what the template held.
        EXPECT_EQ((GetWindowLong(control, GWL_STYLE) & WS_BORDER) != 0, c.border);
        EXPECT_EQ((GetWindowLong(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0, c.client_edge);
        DestroyWindow(d);
    }
}

// Dialog creation: the font message comes before WM_INITDIALOG, and the focus goes to the first
// enabled tab stop.
TEST_F(DialogTest, CreationSendsTheFontThenInitDialogAndFocusesTheFirstTabStop)
{
    Template t(popup_dialog | WS_VISIBLE, 0, 0, 200, 100, "Focus");
    // The label has no tab stop and the first edit is disabled. That leaves the second edit as the
    // first control that can take the focus, and OK comes after it.
    t.item(button_class, "label", id_label, visible_child | push, 5, 5, 40, 10)  // no tab stop
        .item(edit_class, "", id_first, visible_child | WS_TABSTOP | WS_DISABLED, 5, 20, 40, 12)
        .item(edit_class, "", id_second, visible_child | WS_TABSTOP, 5, 35, 40, 12)
        .item(button_class, "OK", IDOK, visible_child | WS_TABSTOP | default_push, 5, 50, 40, 14);
    // 77 is the creation parameter. It must come back as WM_INITDIALOG's lParam.
    HWND d = create(t, nullptr, 77);
    ASSERT_NE(d, nullptr);
    HWND second = GetDlgItem(d, id_second);

    // The dialog procedure never sees WM_CREATE; WM_SETFONT comes before
    // WM_INITDIALOG, whose wParam is the control that will get the focus.
    std::vector<UINT> order;
    // Only these three messages are kept, so other traffic between them (sizing, activation) does
    // not affect the order checked.
    for (const DialogCall& c : calls())
        if (c.message == WM_CREATE || c.message == WM_SETFONT || c.message == WM_INITDIALOG)
            order.push_back(c.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}));
    for (const DialogCall& c : calls())
        if (c.message == WM_INITDIALOG) {
            EXPECT_EQ(reinterpret_cast<HWND>(c.wParam), second);
            EXPECT_EQ(c.lParam, 77);
        }
    // Every control has the dialog's font, the one for the template's face.
    HFONT font = reinterpret_cast<HFONT>(SendMessage(d, WM_GETFONT, 0, 0));
    EXPECT_NE(font, nullptr);
    EXPECT_EQ(font, helm::user::dialog_font("MS Shell Dlg", 8));
    // The label and the disabled edit must get the font too. Being skipped for focus does not skip
    // them for WM_SETFONT.
    for (int id : {int{id_label}, int{id_first}, int{id_second}, IDOK})
        EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessage(d, id, WM_GETFONT, 0, 0)), font) << id;
    EXPECT_EQ(GetFocus(), second);
    // selections_of counts EM_SETSEL. Exactly one means the dialog selected the edit's text once
    // when it gave it the focus.
    EXPECT_EQ(selections_of(second), 1) << "an edit that gets the focus from the dialog has its text selected";
    EXPECT_TRUE(IsWindowVisible(d));
    EXPECT_EQ(GetActiveWindow(), d);
}

TEST_F(DialogTest, InitDialogReturningFalseKeepsTheFocusTheProcedureChose)
{
    // The procedure sets the focus itself and returns FALSE. That tells the dialog manager not to
    // set the default focus afterwards.
    handler() = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m != WM_INITDIALOG)
            return FALSE;
        SetFocus(GetDlgItem(d, id_second));
        return FALSE;
    };
    Template t(popup_dialog | WS_VISIBLE, 0, 0, 200, 100, "Focus");
    t.item(edit_class, "", id_first, visible_child | WS_TABSTOP, 5, 20, 40, 12)
        .item(edit_class, "", id_second, visible_child | WS_TABSTOP, 5, 35, 40, 12);
    HWND d = create(t);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, id_second));
    // The first edit never had the focus on the way.
    for (auto [id, code] : commands_of(d))
        EXPECT_NE(id, id_first) << "code " << code;
}

TEST_F(DialogTest, CentredAndOwnerRelativePositions)
{
    // The owner sits at screen (100, 100) with no border, so its client area starts there.
    HWND owner = owner_window();
    // Without DS_CENTER the template's position is in the owner's client
    // area; with it the dialog is centred on the work area (1920 x 1080).
    HWND placed = create(Template(WS_POPUP | WS_VISIBLE, 20, 16, 100, 40, "placed"), owner);
    HWND centred = create(Template(WS_POPUP | WS_VISIBLE | DS_CENTER, 20, 16, 100, 40, "centred"), owner);
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(centred, nullptr);
    RECT r;
    GetWindowRect(placed, &r);
    EXPECT_EQ(r.left, 100 + 30);
    EXPECT_EQ(r.top, 100 + 26);
    GetWindowRect(centred, &r);
    // 100 by 40 units is 150 by 65 pixels. Centring on 1920 x 1080 gives left (1920−150)/2 = 885
    // and top (1080−65)/2 = 507, with integer division dropping the half.
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 65);
    EXPECT_EQ(r.left, (1920 - 150) / 2);
    EXPECT_EQ(r.top, (1080 - 65) / 2);
    // DS_CENTER changes only the position. The dialog must still be owned by the window passed in.
    EXPECT_EQ(GetWindow(centred, GW_OWNER), owner);
}

TEST_F(DialogTest, DamagedTemplatesAreRefusedAtEveryLength)
{
    // A DLGTEMPLATEEX known to parse, whose bytes are then cut and damaged.
    Template t = layout_template(false, 8);
    const std::vector<uint8_t>& full = t.bytes();
    helm::user::DialogTemplate parsed;
    ASSERT_TRUE(helm::user::parse_dialog_template(full.data(), full.size(), &parsed));
    EXPECT_EQ(parsed.items.size(), 3u);
    EXPECT_EQ(parsed.face, "MS Shell Dlg");
    // Lengths 0 to size−2 are tried. Each must be refused, from an empty buffer through one
    // stopping inside the last item.
    for (size_t n = 0; n + 1 < full.size(); ++n) {
        // Each prefix in a buffer of its own size, so a read past it shows.
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
        EXPECT_FALSE(helm::user::parse_dialog_template(cut.data(), cut.size(), &parsed)) << n << " bytes";
    }
    // An item count beyond what the bytes hold, and a string without its end.
    std::vector<uint8_t> many = full;
    // Bytes 16 and 17 are the extended header's item count, stored little-endian. Writing 0x00
    // then 0x01 gives 256 items, far more than the buffer's three.
    many[16] = 0x00;
    many[17] = 0x01;
    EXPECT_FALSE(helm::user::parse_dialog_template(many.data(), many.size(), &parsed));
    // The first 40 bytes end inside the title, which starts at byte 30 after the empty menu and
    // class words. Filling those bytes with 'A' leaves no zero 16-bit unit, so the string has no
    // end within the buffer.
    std::vector<uint8_t> unterminated(full.begin(), full.begin() + 40);
    for (size_t i = 30; i < unterminated.size(); ++i)  // the title
        unterminated[i] = 'A';
    EXPECT_FALSE(helm::user::parse_dialog_template(unterminated.data(), unterminated.size(), &parsed));
}

TEST_F(DialogTest, ATemplateWhoseControlCannotBeMadeFailsUnlessToldOtherwise)
{
    // Without DS_NOFAILCREATE, one item of an unregistered class makes the whole creation fail
    // with a null handle.
    Template bad(popup_dialog, 0, 0, 100, 50, "bad");
    bad.item("NoSuchClass", "", 1, visible_child, 0, 0, 10, 10);
    EXPECT_EQ(create(bad), nullptr);
    Template tolerant(popup_dialog | DS_NOFAILCREATE, 0, 0, 100, 50, "tolerant");
    // With DS_NOFAILCREATE the bad item is skipped, and the valid edit after it is still made.
    tolerant.item("NoSuchClass", "", 1, visible_child, 0, 0, 10, 10)
        .item(edit_class, "", id_first, visible_child | WS_TABSTOP, 0, 20, 10, 10);
    HWND d = create(tolerant);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GetDlgItem(d, 1), nullptr);
    EXPECT_NE(GetDlgItem(d, id_first), nullptr);
}

// The seam for items naming a class id: a host makes their windows (here
// an edit for one class id, nothing for another) and hears of each
// dialog's end once its windows are gone.
struct FakeClassIdHost {
    // Records each host call in order, so the test can check that both class ids were asked for
    // and that the end came last.
    static inline std::vector<std::string> log;
    // Makes a test edit only for the first class id and returns null for any other. The item's
    // rectangle, id, style and extended style are passed on as given.
    static HWND create(HWND dialog, const char* class_id, const RECT& r, UINT id, DWORD style, DWORD ex_style)
    {
        log.push_back(std::string("create ") + class_id);
        if (std::strcmp(class_id, "{11111111-2222-3333-4444-555555555555}") != 0)
            return nullptr;
        return CreateWindowEx(ex_style, edit_class, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                              dialog, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    }
    static void dialog_destroyed(HWND dialog)
    {
        // Adds " with children" only if the dialog still had a child window when the host was
        // told. The test expects plain "destroyed", so the controls must be gone first.
        log.push_back(std::string("destroyed") + (GetWindow(dialog, GW_CHILD) ? " with children" : ""));
    }
};

TEST_F(DialogTest, ItemsNamingAClassIdAreMadeByTheirHostOrLeftOut)
{
    Template t(popup_dialog, 0, 0, 100, 60, "hosted");
    t.item(edit_class, "", id_first, visible_child | WS_TABSTOP, 0, 0, 40, 10)
        .item("{11111111-2222-3333-4444-555555555555}", "", id_second, visible_child | WS_TABSTOP, 4, 16, 40, 24)
        .item("{99999999-2222-3333-4444-555555555555}", "", id_third, visible_child | WS_TABSTOP, 0, 44, 40, 10)
        .item(edit_class, "", IDOK, visible_child | WS_TABSTOP, 50, 0, 40, 10);

    // Without a host such items are left out; the dialog opens all the same.
    HWND plain = create(t);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(GetDlgItem(plain, id_second), nullptr);
    EXPECT_EQ(GetNextDlgTabItem(plain, GetDlgItem(plain, id_first), FALSE), GetDlgItem(plain, IDOK));
    DestroyWindow(plain);

    // static, so the host structure outlives every use of the pointer handed to
    // set_class_id_item_host.
    static const helm::user::ClassIdItemHost host{&FakeClassIdHost::create, &FakeClassIdHost::dialog_destroyed};
    // The destructor uninstalls the host even when an ASSERT below returns early. This keeps the
    // host from reaching later tests.
    struct Installed {
        Installed() { helm::user::set_class_id_item_host(&host); }
        ~Installed() { helm::user::set_class_id_item_host(nullptr); }
    } installed;
    FakeClassIdHost::log.clear();
    HWND d = create(t);
    ASSERT_NE(d, nullptr);
    HWND made = GetDlgItem(d, id_second);
    ASSERT_NE(made, nullptr);
    // The host returned null for the second class id. The item is left out, but without
    // DS_NOFAILCREATE the dialog is still made.
    EXPECT_EQ(GetDlgItem(d, id_third), nullptr);
    // In template order, at the item's pixels (6 x 13 per 4 x 8 units).
    EXPECT_EQ(GetNextDlgTabItem(d, GetDlgItem(d, id_first), FALSE), made);
    EXPECT_EQ(GetNextDlgTabItem(d, made, FALSE), GetDlgItem(d, IDOK));
    // The item at (4, 16) with size 40 x 24 in units gives x 6, y 26, width 60 and height 39
    // pixels, which is the rectangle 6, 26, 66, 65.
    EXPECT_TRUE(same(in_parent(made), RECT{6, 26, 66, 65}));
    // The template gave no extended style, so WS_EX_NOPARENTNOTIFY must have been added by the
    // dialog manager before the host call.
    EXPECT_EQ(GetWindowLong(made, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY, WS_EX_NOPARENTNOTIFY);
    DestroyWindow(d);
    EXPECT_EQ(FakeClassIdHost::log, (std::vector<std::string>{"create {11111111-2222-3333-4444-555555555555}",
                                                                "create {99999999-2222-3333-4444-555555555555}",
                                                                "destroyed"}));
}

TEST_F(DialogTest, DefDlgProcAnswersWithMsgResultOrTheProcedureResult)
{
    handler() = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_APP) {
            // Returning TRUE with DWLP_MSGRESULT set makes SendMessage return the stored value,
            // not TRUE.
            SetWindowLongPtr(d, DWLP_MSGRESULT, 1234);
            return TRUE;
        }
        // WM_CTLCOLORDLG is one of the messages whose result is the procedure's own return value,
        // not DWLP_MSGRESULT.
        if (m == WM_CTLCOLORDLG)
            return 0x5151;  // a brush: the answer itself
        // Every other message is left to DefDlgProc, including WM_APP + 1 below.
        return m == WM_INITDIALOG;
    };
    HWND d = create(Template(popup_dialog, 0, 0, 100, 50, "results"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(SendMessage(d, WM_APP, 0, 0), 1234);
    EXPECT_EQ(SendMessage(d, WM_CTLCOLORDLG, 0, 0), 0x5151);
    // Not handled: DefDlgProc's own answer, and DWLP_USER is the program's.
    EXPECT_EQ(SendMessage(d, WM_APP + 1, 0, 0), 0);
    // DWLP_USER is not touched by the dialog manager. Whatever the program stores there reads back
    // unchanged.
    SetWindowLongPtr(d, DWLP_USER, 99);
    EXPECT_EQ(GetWindowLongPtr(d, DWLP_USER), 99);
    char name[16];
    GetClassName(d, name, sizeof name);
    EXPECT_STREQ(name, "#32770");
}

TEST_F(DialogTest, CloseBecomesCancelAndDefaultIdFollowsTheTemplate)
{
    Template t(popup_dialog | WS_VISIBLE, 0, 0, 200, 100, "close");
    // The default push style is on Apply, not OK, so DM_GETDEFID must report the template's choice
    // and not IDOK.
    t.item(button_class, "Apply", id_first, visible_child | WS_TABSTOP | default_push, 5, 5, 40, 14)
        .item(button_class, "Cancel", IDCANCEL, visible_child | WS_TABSTOP, 5, 25, 40, 14);
    HWND d = create(t);
    ASSERT_NE(d, nullptr);
    // The high word DC_HASDEFID marks that a default id exists. The low word is the id.
    EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0), MAKELRESULT(id_first, DC_HASDEFID));
    SendMessage(d, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(d)) << "WM_CLOSE does not destroy a dialog";
    // Anything WM_CLOSE set in motion gets to run before the commands are read. Exactly one
    // command is expected: IDCANCEL with BN_CLICKED, as though Cancel had been clicked.
    drive::pump_until_idle();
    EXPECT_EQ(commands_of(d), (std::vector<std::pair<int, int>>{{IDCANCEL, bn_clicked}}));
}

// Navigation: two edits, a group of three radio buttons, a button after the
// group, OK (default) and Cancel; a hidden and a disabled control in
// between are skipped.
Template navigation_template(DWORD extra_style = 0)
{
    // extra_style lets a caller add dialog styles. No test in this document passes one.
    Template t(popup_dialog | WS_VISIBLE | extra_style, 0, 0, 200, 150, "navigate");
    // Tab sequence: first edit, then the radio group entered at A, then Other, OK and Cancel. B
    // and C have no tab stop, and id_second and id_third are skipped as hidden and disabled.
    t.item(edit_class, "", id_first, visible_child | WS_TABSTOP | WS_GROUP, 5, 5, 60, 12)
        .item(edit_class, "", id_second, WS_CHILD | WS_TABSTOP, 5, 20, 60, 12)  // hidden
        .item(edit_class, "", id_third, visible_child | WS_TABSTOP | WS_DISABLED, 5, 35, 60, 12)
        .item(button_class, "A", id_group_a, visible_child | WS_TABSTOP | WS_GROUP | radio, 5, 50, 60, 10)
        .item(button_class, "B", id_group_b, visible_child | radio, 5, 62, 60, 10)
        .item(button_class, "C", id_group_c, visible_child | radio, 5, 74, 60, 10)
        .item(button_class, "Other", id_after_group, visible_child | WS_TABSTOP | WS_GROUP | push, 5, 90, 60, 14)
        .item(button_class, "OK", IDOK, visible_child | WS_TABSTOP | default_push, 80, 120, 50, 14)
        .item(button_class, "Cancel", IDCANCEL, visible_child | WS_TABSTOP | push, 140, 120, 50, 14);
    return t;
}

TEST_F(DialogTest, TabAndShiftTabFollowTheTabStopsAndWrap)
{
    // Creation gives the first edit the focus, since it is the first visible, enabled tab stop.
    HWND d = create(navigation_template());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(GetFocus(), GetDlgItem(d, id_first));
    // Starting from the first edit, five Tabs visit each tab stop once and wrap back to the first
    // edit.
    const int forward[] = {id_group_a, id_after_group, IDOK, IDCANCEL, id_first};
    for (int id : forward) {
        drive::press_tab();
        EXPECT_EQ(GetFocus(), GetDlgItem(d, id)) << "tab to " << id;
    }
    const int backward[] = {IDCANCEL, IDOK, id_after_group, id_group_a, id_first};
    for (int id : backward) {
        drive::press_shift_tab();
        EXPECT_EQ(GetFocus(), GetDlgItem(d, id)) << "shift+tab to " << id;
    }
    // Input handed in faster than the loop runs: Shift counts as it was when
    // the Tab key's message was taken, not as it is now.
    helm::user::input::key(VK_SHIFT, true);
    helm::user::input::key(VK_TAB, true);
    helm::user::input::key(VK_TAB, false);
    helm::user::input::key(VK_SHIFT, false);
    drive::pump_until_idle();
    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDCANCEL));
    // The keys never reached the controls as characters.
    EXPECT_EQ(text_of(GetDlgItem(d, id_first)), "");
    // With no starting control and "previous" asked, the expected answer is the last tab stop,
    // Cancel.
    EXPECT_EQ(GetNextDlgTabItem(d, nullptr, TRUE), GetDlgItem(d, IDCANCEL));
}

TEST_F(DialogTest, CharactersOfKeysComeBeforeTheKeysQueuedBehindThem)
{
    // An operator types "42" and Enter faster than the loop runs: the
    // characters TranslateMessage makes must reach the edit before Enter
    // makes the dialog read it.
    HWND d = create(navigation_template());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(GetFocus(), GetDlgItem(d, id_first));
    std::string read_at_ok;
    // Reads the edit at the moment IDOK arrives. An empty string here would mean Enter was acted
    // on before the characters made from '4' and '2'.
    handler() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
            read_at_ok = text_of(GetDlgItem(dialog, id_first));
        return message == WM_INITDIALOG;
    };
    // Each key is pressed and released before anything is pumped. The WM_CHAR messages
    // TranslateMessage creates while the queue already holds Enter must still come before it.
    for (BYTE key : {BYTE('4'), BYTE('2'), BYTE(VK_RETURN)}) {
        helm::user::input::key(key, true);
        helm::user::input::key(key, false);
    }
    drive::pump_until_idle();
    EXPECT_EQ(read_at_ok, "42");
}

TEST_F(DialogTest, KeysTypedAfterAClickGoWhereTheClickPutTheFocus)
{
    // A click on another field and typing, handed in before the loop runs:
    // each key goes where the focus is when the loop comes to it.
    Template t(popup_dialog | WS_VISIBLE, 0, 0, 200, 60, "type-ahead");
    t.item(edit_class, "", id_first, visible_child | WS_TABSTOP, 5, 5, 60, 12)
        .item(edit_class, "", id_second, visible_child | WS_TABSTOP, 5, 25, 60, 12);
    HWND d = create(t);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(GetFocus(), GetDlgItem(d, id_first));
    RECT second{};
    GetWindowRect(GetDlgItem(d, id_second), &second);
    const POINT inside{second.left + 3, second.top + 3};
    // The click is queued together with the keys. It must be handled first, moving the focus to
    // the second edit, so that the typed characters land there and not in the first edit.
    helm::user::input::mouse_button(inside, helm::user::input::Button::left, true);
    helm::user::input::mouse_button(inside, helm::user::input::Button::left, false);
    for (BYTE key : {BYTE('4'), BYTE('2')}) {
        helm::user::input::key(key, true);
        helm::user::input::key(key, false);
    }
    drive::pump_until_idle();
    EXPECT_EQ(text_of(GetDlgItem(d, id_first)), "");
    EXPECT_EQ(text_of(GetDlgItem(d, id_second)), "42");
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroupAndPickTheRadioButton)
{
    HWND d = create(navigation_template());
    ASSERT_NE(d, nullptr);
    // One Tab from the first edit enters the group at A, its only tab stop.
    drive::press_tab();
    ASSERT_EQ(GetFocus(), GetDlgItem(d, id_group_a));
    // Commands from the Tab are dropped, so the list below holds only those made by the arrow
    // keys.
    calls().clear();
    drive::press(VK_DOWN);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, id_group_b));
    // The test radios behave as auto radio buttons. Moving the focus onto one checks it and sends
    // BN_CLICKED.
    EXPECT_EQ(IsDlgButtonChecked(d, id_group_b), 1u);
    drive::press(VK_RIGHT);
    // From C, the group's last member, Down wraps to A instead of leaving the group for Other,
    // which starts a new group.
    drive::press(VK_DOWN);  // wraps to the group's first
    EXPECT_EQ(GetFocus(), GetDlgItem(d, id_group_a));
    drive::press(VK_UP);  // and back to its last
    EXPECT_EQ(GetFocus(), GetDlgItem(d, id_group_c));
    EXPECT_EQ(IsDlgButtonChecked(d, id_group_c), 1u);
    EXPECT_EQ(IsDlgButtonChecked(d, id_group_a), 0u);
    // One BN_CLICKED for each arrow press, in the order the focus visited B, C, A and C.
    EXPECT_EQ(commands_of(d), (std::vector<std::pair<int, int>>{
                                  {id_group_b, bn_clicked}, {id_group_c, bn_clicked}, {id_group_a, bn_clicked},
                                  {id_group_c, bn_clicked}}));
    // Asking for the previous item from A wraps to the end of the group, here C.
    EXPECT_EQ(GetNextDlgGroupItem(d, GetDlgItem(d, id_group_a), TRUE), GetDlgItem(d, id_group_c));
    // An edit that wants arrows keeps them.
    drive::focus(GetDlgItem(d, id_first));
    // The test edit returns DLGC_WANTARROWS, so the dialog leaves Down to the edit and the focus
    // stays.
    drive::press(VK_DOWN);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, id_first));
}

TEST_F(DialogTest, EnterEscapeAndTheDefaultButtonLook)
{
    HWND d = create(navigation_template());
    ASSERT_NE(d, nullptr);
    HWND ok = GetDlgItem(d, IDOK);
    HWND other = GetDlgItem(d, id_after_group);
    // The low four bits of a button style are its type. A button looks default when that type is
    // the default push value.
    auto looks_default = [](HWND b) { return (GetWindowLong(b, GWL_STYLE) & 0xF) == default_push; };
    calls().clear();

    // From an edit: the default button's command, as its click would send it.
    drive::press_enter();
    // From the first edit, Enter sends the default id, OK, and Escape sends IDCANCEL, each with
    // BN_CLICKED.
    drive::press_escape();
    EXPECT_EQ(commands_of(d), (std::vector<std::pair<int, int>>{{IDOK, bn_clicked}, {IDCANCEL, bn_clicked}}));

    // Focus on another push button: it looks like the default and Enter is
    // its click; back on the edit the look returns to OK.
    drive::focus(GetDlgItem(d, id_group_c));
    drive::press_tab();
    ASSERT_EQ(GetFocus(), other);
    EXPECT_TRUE(looks_default(other));
    EXPECT_FALSE(looks_default(ok));
    calls().clear();
    drive::press_enter();
    EXPECT_EQ(commands_of(d), (std::vector<std::pair<int, int>>{{id_after_group, bn_clicked}}));
    // Two steps back from Other: the radio group, then the first edit. Once the focus is off every
    // push button, the look returns to the current default id, OK.
    drive::press_shift_tab();
    drive::press_shift_tab();
    ASSERT_EQ(GetFocus(), GetDlgItem(d, id_first));
    EXPECT_TRUE(looks_default(ok));
    EXPECT_FALSE(looks_default(other));

    // DM_SETDEFID moves the default; Enter follows it.
    SendMessage(d, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
    EXPECT_TRUE(looks_default(GetDlgItem(d, IDCANCEL)));
    EXPECT_FALSE(looks_default(ok));
    calls().clear();
    drive::press_enter();
    EXPECT_EQ(commands_of(d), (std::vector<std::pair<int, int>>{{IDCANCEL, bn_clicked}}));
}

TEST_F(DialogTest, ControlsThatWantKeysGetThem)
{
    Template t(popup_dialog | WS_VISIBLE, 0, 0, 200, 100, "wants");
    // The first edit's class wants Tab. The second is multiline and so wants all keys. OK is the
    // default for keys the edits leave to the dialog.
    t.item(tab_edit_class, "", id_first, visible_child | WS_TABSTOP, 5, 5, 60, 12)
        .item(edit_class, "", id_second, visible_child | WS_TABSTOP | multiline, 5, 20, 60, 30)
        .item(button_class, "OK", IDOK, visible_child | WS_TABSTOP | default_push, 80, 80, 50, 14);
    HWND d = create(t);
    ASSERT_NE(d, nullptr);
    HWND tabs = GetDlgItem(d, id_first);
    HWND all = GetDlgItem(d, id_second);
    ASSERT_EQ(GetFocus(), tabs);
    // Tab becomes a character in the first edit. Enter is not wanted, so it goes to OK and the
    // focus stays in the edit.
    drive::type("a1");
    drive::press_tab();  // DLGC_WANTTAB: a character, no move
    drive::press_enter();  // not wanted: the default button
    EXPECT_EQ(GetFocus(), tabs);
    EXPECT_EQ(text_of(tabs), "a1\t");
    // Reading back() assumes the list holds something. The Enter above must have produced OK's
    // command last.
    EXPECT_EQ(commands_of(d).back(), (std::pair<int, int>{IDOK, bn_clicked}));
    drive::focus(all);
    calls().clear();
    // With DLGC_WANTALLKEYS, Enter, Tab and Escape each arrive as characters: carriage return, tab
    // and escape.
    drive::press_enter();  // DLGC_WANTALLKEYS: Enter and Tab are the control's
    drive::press_tab();
    drive::press_escape();
    EXPECT_EQ(GetFocus(), all);
    EXPECT_EQ(text_of(all), "\r\t\x1b");
    // None of the three keys reached a button. Only edit notifications may be in the list.
    for (auto [id, code] : commands_of(d))
        EXPECT_NE(code, bn_clicked) << "command " << id;
}

TEST_F(DialogTest, EditKillFocusWhenTheFocusMovesOn)
{
    Template t(popup_dialog | WS_VISIBLE, 0, 0, 200, 100, "focus");
    t.item(edit_class, "", id_first, visible_child | WS_TABSTOP, 5, 5, 60, 12)
        .item(edit_class, "", id_second, visible_child | WS_TABSTOP, 5, 20, 60, 12);
    HWND d = create(t);
    ASSERT_NE(d, nullptr);
    calls().clear();
    // The Tab and then the click each move the focus. Each move must report the losing edit's
    // EN_KILLFOCUS before the gaining edit's EN_SETFOCUS.
    drive::press_tab();
    drive::click(GetDlgItem(d, id_first));
    EXPECT_EQ(commands_of(d), (std::vector<std::pair<int, int>>{{id_first, en_killfocus},
                                                                {id_second, en_setfocus},
                                                                {id_second, en_killfocus},
                                                                {id_first, en_setfocus}}));
}

// A host dialog with a DS_CONTROL child dialog between its own controls.
class ChildDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The host's own controls are a top edit plus OK and Cancel at the bottom right.
        Template host(popup_dialog | WS_VISIBLE, 0, 0, 300, 200, "host");
        host.item(edit_class, "", id_first, visible_child | WS_TABSTOP, 5, 5, 60, 12)
            .item(button_class, "OK", IDOK, visible_child | WS_TABSTOP | default_push, 180, 180, 50, 14)
            .item(button_class, "Cancel", IDCANCEL, visible_child | WS_TABSTOP | push, 240, 180, 50, 14);
        m_host = create(host);
        ASSERT_NE(m_host, nullptr);
        // DS_CONTROL makes the page a child dialog. create() passes m_host as the owner argument,
        // which for a WS_CHILD template becomes its parent.
        Template page(WS_CHILD | WS_VISIBLE | DS_CONTROL, 5, 30, 200, 100, "page");
        page.item(edit_class, "", id_second, visible_child | WS_TABSTOP, 5, 5, 60, 12)
            .item(edit_class, "", id_third, visible_child | WS_TABSTOP, 5, 20, 60, 12);
        m_page = create(page, m_host);
        ASSERT_NE(m_page, nullptr);
        // The page sits after the host's edit in the tab order.
        SetWindowPos(m_page, GetDlgItem(m_host, id_first), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    HWND m_host = nullptr;
    HWND m_page = nullptr;
};

TEST_F(ChildDialogTest, TabGoesThroughTheChildDialogsControls)
{
    // DS_CONTROL must give the page WS_EX_CONTROLPARENT. That is what lets tab and arrow
    // navigation enter its controls.
    EXPECT_EQ(GetWindowLong(m_page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, WS_EX_CONTROLPARENT);
    EXPECT_EQ(GetParent(m_page), m_host);
    // Creating the page must not take the focus from the host's first edit.
    EXPECT_EQ(GetFocus(), GetDlgItem(m_host, id_first)) << "the child dialog leaves the focus to its host";
    // From the host's edit, Tab goes through both page edits, then OK and Cancel, and wraps back
    // to the host's edit.
    const HWND order[] = {GetDlgItem(m_page, id_second), GetDlgItem(m_page, id_third), GetDlgItem(m_host, IDOK),
                          GetDlgItem(m_host, IDCANCEL), GetDlgItem(m_host, id_first)};
    for (HWND w : order) {
        drive::press_tab();
        EXPECT_EQ(GetFocus(), w);
    }
    // From the host's edit, three steps back reach Cancel, OK and then the page's last edit.
    drive::press_shift_tab();
    drive::press_shift_tab();
    drive::press_shift_tab();
    EXPECT_EQ(GetFocus(), GetDlgItem(m_page, id_third));
}

TEST_F(ChildDialogTest, EnterAndEscapeInTheChildDialogGoToTheHost)
{
    drive::focus(GetDlgItem(m_page, id_third));
    calls().clear();
    drive::press_enter();
    drive::press_escape();
    // The page has no default button of its own. Enter and Escape go to the host's default id and
    // IDCANCEL, and nothing reaches the page.
    EXPECT_EQ(commands_of(m_host), (std::vector<std::pair<int, int>>{{IDOK, bn_clicked}, {IDCANCEL, bn_clicked}}));
    EXPECT_TRUE(commands_of(m_page).empty());
    EXPECT_EQ(GetFocus(), GetDlgItem(m_page, id_third));
}

// Modal loops.
struct ModalProbe {
    HWND owner = nullptr;
    bool owner_enabled_inside = true;
    bool shown = false;
};
ModalProbe g_probe;

TEST_F(DialogTest, ModalLoopDisablesTheOwnerAndReturnsTheEndResult)
{
    g_probe = {};
    g_probe.owner = owner_window();
    handler() = [](HWND d, UINT m, WPARAM wp, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            // The check must run once the modal loop is running. Posting WM_APP defers it from
            // WM_INITDIALOG, which comes before the loop shows the dialog and disables the owner.
            PostMessage(d, WM_APP, 0, 0);
            return TRUE;
        }
        if (m == WM_APP) {
            g_probe.owner_enabled_inside = IsWindowEnabled(g_probe.owner) != FALSE;
            g_probe.shown = IsWindowVisible(d) != FALSE;
            // The operator presses Enter.
            helm::user::input::key(VK_RETURN, true);
            helm::user::input::key(VK_RETURN, false);
        }
        if (m == WM_COMMAND && LOWORD(wp) == IDOK)
            EndDialog(d, 42);
        return FALSE;
    };
    Template t(popup_dialog, 0, 0, 100, 50, "modal");
    t.item(button_class, "OK", IDOK, visible_child | WS_TABSTOP | default_push, 5, 5, 40, 14);
    // The template has no WS_VISIBLE, so showing it is the loop's task, as g_probe.shown checks.
    INT_PTR result = DialogBoxIndirectParam(nullptr, t.get(), g_probe.owner, recording_dialog_proc, 0);
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(g_probe.owner_enabled_inside);
    EXPECT_TRUE(g_probe.shown) << "a modal dialog is shown without WS_VISIBLE";
    EXPECT_TRUE(IsWindowEnabled(g_probe.owner));
    EXPECT_EQ(GetActiveWindow(), g_probe.owner);
    // The first recorded call is for this dialog, so its handle is available even though
    // DialogBoxIndirectParam returns only the result.
    HWND dialog = calls().front().dialog;
    EXPECT_FALSE(IsWindow(dialog)) << "the loop destroys its dialog";
}

TEST_F(DialogTest, EndDialogInsideInitDialogNeverShowsTheDialog)
{
    HWND owner = owner_window();
    handler() = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG)
            EndDialog(d, 7);
        return FALSE;
    };
    INT_PTR result =
        DialogBoxIndirectParam(nullptr, Template(popup_dialog, 0, 0, 100, 50, "quick").get(), owner,
                               recording_dialog_proc, 0);
    EXPECT_EQ(result, 7);
    // EndDialog during WM_INITDIALOG must end the loop before any WM_SHOWWINDOW that shows the
    // dialog.
    for (const DialogCall& c : calls())
        EXPECT_FALSE(c.message == WM_SHOWWINDOW && c.wParam) << "shown";
    // The owner must be enabled again even though the dialog never ran a visible loop.
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, ADestroyedModalDialogEndsItsLoopAndFreesTheOwner)
{
    HWND owner = owner_window();
    handler() = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG)
            PostMessage(d, WM_APP, 0, 0);
        if (m == WM_APP) {
            // Queued for the dialog when it goes: dropped with it.
            PostMessage(d, WM_APP + 1, 0, 0);
            DestroyWindow(d);
        }
        return m == WM_INITDIALOG;
    };
    INT_PTR result = DialogBoxIndirectParam(nullptr, Template(popup_dialog, 0, 0, 100, 50, "gone").get(), owner,
                                            recording_dialog_proc, 0);
    // With no EndDialog, the loop ends when its dialog is destroyed and returns 0.
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    drive::pump_until_idle();
    for (const DialogCall& c : calls())
        EXPECT_NE(c.message, static_cast<UINT>(WM_APP + 1));
}

TEST_F(DialogTest, NestedModalDialogsDisableAndEnableInTurn)
{
    struct Nesting {
        HWND owner;
        HWND outer = nullptr;
        bool outer_enabled_inside_inner = true;
        bool owner_enabled_inside_inner = true;
        INT_PTR inner_result = 0;
        bool outer_enabled_after_inner = false;
    };
    // static, so the captureless handler can reach it. The next line resets it on each run and
    // sets the owner from the owner window just made.
    static Nesting n{};
    n = Nesting{owner_window()};
    // static for the same reason. The lambda uses its bytes inside the nested call.
    static const Template inner_template(popup_dialog, 0, 0, 80, 40, "inner");
    handler() = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            PostMessage(d, WM_APP, 0, 0);
            return TRUE;
        }
        if (m != WM_APP)
            return FALSE;
        // The first WM_APP belongs to the outer dialog. It records the handle and runs the inner
        // modal loop from inside its own handler.
        if (!n.outer) {
            n.outer = d;
            n.inner_result = DialogBoxIndirectParam(nullptr, inner_template.get(), d, recording_dialog_proc, 0);
            n.outer_enabled_after_inner = IsWindowEnabled(d) != FALSE;
            EndDialog(d, 2);
        } else {
            // Only the inner dialog reaches this branch, once n.outer is set. It records the
            // enabled states while both loops are running.
            n.outer_enabled_inside_inner = IsWindowEnabled(n.outer) != FALSE;
            n.owner_enabled_inside_inner = IsWindowEnabled(n.owner) != FALSE;
            EndDialog(d, 1);
        }
        return TRUE;
    };
    // Expected: the outer returns 2, and the inner 1. The inner disables both the outer and the
    // owner. After the inner ends the outer is enabled again, and after the outer ends so is the
    // owner.
    INT_PTR outer = DialogBoxIndirectParam(nullptr, Template(popup_dialog, 0, 0, 100, 50, "outer").get(), n.owner,
                                           recording_dialog_proc, 0);
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(n.inner_result, 1);
    EXPECT_FALSE(n.outer_enabled_inside_inner);
    EXPECT_FALSE(n.owner_enabled_inside_inner);
    EXPECT_TRUE(n.outer_enabled_after_inner);
    EXPECT_TRUE(IsWindowEnabled(n.owner));
}

TEST_F(DialogTest, TheOwnerDialogGetsItsFocusBackWhenAModalOneEnds)
{
    Template t(popup_dialog | WS_VISIBLE, 0, 0, 200, 100, "owner");
    t.item(edit_class, "", id_first, visible_child | WS_TABSTOP, 5, 5, 60, 12)
        .item(edit_class, "", id_second, visible_child | WS_TABSTOP, 5, 20, 60, 12);
    HWND owner = create(t);
    ASSERT_NE(owner, nullptr);
    // The second edit holds the focus before the modal dialog opens, so the test can check it
    // comes back.
    drive::press_tab();
    ASSERT_EQ(GetFocus(), GetDlgItem(owner, id_second));
    handler() = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG)
            PostMessage(d, WM_APP, 0, 0);
        if (m == WM_APP)
            EndDialog(d, IDOK);
        return m == WM_INITDIALOG;
    };
    Template inner(popup_dialog, 0, 0, 100, 50, "inner");
    inner.item(edit_class, "", id_third, visible_child | WS_TABSTOP, 5, 5, 60, 12);
    // The owner argument here is a control, not the top-level dialog. Afterwards the dialog that
    // contains it must be enabled and active, with the same edit focused.
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, inner.get(), GetDlgItem(owner, id_second), recording_dialog_proc, 0),
              IDOK);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), GetDlgItem(owner, id_second));
}

TEST_F(DialogTest, QuitInsideAModalLoopEndsItAndIsPostedAgain)
{
    HWND owner = owner_window();
    handler() = [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG)
            PostQuitMessage(5);
        return m == WM_INITDIALOG;
    };
    INT_PTR result = DialogBoxIndirectParam(nullptr, Template(popup_dialog, 0, 0, 100, 50, "quit").get(), owner,
                                            recording_dialog_proc, 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(calls().front().dialog));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The re-posted quit must carry the original exit code.
    EXPECT_EQ(msg.wParam, 5u);
}

TEST_F(DialogTest, ModelessEndDialogHidesWithoutDestroying)
{
    HWND d = create(Template(popup_dialog | WS_VISIBLE, 0, 0, 100, 50, "modeless"));
    ASSERT_NE(d, nullptr);
    // Modeless: EndDialog returns TRUE and hides the dialog, but the handle stays valid.
    EXPECT_TRUE(EndDialog(d, 3));
    EXPECT_TRUE(IsWindow(d));
    EXPECT_FALSE(IsWindowVisible(d));
    EXPECT_FALSE(EndDialog(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF0000)), 0));
}

TEST_F(DialogTest, ItemHelpers)
{
    Template t(popup_dialog, 0, 0, 200, 100, "items");
    t.item(edit_class, "", id_first, visible_child, 5, 5, 60, 12)
        .item(button_class, "A", id_group_a, visible_child | radio | WS_GROUP, 5, 20, 60, 10)
        .item(button_class, "B", id_group_b, visible_child | radio, 5, 30, 60, 10)
        .item(button_class, "C", id_group_c, visible_child | radio, 5, 40, 60, 10);
    HWND d = create(t);
    ASSERT_NE(d, nullptr);

    struct Number {
        const char* text;
        BOOL is_signed;
        BOOL translated;
        UINT value;
    };
    // Each row gives the text, whether it is parsed as signed, and the expected success flag and
    // value. Signed parsing accepts leading spaces and a minus sign. Unsigned accepts neither.
    // Values beyond 4294967295, or the signed limits, fail with 0.
    const Number numbers[] = {
        {"42", FALSE, TRUE, 42},
        {"  -7", TRUE, TRUE, static_cast<UINT>(-7)},
        {"-7", FALSE, FALSE, 0},
        {"4294967295", FALSE, TRUE, 4294967295u},
        {"4294967296", FALSE, FALSE, 0},
        {"2147483647", TRUE, TRUE, 2147483647u},
        {"2147483648", TRUE, FALSE, 0},
        {"-2147483648", TRUE, TRUE, 0x80000000u},
        {"12a", FALSE, FALSE, 0},
        {"", FALSE, FALSE, 0},
        {"-", TRUE, FALSE, 0},
        {"99999999999999999999999999", FALSE, FALSE, 0},
    };
    for (const Number& n : numbers) {
        SetDlgItemText(d, id_first, n.text);
        // The flag starts at the opposite of the expected result, so the test passes only if
        // GetDlgItemInt writes it.
        BOOL translated = !n.translated;
        EXPECT_EQ(GetDlgItemInt(d, id_first, &translated, n.is_signed), n.value) << n.text;
        EXPECT_EQ(translated, n.translated) << n.text;
    }
    // Signed, −15 prints as "-15". The same bits read unsigned print as 2^32 − 15 = 4294967281.
    SetDlgItemInt(d, id_first, static_cast<UINT>(-15), TRUE);
    char text[16];
    EXPECT_EQ(GetDlgItemText(d, id_first, text, sizeof text), 3u);
    EXPECT_STREQ(text, "-15");
    SetDlgItemInt(d, id_first, static_cast<UINT>(-15), FALSE);
    EXPECT_EQ(text_of(GetDlgItem(d, id_first)), "4294967281");
    // An unknown id returns 0. The buffer, which still held "-15", must be written as an empty
    // string.
    EXPECT_EQ(GetDlgItemText(d, 999, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");

    // Checks B and unchecks every other button from A to C.
    CheckRadioButton(d, id_group_a, id_group_c, id_group_b);
    EXPECT_EQ(IsDlgButtonChecked(d, id_group_a), 0u);
    EXPECT_EQ(IsDlgButtonChecked(d, id_group_b), 1u);
    EXPECT_TRUE(CheckDlgButton(d, id_group_c, 1));
    EXPECT_EQ(IsDlgButtonChecked(d, id_group_c), 1u);
    // CheckDlgButton reports failure for an id the dialog does not have.
    EXPECT_FALSE(CheckDlgButton(d, 999, 1));
    EXPECT_EQ(SendDlgItemMessage(d, id_group_c, bm_getcheck, 0, 0), 1);
}

// A dialog of the test program's resource script, through CreateDialogParam.
TEST_F(DialogTest, AScriptDialogLandsOnThePixelsOfItsFont)
{
    // This dialog comes from the test program's resources, so the expected rectangles follow from
    // its font's 6 x 13 base units.
    HWND d = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_EVENT_MARK), nullptr, recording_dialog_proc, 0);
    m_dialogs.push_back(d);
    ASSERT_NE(d, nullptr);
    // 8-point "MS Sans Serif": 6 x 13 base units.
    RECT client;
    GetClientRect(d, &client);
    EXPECT_TRUE(same(client, {0, 0, 279, 133}));
    EXPECT_TRUE(same(in_parent(GetDlgItem(d, IDC_MARK_DATE)), {9, 10, 270, 23}));
    EXPECT_TRUE(same(in_parent(GetDlgItem(d, IDC_MARK_TEXT)), {9, 29, 270, 88}));
    EXPECT_TRUE(same(in_parent(GetDlgItem(d, IDOK)), {114, 98, 189, 124}));
    EXPECT_TRUE(same(in_parent(GetDlgItem(d, IDCANCEL)), {195, 98, 270, 124}));
    EXPECT_EQ(text_of(d), "Event Mark");
    EXPECT_EQ(text_of(GetDlgItem(d, IDCANCEL)), "Annuler");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    // The label is no tab stop and OK is disabled: the edit has the focus,
    // and as a multi-line edit with ES_WANTRETURN it keeps Enter.
    ShowWindow(d, SW_SHOW);
    ASSERT_EQ(GetFocus(), GetDlgItem(d, IDC_MARK_TEXT));
    calls().clear();
    drive::type("ok");
    drive::press_enter();
    // ES_WANTRETURN keeps Enter in the edit, which inserts a line break. IDOK is never sent, and
    // OK is disabled anyway.
    EXPECT_EQ(text_of(GetDlgItem(d, IDC_MARK_TEXT)), "ok\r\n");
    for (auto [id, code] : commands_of(d))
        EXPECT_NE(id, IDOK) << code;
    // A missing template makes no dialog.
    EXPECT_EQ(CreateDialogParam(nullptr, MAKEINTRESOURCE(4242), nullptr, recording_dialog_proc, 0), nullptr);
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(4242), nullptr, recording_dialog_proc, 0), -1);
}

// The same rules with the standard controls, named by their atoms.
class StandardControlsTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        Template t(popup_dialog | WS_VISIBLE, 0, 0, 220, 120, "standard");
        // These are the system control classes, named by atom. Only the label and Other lack the
        // default style, and the label is not a tab stop.
        t.item(WORD{0x0082}, "Name:", id_label, visible_child, 5, 7, 30, 8)
            .item(WORD{0x0081}, "first", id_first, visible_child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 40, 5,
                  80, 12)
            .item(WORD{0x0081}, "", id_second, visible_child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 40, 20, 80, 12)
            .item(WORD{0x0080}, "Other", id_after_group, visible_child | WS_TABSTOP | BS_PUSHBUTTON, 5, 100, 50, 14)
            .item(WORD{0x0080}, "OK", IDOK, visible_child | WS_TABSTOP | BS_DEFPUSHBUTTON, 110, 100, 50, 14)
            .item(WORD{0x0080}, "Cancel", IDCANCEL, visible_child | WS_TABSTOP | BS_PUSHBUTTON, 165, 100, 50, 14);
        m_dialog = create(t);
        ASSERT_NE(m_dialog, nullptr);
        // Commands from creation, such as the first edit's EN_SETFOCUS, are cleared. The
        // expectations therefore start at the first key or click.
        calls().clear();
    }
    HWND item(int id) const { return GetDlgItem(m_dialog, id); }
    HWND m_dialog = nullptr;
};

TEST_F(StandardControlsTest, EditsTellKillFocusAsTheFocusMovesOn)
{
    char name[16];
    GetClassName(item(id_first), name, sizeof name);
    EXPECT_STREQ(name, "Edit");
    ASSERT_EQ(GetFocus(), item(id_first));
    // The dialog selected the first edit's text when it gave it the focus.
    DWORD start = 0, end = 0;
    SendMessage(item(id_first), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // The dialog selected all five characters of "first" when it gave the edit the focus.
    EXPECT_EQ(end, 5u);
    drive::press_tab();
    drive::type("Ab 1");
    drive::click(item(id_first));
    std::vector<std::pair<int, int>> focus_codes;
    // Only the focus notifications are kept. Typing into the second edit also sends change
    // notifications that are not checked here.
    for (auto c : commands_of(m_dialog))
        if (c.second == EN_SETFOCUS || c.second == EN_KILLFOCUS)
            focus_codes.push_back(c);
    EXPECT_EQ(focus_codes, (std::vector<std::pair<int, int>>{{id_first, EN_KILLFOCUS},
                                                             {id_second, EN_SETFOCUS},
                                                             {id_second, EN_KILLFOCUS},
                                                             {id_first, EN_SETFOCUS}}));
    EXPECT_EQ(text_of(item(id_second)), "Ab 1");
    EXPECT_EQ(GetFocus(), item(id_first));
}

TEST_F(StandardControlsTest, EnterEscapeAndTheDefaultLookWithStandardButtons)
{
    auto style_of = [&](int id) { return GetWindowLong(item(id), GWL_STYLE) & 0xF; };
    drive::press_enter();
    drive::press_escape();
    EXPECT_EQ(commands_of(m_dialog), (std::vector<std::pair<int, int>>{{IDOK, BN_CLICKED}, {IDCANCEL, BN_CLICKED}}));
    // Two tabs: the second edit, then Other (the label is no tab stop).
    drive::press_tab();
    drive::press_tab();
    ASSERT_EQ(GetFocus(), item(id_after_group));
    // The focused Other becomes the default-looking button, and OK is changed back to a plain push
    // button.
    EXPECT_EQ(style_of(id_after_group), BS_DEFPUSHBUTTON);
    EXPECT_EQ(style_of(IDOK), BS_PUSHBUTTON);
    calls().clear();
    drive::press_enter();
    EXPECT_EQ(commands_of(m_dialog), (std::vector<std::pair<int, int>>{{id_after_group, BN_CLICKED}}));
    // A click on a button is its command too, and the edit gets the look back
    // to OK when the focus returns there.
    calls().clear();
    drive::click(item(IDCANCEL));
    EXPECT_EQ(commands_of(m_dialog), (std::vector<std::pair<int, int>>{{IDCANCEL, BN_CLICKED}}));
    drive::focus(item(id_first));
    // wParam is a handle and lParam is TRUE, so WM_NEXTDLGCTL moves the focus to that exact
    // control. Leaving the button must bring OK's default look back.
    SendMessage(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(id_second)), TRUE);
    EXPECT_EQ(GetFocus(), item(id_second));
    EXPECT_EQ(style_of(IDOK), BS_DEFPUSHBUTTON);
    EXPECT_EQ(style_of(id_after_group), BS_PUSHBUTTON);
}

}  // namespace
