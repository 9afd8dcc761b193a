// Windows: creation and destruction order, the family, longs, text,
// rectangles and focus.

#include <gtest/gtest.h>

#include <cstring>

#include "recorder.h"
#include "helm/kernel/error.h"

using namespace user_test;

namespace {

// Fixture for the window tests. SetUp empties the recorder and the answers so each test sees only
// its own messages. Windows made by top() are listed for TearDown. Windows made by child() are not
// listed; they go when their top-level ancestor is destroyed.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs without the recording
        // class.
        ASSERT_NE(recording_class(), nullptr);
        Recorder::instance().clear();
        clear_answers();
    }
    void TearDown() override
    {
        // Tests destroy some windows themselves, and a failed top() pushes a null handle, so only
        // handles that are still windows are destroyed here.
        for (HWND w : m_windows)
            if (IsWindow(w))
                DestroyWindow(w);
        // Answers are cleared only after the destroys, so an answer a test set is still in force
        // while its windows are torn down.
        clear_answers();
        pump();
    }
    // Turns a rectangle into CreateWindowEx's position and size. The default {10, 20, 310, 220}
    // gives a 300 x 200 window at (10, 20). The handle is pushed even when creation fails.
    HWND top(DWORD style = WS_OVERLAPPED, DWORD ex = 0, RECT r = {10, 20, 310, 220})
    {
        HWND w = CreateWindowEx(ex, recording_class(), "top", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                nullptr, nullptr, nullptr, nullptr);
        m_windows.push_back(w);
        return w;
    }
    // The control id travels through the menu argument, widened through intptr_t to a handle, as
    // child windows take it there.
    HWND child(HWND parent, int id, RECT r = {5, 5, 55, 25}, DWORD style = 0)
    {
        return CreateWindowEx(0, recording_class(), "child", WS_CHILD | style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                              nullptr);
    }
    std::vector<HWND> m_windows;
};

TEST_F(WindowTest, CreationSendsNcCreateCreateSizeMoveWithTheCreateStruct)
{
    int tag = 42;
    HWND w = CreateWindowEx(WS_EX_TOOLWINDOW, recording_class(), "Title", WS_POPUP, 1, 2, 30, 40, nullptr, nullptr,
                            nullptr, &tag);
    m_windows.push_back(w);
    ASSERT_NE(w, nullptr);
    // take() hands back what the creation recorded, since SetUp cleared the recorder.
    auto seen = Recorder::instance().take();
    std::vector<UINT> order;
    for (const Seen& s : seen)
        order.push_back(s.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    // The CREATESTRUCT is only alive during the call; check the copied text.
    char text[16];
    EXPECT_EQ(GetWindowText(w, text, sizeof text), 5);
    EXPECT_STREQ(text, "Title");
    // WM_SIZE carries the client size, here equal to the 30 x 40 window because a bare WS_POPUP
    // has no frame.
    EXPECT_EQ(seen[2].lParam, MAKELPARAM(30, 40));
    // WM_MOVE carries the client origin, (1, 2) for the same reason.
    EXPECT_EQ(seen[3].lParam, MAKELPARAM(1, 2));
    EXPECT_EQ(GetWindowLong(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
}

LRESULT CALLBACK create_params_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
        *static_cast<int*>(cs->lpCreateParams) = cs->cx * 1000 + cs->cy;
        EXPECT_FALSE(IsWindowVisible(w));  // visible only after WM_CREATE
    }
    return DefWindowProc(w, m, wp, lp);
}

TEST_F(WindowTest, CreateParamsReachWmCreateAndVisibilityComesAfter)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = create_params_proc;
    wc.lpszClassName = "UserTestCreateParams";
    ASSERT_NE(RegisterClass(&wc), 0);
    int seen = 0;
    // The class is looked up in lower case although it was registered in mixed case.
    HWND w = CreateWindowEx(0, "usertestcreateparams", "", WS_POPUP | WS_VISIBLE, 0, 0, 7, 9, nullptr, nullptr,
                            nullptr, &seen);
    ASSERT_NE(w, nullptr) << "class names are case-insensitive";
    EXPECT_EQ(seen, 7009);
    EXPECT_TRUE(IsWindowVisible(w));
    // Unregistering fails while a window of the class exists and succeeds once it is destroyed.
    EXPECT_FALSE(UnregisterClass("UserTestCreateParams", nullptr)) << "a class with windows stays";
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("UserTestCreateParams", nullptr));
    WNDCLASS info{};
    EXPECT_FALSE(GetClassInfo(nullptr, "UserTestCreateParams", &info));
}

