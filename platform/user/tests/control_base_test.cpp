// What every control shares: the object behind a control's window, the
// trace of a message no control handles, and the rows' keys and scroll
// positions that the list box, the combo box and the list and tree views
// take from one place.

#include <string>
#include <vector>

#include "controls_fixture.h"
#include "helm/kernel/trace.h"
#include "helm/user/control_base.h"
#include "helm/user/rows.h"

using namespace controls_test;
using namespace helm::user::controls;

namespace {

using ControlBaseTest = ControlsTest;

// ------------------------------------------------------------- the object

TEST_F(ControlBaseTest, ASuperclassWithTheControlsExtraBytesWorksAndOneWithoutRunsAsAPlainWindow)
{
    WNDCLASS button{};
    ASSERT_TRUE(GetClassInfo(nullptr, "Button", &button));
    EXPECT_GE(button.cbWndExtra, 2 * static_cast<int>(sizeof(LONG_PTR)));

    WNDCLASS super = button;
    super.lpszClassName = "ControlBaseTestButton";
    ASSERT_TRUE(RegisterClass(&super));
    HWND check = CreateWindowEx(0, super.lpszClassName, "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 50, 20, m_parent,
                                reinterpret_cast<HMENU>(1), nullptr, nullptr);
    ASSERT_NE(check, nullptr);
    SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    DestroyWindow(check);

    // Without the bytes there is nowhere to keep the object: the window is
    // made, and the control's messages do nothing, as DefWindowProc does.
    WNDCLASS bare = button;
    bare.cbWndExtra = 0;
    bare.lpszClassName = "ControlBaseTestBareButton";
    ASSERT_TRUE(RegisterClass(&bare));
    HWND plain = CreateWindowEx(0, bare.lpszClassName, "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 50, 20, m_parent,
                                reinterpret_cast<HMENU>(2), nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    SendMessage(plain, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), 0);
    DestroyWindow(plain);
    UnregisterClass(super.lpszClassName, nullptr);
    UnregisterClass(bare.lpszClassName, nullptr);
}

TEST_F(ControlBaseTest, EachControlKeepsItsOwnObjectAndFont)
{
    HWND a = make("ListBox", 0, 1);
    HWND b = make("ListBox", 0, 2);
    SendMessage(a, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessage(b, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
    SendMessage(b, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("three"));
    const HFONT font = reinterpret_cast<HFONT>(static_cast<uintptr_t>(0x4321));
    SendMessage(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(SendMessage(a, LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(b, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(a, WM_GETFONT, 0, 0), 0);
    EXPECT_EQ(SendMessage(b, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    // A list box is no combo box, whatever its window holds.
    EXPECT_EQ(control_of<ControlBaseTest>(a), nullptr);
    DestroyWindow(a);
    EXPECT_EQ(SendMessage(b, LB_GETCOUNT, 0, 0), 2);
}

// ---------------------------------------------------------- the trace line

TEST_F(ControlBaseTest, AMessageOfTheControlsRangeThatNoControlHandlesWritesOneTraceLine)
{
    std::vector<std::string> lines;
    helm::kernel::set_trace_sink([&](std::string_view text) { lines.emplace_back(text); });
    HWND list = make("ListBox", 0, 1);
    HWND edit = make("Edit", 0, 2);

    EXPECT_EQ(SendMessage(list, WM_USER + 0x300, 0, 0), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ListBox"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("WM_USER+768"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].back(), '\n');

    // Handled messages, messages below the range and the application's
    // own (WM_APP and up) write nothing.
    lines.clear();
    SendMessage(list, LB_GETCOUNT, 0, 0);
    SendMessage(edit, EM_GETLINECOUNT, 0, 0);
    SendMessage(edit, WM_NULL, 0, 0);
    SendMessage(edit, WM_APP + 1, 0, 0);
    EXPECT_TRUE(lines.empty()) << lines.front();
    helm::kernel::set_trace_sink({});
}

// ------------------------------------------------------------------- rows

TEST(Rows, KeysMoveAmongTheRowsAndStayWithinThem)
{
    struct Case {
        WPARAM key;
        int from, count, page;
        std::optional<int> to;
    };
    const Case cases[] = {
        {VK_DOWN, 3, 10, 4, 4},      {VK_UP, 3, 10, 4, 2},        {VK_UP, 0, 10, 4, 0},
        {VK_DOWN, 9, 10, 4, 9},      {VK_NEXT, 0, 10, 4, 3},      {VK_PRIOR, 5, 10, 4, 2},
        {VK_NEXT, 8, 10, 4, 9},      {VK_PRIOR, 1, 10, 4, 0},     {VK_NEXT, 0, 10, 1, 1},
        {VK_NEXT, 0, 10, 0, 1},      {VK_HOME, 7, 10, 4, 0},      {VK_END, 2, 10, 4, 9},
        {VK_DOWN, -1, 10, 4, 0},     {VK_UP, -1, 10, 4, 0},       {VK_NEXT, -1, 10, 4, 0},
        {VK_END, -1, 10, 4, 9},      {VK_DOWN, 0, 0, 4, {}},      {VK_SPACE, 0, 10, 4, {}},
        {VK_LEFT, 3, 10, 4, {}},     {VK_DOWN, 20, 10, 4, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(row_after_key(c.key, c.from, c.count, c.page), c.to)
            << "key " << c.key << " from " << c.from << " of " << c.count << ", page " << c.page;
        EXPECT_EQ(is_row_key(c.key), c.key != VK_SPACE && c.key != VK_LEFT) << c.key;
    }
}

TEST(Rows, TheFirstRowShownStaysWithinTheRowsAndFollowsTheRowToShow)
{
    EXPECT_EQ(clamped_top_row(-3, 10, 4), 0);
    EXPECT_EQ(clamped_top_row(9, 10, 4), 6);   // no empty rows below the last
    EXPECT_EQ(clamped_top_row(2, 3, 4), 0);    // fewer rows than the page
    EXPECT_EQ(clamped_top_row(5, 10, 0), 5);   // a page too small for a row
    EXPECT_EQ(top_row_showing(1, 4, 3), 1);    // above: it becomes the first
    EXPECT_EQ(top_row_showing(9, 4, 3), 7);    // below: it becomes the last
    EXPECT_EQ(top_row_showing(5, 4, 3), 4);    // shown: nothing moves
    EXPECT_EQ(top_row_showing(5, 4, 0), 5);
}

TEST(Rows, ScrollRequestsAndTheWheelMoveTheFirstRow)
{
    struct Case {
        WPARAM request;
        int pos, total, page, line, to;
    };
    const Case cases[] = {
        {SB_LINEDOWN, 5, 100, 10, 1, 6},  {SB_LINEUP, 5, 100, 10, 1, 4},     {SB_PAGEDOWN, 5, 100, 10, 1, 14},
        {SB_PAGEUP, 20, 100, 10, 1, 11},  {SB_TOP, 50, 100, 10, 1, 0},       {SB_BOTTOM, 5, 100, 10, 1, 90},
        {SB_LINERIGHT, 0, 500, 80, 8, 8}, {SB_PAGERIGHT, 0, 500, 80, 8, 72}, {SB_PAGERIGHT, 0, 500, 4, 8, 8},
        {MAKEWPARAM(SB_THUMBTRACK, 42), 5, 100, 10, 1, 42},
        {MAKEWPARAM(SB_THUMBPOSITION, 7), 5, 100, 10, 1, 7},
        {SB_ENDSCROLL, 5, 100, 10, 1, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrolled_position(c.request, c.pos, c.total, c.page, c.line), c.to) << "request " << c.request;
    EXPECT_EQ(wheeled_top_row(MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 10), 13);
    EXPECT_EQ(wheeled_top_row(MAKEWPARAM(0, 2 * WHEEL_DELTA), 10), 4);
}

}  // namespace