TEST_F(WindowTest, MinusOneFromWmCreateFailsAndDestroys)
{
    // With WM_CREATE answered -1, creation returns null and the half-made window is torn down.
    set_answer(WM_CREATE, -1);
    HWND w = top();
    EXPECT_EQ(w, nullptr);
    auto seen = Recorder::instance().take();
    // At least WM_NCCREATE, WM_CREATE, WM_DESTROY and WM_NCDESTROY, so the last two can be checked
    // by position.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[seen.size() - 2].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(seen.back().message, static_cast<UINT>(WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(seen.back().window));

    clear_answers();
    // A FALSE from WM_NCCREATE also makes creation fail.
    set_answer(WM_NCCREATE, FALSE);
    EXPECT_EQ(top(), nullptr);
}

TEST_F(WindowTest, DestroyOrderIsDestroyParentFirstThenNcDestroyChildFirst)
{
    HWND parent = top();
    HWND a = child(parent, 1);
    HWND a1 = child(a, 11);
    HWND b = child(parent, 2);
    // Clearing here leaves only the messages of the destruction.
    Recorder::instance().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Seen& s : Recorder::instance().take())
        if (s.message == WM_DESTROY || s.message == WM_NCDESTROY)
            order.emplace_back(s.window, s.message);
    // WM_DESTROY goes to a window before its children, depth first in creation order. WM_NCDESTROY
    // goes to the children before the window, so parent opens and closes the sequence.
    std::vector<std::pair<HWND, UINT>> expected{
        {parent, WM_DESTROY}, {a, WM_DESTROY}, {a1, WM_DESTROY}, {a1, WM_NCDESTROY}, {a, WM_NCDESTROY},
        {b, WM_DESTROY},      {b, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND w : {parent, a, a1, b})
        EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowTest, MessagesQueuedForADestroyedWindowAreDropped)
{
    HWND gone = top();
    HWND stays = top();
    ASSERT_TRUE(PostMessage(gone, WM_APP, 1, 0));
    ASSERT_TRUE(PostMessage(stays, WM_APP, 2, 0));
    ASSERT_TRUE(PostMessage(gone, WM_APP, 3, 0));
    // A message copied by hand before the destroy, to show that dispatching it after the destroy
    // does nothing.
    MSG kept{};
    kept.hwnd = gone;
    kept.message = WM_APP;
    DestroyWindow(gone);
    Recorder::instance().clear();
    MSG msg;
    std::vector<WPARAM> left;
    // The filter takes only WM_APP, so other queued messages are left alone.
    while (PeekMessage(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE)) {
        left.push_back(msg.wParam);
        DispatchMessage(&msg);
    }
    // Of the three posts only wParam 2, for the window that stays, is still queued.
    EXPECT_EQ(left, std::vector<WPARAM>{2});
    EXPECT_EQ(DispatchMessage(&kept), 0);  // a copy taken earlier is dropped too
    EXPECT_EQ(Recorder::instance().messages_of(gone, {WM_APP}).size(), 0u);
    EXPECT_EQ(Recorder::instance().messages_of(stays, {WM_APP}).size(), 1u);
    // Posting to a destroyed handle fails and sets ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_FALSE(PostMessage(gone, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, FamilyIdsZOrderAndEnumeration)
{
    HWND parent = top();
    HWND first = child(parent, 100);
    HWND second = child(parent, 200);
    HWND nested = child(first, 300);
    EXPECT_EQ(GetParent(first), parent);
    EXPECT_EQ(GetParent(parent), nullptr);
    EXPECT_EQ(GetDlgItem(parent, 200), second);
    // GetDlgItem searches direct children only, so the grandchild with id 300 is not found.
    EXPECT_EQ(GetDlgItem(parent, 300), nullptr) << "only direct children";
    EXPECT_EQ(GetDlgCtrlID(second), 200);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), first) << "children are in creation order";
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(second, GW_HWNDPREV), first);
    EXPECT_TRUE(IsChild(parent, nested));
    EXPECT_FALSE(IsChild(second, nested));
    std::vector<HWND> found;
    // A lambda without captures converts to the enumeration callback. The vector travels through
    // the LPARAM.
    EnumChildWindows(parent, [](HWND w, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&found));
    // Enumeration is depth first: nested comes right after its parent first, before second.
    EXPECT_EQ(found, (std::vector<HWND>{first, nested, second}));
    // Raising second to HWND_TOP makes it the first child in z-order without moving or resizing
    // it.
    SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), second);
    auto parent_notes = Recorder::instance().messages_of(parent, {WM_PARENTNOTIFY});
    // The recorder was cleared only in SetUp, so this counts the creation notices of the two
    // direct children; creating nested adds none.
    EXPECT_EQ(parent_notes.size(), 2u);
}

TEST_F(WindowTest, WindowLongsAndExtraBytesAreBounded)
{
    HWND w = top(WS_OVERLAPPED | WS_CAPTION);
    // Each Set returns the previous value, 0 for a fresh slot.
    EXPECT_EQ(SetWindowLongPtr(w, GWLP_USERDATA, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 0x1234);
    EXPECT_EQ(SetWindowLongPtr(w, 8, -5), 0);  // the class has 16 extra bytes
    EXPECT_EQ(GetWindowLongPtr(w, 8), -5);
    // -5 stored as a 64-bit value at offset 8 has all ones in its upper 32 bits, so the old value
    // read at 12 is -1.
    EXPECT_EQ(SetWindowLong(w, 12, 77), -1) << "the upper half of the value stored at 8";
    EXPECT_EQ(GetWindowLong(w, 12), 77);
    // A pointer-sized read must fit in the 16 extra bytes. Offset 9 ends at 17, 16 ends at 24, and
    // 1000 is far past, so each fails with an error set.
    for (int past : {9, 16, 1000}) {
        SetLastError(0);
        EXPECT_EQ(GetWindowLongPtr(w, past), 0) << past;
        EXPECT_NE(GetLastError(), 0u);
    }
    // A 4-byte read at 13 ends at 17, past the 16 bytes, so it fails too.
    EXPECT_EQ(GetWindowLong(w, 13), 0);
    Recorder::instance().clear();
    // Adding a style bit through GWL_STYLE sends WM_STYLECHANGING then WM_STYLECHANGED, and
    // returns the old style without the bit.
    LONG old = SetWindowLong(w, GWL_STYLE, GetWindowLong(w, GWL_STYLE) | WS_VSCROLL);
    EXPECT_FALSE(old & WS_VSCROLL);
    EXPECT_EQ(Recorder::instance().messages_of(w, {WM_STYLECHANGING, WM_STYLECHANGED}),
              (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
}

// The subclass procedure has no other place to find the procedure it replaced, so that procedure
// is kept here.
WNDPROC g_original = nullptr;
LRESULT CALLBACK upper_casing_subclass(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // Lower-case letters are raised before forwarding: 'q' arrives at the original procedure as
    // 'Q'.
    if (m == WM_CHAR && wp >= 'a' && wp <= 'z')
        wp = wp - 'a' + 'A';
    // WM_APP + 5 is answered here and never forwarded, so the original procedure does not record
    // it.
    if (m == WM_APP + 5)
        return 555;  // swallowed
    return CallWindowProc(g_original, w, m, wp, lp);
}

TEST_F(WindowTest, SubclassingThroughTheWindowProcedureLong)
{
    HWND w = top();
    g_original = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(upper_casing_subclass)));
    ASSERT_EQ(g_original, recording_proc);
    Recorder::instance().clear();
    SendMessage(w, WM_CHAR, 'q', 0);
    EXPECT_EQ(SendMessage(w, WM_APP + 5, 0, 0), 555);
    auto seen = Recorder::instance().take();
    // Only the forwarded WM_CHAR was recorded.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, static_cast<WPARAM>('Q'));
    SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_original));
    // With the original procedure restored, WM_APP + 5 reaches the recorder again.
    SendMessage(w, WM_APP + 5, 0, 0);
    EXPECT_EQ(Recorder::instance().take().size(), 1u);
}

TEST_F(WindowTest, TextIsCutToTheBufferAndTerminated)
{
    HWND w = top();
    ASSERT_TRUE(SetWindowText(w, "Caf\xE9 au lait"));
    // The length counts bytes: 3, then one byte for \xE9, then 8 for " au lait", makes 12.
    EXPECT_EQ(GetWindowTextLength(w), 12);
    char small[5];
    std::memset(small, 'x', sizeof small);
    // A 5-byte buffer holds 4 characters and the terminator. The return is the count copied.
    EXPECT_EQ(GetWindowText(w, small, sizeof small), 4);
    EXPECT_STREQ(small, "Caf\xE9");
    char one[1] = {'x'};
    // A 1-byte buffer gets only the terminator.
    EXPECT_EQ(GetWindowText(w, one, 1), 0);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(GetWindowText(w, nullptr, 10), 0);
    // Setting a null text empties it.
    EXPECT_TRUE(SetWindowText(w, nullptr));
    EXPECT_EQ(GetWindowTextLength(w), 0);
}

struct FrameCase {
    DWORD style;
    DWORD ex_style;
    // Left and top are the frame on those sides. The rectangle is relative to the window's
    // top-left corner.
    RECT client;  // of a 300 x 200 window
};

class ClientRectTest : public WindowTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ClientRectTest, ClientAreaFollowsTheFrameAndAdjustWindowRectAgrees)
{
    const FrameCase& c = GetParam();
    // A 300 x 200 window at (100, 50), matching the sizes the cases assume.
    HWND w = top(WS_POPUP | c.style, c.ex_style, {100, 50, 400, 250});
    RECT client;
    ASSERT_TRUE(GetClientRect(w, &client));
    EXPECT_EQ(client.right, c.client.right - c.client.left);
    EXPECT_EQ(client.bottom, c.client.bottom - c.client.top);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, 100 + c.client.left);
    EXPECT_EQ(origin.y, 50 + c.client.top);
    // The AdjustWindowRectEx check is made only for cases without scroll bars.
    if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
        RECT r = {0, 0, client.right, client.bottom};
        AdjustWindowRectEx(&r, WS_POPUP | c.style, FALSE, c.ex_style);
        EXPECT_EQ(r.right - r.left, 300);
        EXPECT_EQ(r.bottom - r.top, 200);
    }
}

// For example, WS_CAPTION gives a 294 x 175 client whose origin is on screen at (103, 72).
// WS_VSCROLL takes 16 off the right of the width.
INSTANTIATE_TEST_SUITE_P(Frames, ClientRectTest,
                         ::testing::Values(FrameCase{0, 0, {0, 0, 300, 200}},
                                           FrameCase{WS_BORDER, 0, {1, 1, 299, 199}},
                                           FrameCase{WS_CAPTION, 0, {3, 22, 297, 197}},
                                           FrameCase{WS_CAPTION | WS_THICKFRAME, 0, {4, 23, 296, 196}},
                                           FrameCase{0, WS_EX_CLIENTEDGE, {2, 2, 298, 198}},
                                           FrameCase{0, WS_EX_DLGMODALFRAME, {3, 3, 297, 197}},
                                           FrameCase{WS_VSCROLL, 0, {0, 0, 284, 200}}));

TEST_F(WindowTest, CoordinatesOfNestedChildren)
{
    HWND parent = top(WS_POPUP | WS_BORDER, 0, {100, 100, 400, 400});
    HWND inner = child(parent, 1, {10, 20, 110, 120}, WS_BORDER);
    HWND innermost = child(inner, 2, {5, 5, 25, 25});
    RECT r;
    GetWindowRect(innermost, &r);
    // 100 for the parent, 1 for its border, 10 for inner's place, 1 for inner's border, and 5 for
    // innermost: 117.
    EXPECT_EQ(r.left, 100 + 1 + 10 + 1 + 5);
    EXPECT_EQ(r.top, 100 + 1 + 20 + 1 + 5);
    POINT p{0, 0};
    // Mapping to the parent's client drops the parent's position and border: 10 + 1 + 5 = 16.
    MapWindowPoints(innermost, parent, &p, 1);
    EXPECT_EQ(p.x, 10 + 1 + 5);
    EXPECT_EQ(p.y, 20 + 1 + 5);
    POINT s{150, 160};
    // Inner's client origin is on screen at 100 + 1 + 10 + 1 = 112 and 100 + 1 + 20 + 1 = 122.
    ScreenToClient(inner, &s);
    EXPECT_EQ(s.x, 150 - 112);
    EXPECT_EQ(s.y, 160 - 122);
    ClientToScreen(inner, &s);
    EXPECT_EQ(s.x, 150);
}

TEST_F(WindowTest, SetWindowPosSendsChangingChangedThenSizeAndMoveOnlyWhenTheyChange)
{
    HWND w = top(WS_POPUP);
    Recorder::instance().clear();
    // Only the size changes, so WM_SIZE follows WM_WINDOWPOSCHANGED and no WM_MOVE is sent.
    SetWindowPos(w, nullptr, 0, 0, 50, 60, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Recorder::instance().messages_of(w, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}));
    auto seen = Recorder::instance().take();
    auto size = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.message == WM_SIZE; });
    // The client size of a frameless popup equals the 50 x 60 window size.
    EXPECT_EQ(size->lParam, MAKELPARAM(50, 60));
    // The size stays 50 x 60 and only the position changes, so only WM_MOVE is expected.
    MoveWindow(w, 7, 8, 50, 60, TRUE);
    EXPECT_EQ(Recorder::instance().messages_of(w, {WM_SIZE, WM_MOVE}), (std::vector<UINT>{WM_MOVE}));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 7);
    // The bottom is 8 + 60.
    EXPECT_EQ(r.bottom, 68);
}

TEST_F(WindowTest, ShowAndEnable)
{
    HWND w = top(WS_POPUP);
    HWND c = child(w, 1, {0, 0, 10, 10}, WS_VISIBLE);
    // The child has WS_VISIBLE set, but a window counts as visible only when its ancestors are
    // too.
    EXPECT_FALSE(IsWindowVisible(c)) << "a child of a hidden window is hidden";
    Recorder::instance().clear();
    // ShowWindow returns the earlier visibility: FALSE before showing, TRUE before hiding.
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNA));
    EXPECT_TRUE(IsWindowVisible(c));
    EXPECT_EQ(Recorder::instance().messages_of(w, {WM_SHOWWINDOW}).size(), 1u);
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(w));
    // EnableWindow returns whether the window was disabled before the call.
    EXPECT_FALSE(EnableWindow(c, FALSE));
    EXPECT_FALSE(IsWindowEnabled(c));
    EXPECT_TRUE(EnableWindow(c, TRUE)) << "was disabled";
    // Two WM_ENABLE messages, one for each change of state.
    EXPECT_EQ(Recorder::instance().messages_of(c, {WM_ENABLE}).size(), 2u);
}

TEST_F(WindowTest, FocusMovesWithKillFocusThenSetFocus)
{
    HWND parent = top(WS_POPUP | WS_VISIBLE);
    HWND a = child(parent, 1, {0, 0, 10, 10}, WS_VISIBLE);
    HWND b = child(parent, 2, {0, 0, 10, 10}, WS_VISIBLE);
    SetFocus(a);
    Recorder::instance().clear();
    // SetFocus returns the window that had focus.
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    auto seen = Recorder::instance().take();
    ASSERT_EQ(seen.size(), 2u);
    // WM_KILLFOCUS names the window gaining focus, and WM_SETFOCUS the one that lost it.
    EXPECT_EQ(seen[0], (Seen{a, WM_KILLFOCUS, reinterpret_cast<WPARAM>(b), 0}));
    EXPECT_EQ(seen[1], (Seen{b, WM_SETFOCUS, reinterpret_cast<WPARAM>(a), 0}));
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), parent) << "a destroyed child's focus goes to its parent";
}
}  // namespace

TEST(SysColors, ClassicSchemeAndOutOfRange) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 36, 106));
    EXPECT_EQ(GetSysColor(COLOR_MENUBAR), RGB(212, 208, 200));
    // Indexes outside the table, -1 and 31, give 0.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(31), 0u);
}

TEST(WindowClasses, ExtraBytesUpToAKilobyteAndADialogClassFits)
{
    struct Case {
        const char* name;
        int class_extra;
        int window_extra;
        bool registers;
    };
    // Extra bytes up to 1024 are accepted for both class and window. 1025 and a negative count
    // fail to register.
    const Case cases[] = {
        {"ExtraDialogLike", 0, DLGWINDOWEXTRA, true},
        {"ExtraKilobyte", 1024, 1024, true},
        {"ExtraTooMuch", 0, 1025, false},
        {"ExtraNegative", -1, 0, false},
    };
    for (const Case& c : cases) {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = c.name;
        wc.cbClsExtra = c.class_extra;
        wc.cbWndExtra = c.window_extra;
        EXPECT_EQ(RegisterClass(&wc) != 0, c.registers) << c.name;
    }
    HWND w = CreateWindowEx(0, "ExtraDialogLike", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // DWLP_USER lies within DLGWINDOWEXTRA bytes, so a class with that many window extra bytes can
    // hold it.
    SetWindowLongPtr(w, DWLP_USER, 1234);
    EXPECT_EQ(GetWindowLongPtr(w, DWLP_USER), 1234);
    DestroyWindow(w);
}
