// The IP address control, track bar, up-down control, progress bar, status
// bar, tooltips and tab control: their messages, and what their parent hears
// when the operator acts on them through the input layer (and only then).

#include "helm/kernel/clock.h"
#include "helm/kernel/threads.h"
#include "helm/user/winuser.h"

#include <gtest/gtest.h>

#include "helm/comctl/commctrl.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "helm/gdi/pixel_checks.h"
#include "helm/user/input.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"
#include "comctl_test_ids.h"

namespace {

namespace driver = helm::user::testing;

// What the parent heard, flattened: WM_NOTIFY with the fields of the
// blocks these controls send, WM_COMMAND and the scroll messages.
struct Heard {
    // Only WM_NOTIFY, WM_COMMAND, WM_HSCROLL and WM_VSCROLL are recorded here; every other message
    // goes to DefWindowProc.
    UINT message;
    HWND from;
    UINT code;      // notification code, WM_COMMAND code or scroll code
    int a = 0;      // iPos / iField / dwItemSpec / scroll position
    int b = 0;      // iDelta / iValue
    // Filled from idFrom for WM_NOTIFY only; for WM_COMMAND parent_proc puts the control id in a
    // and leaves this 0.
    UINT_PTR id = 0;
};

// Fixture giving each test a fresh visible top-level parent whose window procedure records what
// the controls send into s_heard, and lets a test answer notifications through s_answer. Derived
// fixtures call this SetUp first and then build their controls as children of m_parent.
class CommonControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parent class is registered once per process: the lambda runs on the first SetUp only
        // and later tests reuse its result.
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = parent_proc;
            wc.lpszClassName = "CommonControlsParent";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // The record and the answer are static, so they are reset before the new parent can hear
        // anything.
        s_heard.clear();
        s_answer = nullptr;
        m_parent = CreateWindowEx(0, "CommonControlsParent", "parent", WS_OVERLAPPED | WS_VISIBLE, 100, 100, 500,
                                  300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
        // Lets the messages caused by creating the parent be dispatched before a test starts
        // counting.
        driver::pump_until_idle();
    }
    void TearDown() override
    {
        // Cleared before destruction so no notification sent while the windows go away reaches a
        // previous test's lambda.
        s_answer = nullptr;
        // A test may already have destroyed the parent; destroying it also destroys its child
        // controls.
        if (IsWindow(m_parent))
            DestroyWindow(m_parent);
        driver::pump_until_idle();
    }

    // Places a visible child at r's corners with `id` as its control id; a failed creation is
    // reported with the class name and null is returned.
    HWND make(const char* cls, DWORD style, int id, RECT r, const char* text = "")
    {
        HWND w = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, m_parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                                nullptr, nullptr);
        EXPECT_NE(w, nullptr) << cls;
        return w;
    }

    // Codes of the recorded messages of one kind, in the order the parent got them.
    static std::vector<UINT> codes(UINT message)
    {
        std::vector<UINT> out;
        for (const Heard& h : s_heard)
            if (h.message == message)
                out.push_back(h.code);
        return out;
    }
    // Whole records of one kind, in arrival order, for tests that need positions, fields or ids.
    static std::vector<Heard> heard(UINT message)
    {
        std::vector<Heard> out;
        for (const Heard& h : s_heard)
            if (h.message == message)
                out.push_back(h);
        return out;
    }
    static POINT on_screen(HWND w, POINT client)
    {
        ClientToScreen(w, &client);
        return client;
    }
    // Dispatches what comes for `ms` milliseconds, timers included.
    static void pump_for(DWORD ms)
    {
        // The difference is taken unsigned and read as int, so the deadline test stays right if
        // GetTickCount wraps.
        const DWORD end = GetTickCount() + ms;
        while (static_cast<int>(end - GetTickCount()) > 0) {
            driver::pump_until_idle();
            // The sleep lets timers come due between pumps instead of spinning.
            Sleep(5);
        }
        // One more pump after the deadline so what arrived during the last sleep is dispatched
        // too.
        driver::pump_until_idle();
    }
    // Dispatches until `done` holds, for 5 s at most, however slowly a
    // loaded machine runs the timers; false when it never held.
    static bool pump_until(const std::function<bool()>& done)
    {
        // For example, a tooltip shown after 300 ms makes this return true; one never shown
        // returns false after about 5000 ms.
        const DWORD end = GetTickCount() + 5000;
        while (!done()) {
            if (static_cast<int>(end - GetTickCount()) <= 0)
                return false;
            driver::pump_until_idle();
            Sleep(2);
        }
        return true;
    }
    // True once the tooltip window becomes visible within the 5 s limit of pump_until.
    static bool tip_shown(HWND tip)
    {
        return pump_until([tip] { return IsWindowVisible(tip) != FALSE; });
    }
    static std::string text_of(HWND w)
    {
        // Text longer than 255 characters comes back cut to the buffer.
        char buffer[256] = {};
        GetWindowText(w, buffer, sizeof buffer);
        return buffer;
    }

    HWND m_parent = nullptr;
    static inline std::vector<Heard> s_heard;
    // The parent's answer to a WM_NOTIFY; it may change the block.
    static inline std::function<LRESULT(NMHDR*)> s_answer;

private:
    // Flattens each message into a Heard before answering, so s_heard keeps the order in which the
    // parent got them.
    static LRESULT CALLBACK parent_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_NOTIFY: {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            Heard h{message, hdr->hwndFrom, hdr->code, 0, 0, hdr->idFrom};
            // UDN_DELTAPOS carries the position before the step and the step itself, e.g. a=4, b=1
            // for the up arrow at 4.
            if (hdr->code == UDN_DELTAPOS) {
                h.a = reinterpret_cast<NMUPDOWN*>(hdr)->iPos;
                h.b = reinterpret_cast<NMUPDOWN*>(hdr)->iDelta;
            } else if (hdr->code == IPN_FIELDCHANGED) {
                h.a = reinterpret_cast<NMIPADDRESS*>(hdr)->iField;
                h.b = reinterpret_cast<NMIPADDRESS*>(hdr)->iValue;
            } else if (hdr->code == NM_CLICK && hdr->hwndFrom && GetParent(hdr->hwndFrom) == window) {
                char cls[64] = {};
                GetClassName(hdr->hwndFrom, cls, sizeof cls);
                if (std::string(cls) == STATUSCLASSNAME)
                    h.a = static_cast<int>(reinterpret_cast<NMMOUSE*>(hdr)->dwItemSpec);
            }
            s_heard.push_back(h);
            // With no answer set every notification gets 0, which lets UDN_DELTAPOS and
            // TCN_SELCHANGING go ahead; the tests return nonzero to refuse.
            return s_answer ? s_answer(hdr) : 0;
        }
        case WM_COMMAND:
            // The notification code goes into code and the control id into a, since WM_COMMAND
            // carries both in wParam.
            s_heard.push_back({message, reinterpret_cast<HWND>(lParam), HIWORD(wParam), LOWORD(wParam)});
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // The position sits in the high word and is sign-extended through short, so a negative
            // track bar position would read back negative.
            s_heard.push_back({message, reinterpret_cast<HWND>(lParam), LOWORD(wParam),
                               static_cast<short>(HIWORD(wParam))});
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
        }
    }
};

// Both InitCommonControls forms are accepted, each bar class creates a window whose class name
// reads back unchanged, and a tooltip starts hidden.
TEST_F(CommonControlsTest, ClassesAreThereUnderWindowsNames)
{
    InitCommonControls();
    INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS |
                                               ICC_PROGRESS_CLASS | ICC_INTERNET_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&init));
    // A dwSize of 4 does not match the block's size, so this call must fail, as must a null block.
    init.dwSize = 4;
    EXPECT_FALSE(InitCommonControlsEx(&init));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));

    for (const char* cls : {"SysIPAddress32", "msctls_trackbar32", "msctls_updown32", "msctls_progress32",
                            "msctls_statusbar32", "SysTabControl32"}) {
        HWND w = make(cls, 0, 1, {0, 0, 100, 20});
        char name[64] = {};
        GetClassName(w, name, sizeof name);
        EXPECT_STREQ(name, cls);
        DestroyWindow(w);
    }
    // Made without WS_VISIBLE, the tooltip must stay hidden while it has no tools.
    HWND tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, m_parent, nullptr,
                              nullptr, nullptr);
    EXPECT_NE(tip, nullptr);
    EXPECT_FALSE(IsWindowVisible(tip));
    DestroyWindow(tip);
}

// Null blocks, out-of-range indexes and counts are refused, not followed.
TEST_F(CommonControlsTest, BadParametersAreRefused)
{
    // The status bar is made hidden; its refusals do not depend on being shown.
    HWND status = CreateStatusWindow(WS_CHILD, "", m_parent, 90);
    HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, m_parent, nullptr, nullptr, nullptr);
    HWND tabs = make(WC_TABCONTROL, 0, 91, {0, 0, 200, 100});
    HWND spin = make(UPDOWN_CLASS, 0, 92, {0, 0, 16, 20});
    HWND ip = make(WC_IPADDRESS, 0, 93, {0, 0, 100, 20});
    HWND track = make(TRACKBAR_CLASS, 0, 94, {0, 0, 100, 20});
    // Zeroed edges; the case with 300 of them asks for more parts than the bar is expected to
    // accept.
    const int many[300] = {};
    struct Case {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
    };
    // Each case pairs a malformed request (null block, zero or too many parts, index past the end,
    // unknown window) with the value the control answers when it refuses it.
    const Case cases[] = {
        {status, SB_SETPARTS, 3, 0, FALSE},
        {status, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(many), FALSE},
        {status, SB_SETPARTS, 300, reinterpret_cast<LPARAM>(many), FALSE},
        {status, SB_GETRECT, 0, 0, FALSE},
        {status, SB_GETTEXTLENGTH, 7, 0, 0},
        {status, SB_GETBORDERS, 0, 0, FALSE},
        {tip, TTM_ADDTOOL, 0, 0, FALSE},
        {tip, TTM_GETTOOLINFO, 0, 0, FALSE},
        {tip, TTM_HITTEST, 0, 0, FALSE},
        {tip, TTM_ENUMTOOLS, 0, 0, FALSE},
        {tip, TTM_DELTOOL, 0, 0, 0},
        {tip, TTM_RELAYEVENT, 0, 0, 0},
        {tabs, TCM_INSERTITEM, 0, 0, -1},
        {tabs, TCM_GETITEM, 0, 0, FALSE},
        {tabs, TCM_GETITEMRECT, 0, 0, FALSE},
        {tabs, TCM_DELETEITEM, 5, 0, FALSE},
        {tabs, TCM_HITTEST, 0, 0, -1},
        {spin, UDM_SETACCEL, 2, 0, FALSE},
        {spin, UDM_SETBUDDY, 0x1234, 0, 0},  // no such window: no buddy
        {spin, UDM_SETBASE, 8, 0, 0},
        {ip, IPM_GETADDRESS, 0, 0, 0},
        {ip, IPM_SETRANGE, 9, MAKEIPRANGE(0, 1), FALSE},
        {track, TBM_GETTHUMBRECT, 0, 0, 0},
        {track, TBM_GETTIC, 99, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(c.window, c.message, c.wParam, c.lParam), c.answer) << "message " << c.message;
    // The unknown window given to UDM_SETBUDDY left the control with no buddy at all.
    EXPECT_EQ(SendMessage(spin, UDM_GETBUDDY, 0, 0), 0);
    // The tooltip is destroyed here; the child controls go with the parent in TearDown.
    DestroyWindow(tip);
}

// ---------------------------------------------------------------------------
// Progress bar

TEST_F(CommonControlsTest, ProgressBarHoldsItsPositionInTheRange)
{
    // A progress bar with default range 0..100 at position 0; each step below is checked against
    // its reply and the position after it.
    HWND p = make(PROGRESS_CLASS, 0, 10, {10, 10, 210, 30});
    struct Step {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;  // what the message returns
        int pos;         // the position after it
    };
    // Setters reply with the previous value: PBM_SETRANGE32 returns the old range as MAKELONG(0,
    // 100), PBM_DELTAPOS(-300) returns 100 and clamps 100-300 to 0, and the third PBM_STEPIT takes
    // 800+400=1200 past 1000, wrapping to 200. PBM_SETRANGE to 300..400 drags position 200 up to
    // 300.
    const Step steps[] = {
        {PBM_GETPOS, 0, 0, 0, 0},
        {PBM_GETSTEP, 0, 0, 10, 0},                     // Windows' default step
        {PBM_SETPOS, 150, 0, 0, 100},                    // held to the default 0..100
        {PBM_SETRANGE32, 0, 1000, MAKELONG(0, 100), 100},
        {PBM_GETRANGE, TRUE, 0, 0, 100},                 // the low bound
        {PBM_GETRANGE, FALSE, 0, 1000, 100},             // the high bound
        {PBM_DELTAPOS, static_cast<WPARAM>(-300), 0, 100, 0},
        {PBM_SETSTEP, 400, 0, 10, 0},
        {PBM_STEPIT, 0, 0, 0, 400},
        {PBM_STEPIT, 0, 0, 400, 800},
        {PBM_STEPIT, 0, 0, 800, 200},                    // past the end: starts again
        {PBM_SETRANGE, 0, MAKELPARAM(0, 60000), MAKELONG(0, 1000), 200},  // 16-bit bounds are unsigned
        {PBM_GETRANGE, FALSE, 0, 60000, 200},
        {PBM_SETRANGE, 0, MAKELPARAM(300, 400), MAKELONG(0, 60000), 300},  // the position follows the range
        {PBM_SETPOS, 50, 0, 300, 300},
    };
    for (const Step& s : steps) {
        // Printing message - WM_USER shows the PBM_ offset, which is easier to match than the full
        // number.
        EXPECT_EQ(SendMessage(p, s.message, s.wParam, s.lParam), s.answer) << "message " << s.message - WM_USER;
        EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), s.pos) << "message " << s.message - WM_USER;
    }
    // Given a block, PBM_GETRANGE fills both bounds there as well as returning the one asked for.
    PBRANGE range{};
    SendMessage(p, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 300);
    EXPECT_EQ(range.iHigh, 400);
    // None of the program's messages reached the parent.
    EXPECT_TRUE(s_heard.empty());
}

// ---------------------------------------------------------------------------
// Track bar

TEST_F(CommonControlsTest, TrackBarRangePositionSelectionAndTicks)
{
    // Defaults of a track bar with auto ticks and a selection range, before anything is set.
    HWND t = make(TRACKBAR_CLASS, TBS_AUTOTICKS | TBS_ENABLESELRANGE, 20, {10, 10, 210, 40});
    EXPECT_EQ(SendMessage(t, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessage(t, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(SendMessage(t, TBM_GETPAGESIZE, 0, 0), 20);  // a fifth of the range
    EXPECT_EQ(SendMessage(t, TBM_GETLINESIZE, 0, 0), 1);

    // -50 packed into the low word of MAKELPARAM reads back as -50, so the bounds are taken as
    // signed.
    SendMessage(t, TBM_SETRANGE, TRUE, MAKELPARAM(-50, 50));
    EXPECT_EQ(SendMessage(t, TBM_GETRANGEMIN, 0, 0), -50);
    // 80 lies past the maximum 50 and is clamped to it.
    SendMessage(t, TBM_SETPOS, TRUE, 80);
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 50);
    SendMessage(t, TBM_SETRANGEMAX, TRUE, 20);
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 20);  // held to the new maximum
    // The page size follows the range until set: range -50..20 spans 70, a fifth of which is 14,
    // returned as the old size.
    EXPECT_EQ(SendMessage(t, TBM_SETPAGESIZE, 0, 7), 14);
    EXPECT_EQ(SendMessage(t, TBM_GETPAGESIZE, 0, 0), 7);

    SendMessage(t, TBM_SETSEL, FALSE, MAKELPARAM(-10, 10));
    EXPECT_EQ(SendMessage(t, TBM_GETSELSTART, 0, 0), -10);
    EXPECT_EQ(SendMessage(t, TBM_GETSELEND, 0, 0), 10);
    SendMessage(t, TBM_SETSELEND, FALSE, 15);
    EXPECT_EQ(SendMessage(t, TBM_GETSELEND, 0, 0), 15);

    // Ticks: the ends always, and one every TBM_SETTICFREQ between.
    SendMessage(t, TBM_SETTICFREQ, 10, 0);
    // With range -50..20 and frequency 10 the ticks between the ends are -40, -30, -20, -10, 0 and
    // 10: six, plus the two ends.
    EXPECT_EQ(SendMessage(t, TBM_GETNUMTICS, 0, 0), 2 + 6);
    EXPECT_FALSE(SendMessage(t, TBM_SETTIC, 0, -50));  // an end is no tick of the program's
    EXPECT_TRUE(SendMessage(t, TBM_SETTIC, 0, 5));
    EXPECT_TRUE(SendMessage(t, TBM_SETTIC, 0, -5));
    // TBM_GETTIC indexes only the program's own ticks, ordered by value: -5 comes before 5 though
    // 5 was set first, and index 2 past them gives -1.
    EXPECT_EQ(SendMessage(t, TBM_GETTIC, 0, 0), -5);
    EXPECT_EQ(SendMessage(t, TBM_GETTIC, 1, 0), 5);
    EXPECT_EQ(SendMessage(t, TBM_GETTIC, 2, 0), -1);

    // The thumb stays on the channel at both ends.
    RECT channel{};
    RECT thumb{};
    SendMessage(t, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // -50 and 20 are the two ends of the range at this point.
    for (int pos : {-50, 20}) {
        SendMessage(t, TBM_SETPOS, TRUE, pos);
        SendMessage(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        EXPECT_GE(thumb.left, channel.left);
        EXPECT_LE(thumb.right, channel.right);
    }
    // After the loop the thumb is at the maximum, where its right edge meets the channel's right
    // edge exactly.
    EXPECT_EQ(thumb.right, channel.right);
    EXPECT_TRUE(s_heard.empty());  // the program's changes are silent
}

TEST_F(CommonControlsTest, TrackBarKeysMoveThenTellTheParent)
{
    // A horizontal track bar from 0..100 at 50, given the keyboard focus so the keys go to it.
    HWND t = make(TRACKBAR_CLASS, 0, 21, {10, 10, 210, 40});
    SendMessage(t, TBM_SETPOS, TRUE, 50);
    driver::focus(t);
    struct Case {
        BYTE key;
        UINT code;
        int pos;
    };
    // From 50: arrows step by the line size 1, Page Down and Page Up by the default page 20, End
    // and Home jump to the bounds; a step with nothing left to move still sends its code.
    const Case cases[] = {
        {VK_RIGHT, TB_LINEDOWN, 51}, {VK_LEFT, TB_LINEUP, 50},   {VK_NEXT, TB_PAGEDOWN, 70},
        {VK_PRIOR, TB_PAGEUP, 50},   {VK_END, TB_BOTTOM, 100},   {VK_RIGHT, TB_LINEDOWN, 100},  // at the end
        {VK_HOME, TB_TOP, 0},        {VK_UP, TB_LINEUP, 0},
    };
    for (const Case& c : cases) {
        s_heard.clear();
        driver::press(c.key);
        EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), c.pos) << int(c.key);
        // Each key sends its own scroll code followed by TB_ENDTRACK, and never more.
        EXPECT_EQ(codes(WM_HSCROLL), (std::vector<UINT>{c.code, TB_ENDTRACK})) << int(c.key);
    }
}

TEST_F(CommonControlsTest, TrackBarMouseDragsTheThumbAndPagesOnTheChannel)
{
    // A vertical track bar, so the parent hears WM_VSCROLL and the channel runs down the control.
    HWND t = make(TRACKBAR_CLASS, TBS_VERT, 22, {10, 10, 40, 210});
    SendMessage(t, TBM_SETPOS, TRUE, 0);
    RECT thumb{};
    SendMessage(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));

    // A click below the thumb pages down once (the repeat waits).
    driver::click_at(on_screen(t, {thumb.left + 5, thumb.bottom + 60}));
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 20);
    EXPECT_EQ(codes(WM_VSCROLL), (std::vector<UINT>{TB_PAGEDOWN, TB_ENDTRACK}));
    // The click also takes the focus and gives up the capture when the button comes up.
    EXPECT_EQ(GetFocus(), t);
    EXPECT_EQ(GetCapture(), nullptr);

    // Dragging the thumb to the far end: tracks, then the final position.
    s_heard.clear();
    SendMessage(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    namespace input = helm::user::input;
    // Grabbed 3 pixels into the thumb, so the press starts a drag rather than a page.
    const POINT grab{thumb.left + 5, thumb.top + 3};
    input::mouse_button(on_screen(t, grab), input::Button::left, true);
    driver::pump_until_idle();
    input::mouse_move(on_screen(t, {grab.x, grab.y + 40}));
    driver::pump_until_idle();
    input::mouse_move(on_screen(t, {grab.x + 80, grab.y + 400}));  // far outside: the capture holds it
    driver::pump_until_idle();
    input::mouse_button(on_screen(t, {grab.x + 80, grab.y + 400}), input::Button::left, false);
    driver::pump_until_idle();
    const auto scrolls = heard(WM_VSCROLL);
    // Each move sends one TB_THUMBTRACK and the release sends TB_THUMBPOSITION and TB_ENDTRACK:
    // four messages for two moves.
    ASSERT_EQ(scrolls.size(), 4u);
    EXPECT_EQ(scrolls[0].code, UINT(TB_THUMBTRACK));
    // The first move of 40 pixels lands strictly between the paged position 20 and the maximum.
    EXPECT_GT(scrolls[0].a, 20);
    EXPECT_LT(scrolls[0].a, 100);
    EXPECT_EQ(scrolls[1].code, UINT(TB_THUMBTRACK));
    EXPECT_EQ(scrolls[1].a, 100);
    EXPECT_EQ(scrolls[2].code, UINT(TB_THUMBPOSITION));
    EXPECT_EQ(scrolls[2].a, 100);
    EXPECT_EQ(scrolls[3].code, UINT(TB_ENDTRACK));
    // The only WM_NOTIFY during the drag is the one sent when the capture is released.
    EXPECT_EQ(codes(WM_NOTIFY), std::vector<UINT>{NM_RELEASEDCAPTURE});
    EXPECT_EQ(GetCapture(), nullptr);
}

// ---------------------------------------------------------------------------
// Up-down control

class UpDownTest : public CommonControlsTest {
protected:
    // The edit is made before the up-down so that UDS_AUTOBUDDY picks it as the buddy; the spin's
    // own rectangle is then replaced by UDS_ALIGNRIGHT.
    void SetUp() override
    {
        CommonControlsTest::SetUp();
        m_edit = make("Edit", WS_BORDER, 30, {10, 10, 110, 31});
        m_spin = make(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_AUTOBUDDY, 31,
                      {0, 0, 16, 10});
        driver::pump_until_idle();
    }
    // Clicks at the horizontal middle, 2 pixels from the top for up and 3 from the bottom for
    // down; any positive direction counts as up.
    void click_arrow(int direction)
    {
        RECT r{};
        GetClientRect(m_spin, &r);
        driver::click_at(on_screen(m_spin, {r.right / 2, direction > 0 ? 2 : r.bottom - 3}));
    }
    HWND m_edit = nullptr;
    HWND m_spin = nullptr;
};

TEST_F(UpDownTest, TakesItsBuddyAndItsPlace)
{
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(m_spin, UDM_GETBUDDY, 0, 0)), m_edit);
    RECT edit{};
    RECT spin{};
    GetWindowRect(m_edit, &edit);
    GetWindowRect(m_spin, &spin);
    // The edit was 100 wide; the arrows' 16 came off it and the spin sits at its right edge at the
    // same height.
    EXPECT_EQ(edit.right - edit.left, 100 - 16);  // the buddy gave up the arrows' width
    EXPECT_EQ(spin.left, edit.right);
    EXPECT_EQ(spin.top, edit.top);
    EXPECT_EQ(spin.bottom, edit.bottom);
    // UDS_SETBUDDYINT wrote the starting position 0 into the buddy.
    EXPECT_EQ(text_of(m_edit), "0");

    // Windows' default range runs from 100 down to 0.
    EXPECT_EQ(SendMessage(m_spin, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
    int low = 0;
    int high = 0;
    SendMessage(m_spin, UDM_SETRANGE32, 0, 20000);
    SendMessage(m_spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 20000);

    struct Case {
        int pos;
        const char* text;
    };
    // In base 10 the buddy gets thousands separators; 30000 is clamped to the upper bound 20000
    // and -4 to 0.
    for (const Case& c : {Case{12345, "12,345"}, Case{999, "999"}, Case{30000, "20,000"}, Case{-4, "0"}}) {
        SendMessage(m_spin, UDM_SETPOS32, 0, c.pos);
        EXPECT_EQ(text_of(m_edit), c.text) << c.pos;
    }
    // UDM_SETBASE returns the base it replaces; in base 16 the buddy shows 255 as 0xFF.
    EXPECT_EQ(SendMessage(m_spin, UDM_SETBASE, 16, 0), 10);
    SendMessage(m_spin, UDM_SETPOS32, 0, 255);
    EXPECT_EQ(text_of(m_edit), "0xFF");
    SendMessage(m_spin, UDM_SETBASE, 10, 0);

    // The position is read back from the buddy; text that is no number in
    // the range is an error and leaves the position.
    SetWindowText(m_edit, "1,234");
    BOOL error = TRUE;
    // Separators in the buddy's text are accepted when it is read back as a number, and the error
    // flag is cleared.
    EXPECT_EQ(SendMessage(m_spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 1234);
    EXPECT_FALSE(error);
    // Letters, trailing junk, empty text and a value above the bound 20000 each set the error flag
    // and return the last good position 1234; UDM_GETPOS reports the same error in its high word.
    for (const char* bad : {"abc", "12x", "", "30000"}) {
        SetWindowText(m_edit, bad);
        EXPECT_EQ(SendMessage(m_spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 1234) << bad;
        EXPECT_TRUE(error) << bad;
        EXPECT_NE(HIWORD(SendMessage(m_spin, UDM_GETPOS, 0, 0)), 0) << bad;
    }
    EXPECT_TRUE(codes(WM_NOTIFY).empty());  // the program's changes are silent
}

TEST_F(UpDownTest, ArrowsAskTheParentAlsoAtABound)
{
    // Range 0..5 at 4, so one up click reaches the upper bound.
    SendMessage(m_spin, UDM_SETRANGE32, 0, 5);
    SendMessage(m_spin, UDM_SETPOS32, 0, 4);
    click_arrow(+1);
    EXPECT_EQ(text_of(m_edit), "5");
    auto asked = heard(WM_NOTIFY);
    ASSERT_EQ(asked.size(), 1u);
    // The parent is asked once with the old position 4 and delta +1, from the spin's id 31.
    EXPECT_EQ(asked[0].code, UINT(UDN_DELTAPOS));
    EXPECT_EQ(asked[0].id, 31u);
    EXPECT_EQ(asked[0].a, 4);
    EXPECT_EQ(asked[0].b, 1);
    // The new position 5 arrives in the scroll message's high word, followed by SB_ENDSCROLL.
    EXPECT_EQ(codes(WM_VSCROLL), (std::vector<UINT>{SB_THUMBPOSITION, SB_ENDSCROLL}));
    EXPECT_EQ(heard(WM_VSCROLL)[0].a, 5);
    EXPECT_EQ(GetFocus(), m_edit);  // the buddy takes the focus

    // At the upper bound: still asked, but nothing moves.
    s_heard.clear();
    click_arrow(+1);
    asked = heard(WM_NOTIFY);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].a, 5);
    EXPECT_EQ(asked[0].b, 1);
    // At the bound no SB_THUMBPOSITION is sent, only SB_ENDSCROLL.
    EXPECT_EQ(codes(WM_VSCROLL), std::vector<UINT>{SB_ENDSCROLL});
    EXPECT_EQ(SendMessage(m_spin, UDM_GETPOS32, 0, 0), 5);

    // A parent that refuses keeps the position.
    s_heard.clear();
    // A nonzero answer to UDN_DELTAPOS refuses the step.
    s_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == UDN_DELTAPOS; };
    click_arrow(-1);
    // The down arrow asks with delta -1.
    EXPECT_EQ(heard(WM_NOTIFY).at(0).b, -1);
    EXPECT_EQ(text_of(m_edit), "5");
    s_answer = nullptr;

    // The buddy's arrow keys step it; the operator's own number counts.
    driver::focus(m_edit);
    // All the buddy's text is selected so the typed 2 replaces the 5; Down then steps from the
    // typed value, asking with 2 and leaving 1.
    SendMessage(m_edit, EM_SETSEL, 0, -1);
    driver::type("2");
    s_heard.clear();
    driver::press(VK_DOWN);
    EXPECT_EQ(text_of(m_edit), "1");
    EXPECT_EQ(heard(WM_NOTIFY).at(0).a, 2);
}

TEST_F(UpDownTest, WrapsAndRunsBackwardRanges)
{
    // UDS_WRAP is added after creation and takes effect on the next click.
    SetWindowLong(m_spin, GWL_STYLE, GetWindowLong(m_spin, GWL_STYLE) | UDS_WRAP);
    SendMessage(m_spin, UDM_SETRANGE32, 1, 3);
    // At the upper bound 3 the up arrow wraps to 1, and the down arrow from 1 wraps back to 3.
    SendMessage(m_spin, UDM_SETPOS32, 0, 3);
    click_arrow(+1);
    EXPECT_EQ(text_of(m_edit), "1");
    click_arrow(-1);
    EXPECT_EQ(text_of(m_edit), "3");

    // The up arrow goes toward the upper bound even when it is the smaller.
    SetWindowLong(m_spin, GWL_STYLE, GetWindowLong(m_spin, GWL_STYLE) & ~UDS_WRAP);
    SendMessage(m_spin, UDM_SETRANGE, 0, MAKELPARAM(0, 10));  // upper 0, lower 10
    SendMessage(m_spin, UDM_SETPOS, 0, MAKELPARAM(5, 0));
    s_heard.clear();
    // Up from 5 moves toward the upper bound 0, so the buddy shows 4 and the parent hears delta
    // -1.
    click_arrow(+1);
    EXPECT_EQ(text_of(m_edit), "4");
    EXPECT_EQ(heard(WM_NOTIFY).at(0).b, -1);
}

// ---------------------------------------------------------------------------
// Status bar

TEST_F(CommonControlsTest, StatusBarPartsTextsAndRectangles)
{
    // The status bar places itself at the parent's bottom and fills its width; its height must
    // exceed 13.
    HWND s = CreateStatusWindow(WS_CHILD | WS_VISIBLE, "Ready", m_parent, 40);
    ASSERT_NE(s, nullptr);
    RECT parent{};
    RECT bar{};
    GetClientRect(m_parent, &parent);
    GetWindowRect(s, &bar);
    // The window rectangle turned into parent client coordinates for comparing with the client
    // rectangle.
    MapWindowPoints(nullptr, m_parent, reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_EQ(bar.bottom, parent.bottom);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.right, parent.right);
    EXPECT_GT(bar.bottom - bar.top, 13);

    char text[64] = {};
    // SB_GETTEXT replies with the length 5 in the low word and drawing flags 0 in the high word.
    EXPECT_EQ(SendMessage(s, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text)), MAKELONG(5, 0));
    EXPECT_STREQ(text, "Ready");

    // Right edges of the parts; -1 makes the last part run to the bar's right end.
    const int edges[] = {100, 250, -1};
    EXPECT_TRUE(SendMessage(s, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
    // Part 1 gets pop-out text; index 3 is past the three parts and is refused.
    EXPECT_TRUE(SendMessage(s, SB_SETTEXT, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("COM 1")));
    EXPECT_FALSE(SendMessage(s, SB_SETTEXT, 3, reinterpret_cast<LPARAM>("none")));
    // The drawing flags set with the text come back in the high word of SB_GETTEXTLENGTH.
    EXPECT_EQ(SendMessage(s, SB_GETTEXTLENGTH, 1, 0), MAKELONG(5, SBT_POPOUT));
    EXPECT_STREQ(text, "Ready");
    int got[4] = {};
    // Asked for 4 edges, the bar copies its 3 and returns the count, with -1 kept as given.
    EXPECT_EQ(SendMessage(s, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(got)), 3);
    EXPECT_EQ(got[1], 250);
    EXPECT_EQ(got[2], -1);

    struct Part {
        int index;
        LONG left;
        LONG right;
    };
    // Each part after the first starts 2 pixels past the previous edge: 0..100, 102..250, and 252
    // to the parent's right.
    for (const Part& p : {Part{0, 0, 100}, Part{1, 102, 250}, Part{2, 252, parent.right}}) {
        RECT r{};
        ASSERT_TRUE(SendMessage(s, SB_GETRECT, p.index, reinterpret_cast<LPARAM>(&r))) << p.index;
        EXPECT_EQ(r.left, p.left) << p.index;
        EXPECT_EQ(r.right, p.right) << p.index;
    }
    RECT r{};
    EXPECT_FALSE(SendMessage(s, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&r)));

    // Fewer parts keep the texts of those that stay.
    EXPECT_TRUE(SendMessage(s, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges)));
    EXPECT_EQ(LOWORD(SendMessage(s, SB_GETTEXTLENGTH, 1, 0)), 5);
    EXPECT_EQ(SendMessage(s, SB_GETTEXTLENGTH, 2, 0), 0);

    // The parent passes its WM_SIZE on: the bar follows the bottom edge.
    SetWindowPos(m_parent, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
    // WM_SIZE with zero arguments makes the bar refit itself to the parent's new client size.
    SendMessage(s, WM_SIZE, 0, 0);
    GetClientRect(m_parent, &parent);
    GetWindowRect(s, &bar);
    MapWindowPoints(nullptr, m_parent, reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_EQ(bar.bottom, parent.bottom);
    EXPECT_EQ(bar.right, parent.right);

    // A click on a part names it.
    driver::click_at(on_screen(s, {150, 8}));
    const auto clicks = heard(WM_NOTIFY);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].code, UINT(NM_CLICK));
    EXPECT_EQ(clicks[0].a, 1);

    // In simple mode the bar shows one text of its own under SB_SIMPLEID, kept apart from the
    // parts.
    SendMessage(s, SB_SIMPLE, TRUE, 0);
    EXPECT_TRUE(SendMessage(s, SB_ISSIMPLE, 0, 0));
    SendMessage(s, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>("Loading"));
    EXPECT_EQ(LOWORD(SendMessage(s, SB_GETTEXTLENGTH, SB_SIMPLEID, 0)), 7);
    EXPECT_EQ(LOWORD(SendMessage(s, SB_GETTEXTLENGTH, 0, 0)), 5);  // the parts keep theirs
}

// ---------------------------------------------------------------------------
// Tooltips

class TooltipTest : public CommonControlsTest {
protected:
    // Two buttons and a topmost tooltip; TTDT_AUTOMATIC at 100 sets the initial delay to 100, the
    // pop-up delay to 1000 and the reshow delay to 20.
    void SetUp() override
    {
        CommonControlsTest::SetUp();
        m_button = make("Button", BS_PUSHBUTTON, 50, {20, 20, 120, 45}, "Connect");
        m_other = make("Button", BS_PUSHBUTTON, 51, {20, 100, 120, 125}, "Other");
        m_tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               m_parent, nullptr, nullptr, nullptr);
        ASSERT_NE(m_tip, nullptr);
        SendMessage(m_tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 100);
    }
    // The parent owns the tool and the button's handle is its id; TTF_IDISHWND makes that handle
    // the tool window, and TTF_SUBCLASS lets the tip watch its mouse messages without relaying.
    TOOLINFO tool_for(HWND w, const char* text, UINT flags = TTF_IDISHWND | TTF_SUBCLASS)
    {
        TOOLINFO ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = flags;
        ti.hwnd = m_parent;
        ti.uId = reinterpret_cast<UINT_PTR>(w);
        ti.lpszText = const_cast<LPSTR>(text);
        return ti;
    }
    // Moves the real cursor through the input layer to a point in w's client area.
    void hover(HWND w, POINT client = {10, 10}) { helm::user::input::mouse_move(on_screen(w, client)); }
    HWND m_button = nullptr;
    HWND m_other = nullptr;
    HWND m_tip = nullptr;
};

TEST_F(TooltipTest, ShowsAfterTheDelayAndGoesWhenTheMouseLeaves)
{
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 100);
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 1000);
    EXPECT_EQ(SendMessage(m_tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 20);
    TOOLINFO ti = tool_for(m_button, "Connect to the sensor");
    ASSERT_TRUE(SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_FALSE(SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));  // once per id
    EXPECT_EQ(SendMessage(m_tip, TTM_GETTOOLCOUNT, 0, 0), 1);

    // The not-yet-visible check is made only when the first pump returned in under 90 ms, so a
    // slow machine cannot fail it.
    const DWORD hovered = GetTickCount();
    hover(m_button);
    driver::pump_until_idle();
    if (GetTickCount() - hovered < 90) {
        EXPECT_FALSE(IsWindowVisible(m_tip));  // not before the delay
    }
    ASSERT_TRUE(tip_shown(m_tip));
    EXPECT_GE(GetTickCount() - hovered, 95u);
    EXPECT_EQ(text_of(m_tip), "Connect to the sensor");
    // Showing sends TTN_SHOW and nothing else to the parent.
    EXPECT_EQ(codes(WM_NOTIFY), std::vector<UINT>{TTN_SHOW});
    TOOLINFO current{};
    current.cbSize = sizeof current;
    ASSERT_TRUE(SendMessage(m_tip, TTM_GETCURRENTTOOL, 0, reinterpret_cast<LPARAM>(&current)));
    EXPECT_EQ(current.uId, reinterpret_cast<UINT_PTR>(m_button));

    // Below the mouse, clear of the tool's point, wide enough for its text.
    RECT tip{};
    GetWindowRect(m_tip, &tip);
    EXPECT_GT(tip.top, on_screen(m_button, {10, 10}).y);
    auto picture = helm::user::snapshot_window(m_tip);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "commctrl_tooltip");
    const RECT all = helm::gdi::testing::whole(*picture);
    // Ink is measured inside a 1-pixel inset against the tip's background colour, so the frame is
    // not counted as text.
    const RECT ink = helm::gdi::testing::ink_bounds(*picture, {1, 1, all.right - 1, all.bottom - 1},
                                                    GetSysColor(COLOR_INFOBK));
    EXPECT_GT(ink.right - ink.left, 60);
    EXPECT_LT(ink.right, all.right - 1);  // the text fits inside the frame

    // On to the next tool: this tip goes, the next comes sooner.
    TOOLINFO next = tool_for(m_other, "Other tip");
    ASSERT_TRUE(SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&next)));
    hover(m_other);
    driver::pump_until_idle();
    // The move to another tool sends TTN_POP as the shown tip is hidden.
    EXPECT_FALSE(IsWindowVisible(m_tip));
    EXPECT_EQ(codes(WM_NOTIFY), (std::vector<UINT>{TTN_SHOW, TTN_POP}));
    ASSERT_TRUE(tip_shown(m_tip));
    EXPECT_EQ(text_of(m_tip), "Other tip");

    // Up for the pop-up delay at most.
    EXPECT_TRUE(pump_until([this] { return !IsWindowVisible(m_tip); }));

    // A press hides it, and it stays hidden while the mouse stays.
    hover(m_button);
    ASSERT_TRUE(tip_shown(m_tip));
    // The press is sent while the tip is up, and the release is sent separately afterwards.
    helm::user::input::mouse_button(on_screen(m_button, {10, 10}), helm::user::input::Button::left, true);
    driver::pump_until_idle();
    EXPECT_FALSE(IsWindowVisible(m_tip));
    helm::user::input::mouse_button(on_screen(m_button, {10, 10}), helm::user::input::Button::left, false);
    // A move of 2 pixels within the same tool, then 150 ms, does not bring the tip back.
    hover(m_button, {12, 10});
    pump_for(150);
    EXPECT_FALSE(IsWindowVisible(m_tip));
}

TEST_F(TooltipTest, RelayedMessagesTextsAndDeactivation)
{
    // A rectangle of the parent, told through TTM_RELAYEVENT, with its text
    // from a string resource of the program.
    TOOLINFO ti = tool_for(nullptr, MAKEINTRESOURCE(IDS_TIP_TEXT), 0);
    ti.uId = 7;
    ti.rect = {200, 20, 300, 60};
    ASSERT_TRUE(SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    MSG msg{};
    msg.hwnd = m_parent;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(250, 40);
    // Relayed to the tip, the move at (250, 40) of the parent's client falls inside the rectangle
    // 200..300 by 20..60.
    SendMessage(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    ASSERT_TRUE(tip_shown(m_tip));
    EXPECT_EQ(text_of(m_tip), "Navigation");

    TTHITTESTINFO hit{};
    hit.hwnd = m_parent;
    hit.pt = {210, 30};
    hit.ti.cbSize = sizeof hit.ti;
    // (210, 30) lies in the tool's rectangle and returns its id 7; (310, 30) lies right of it.
    EXPECT_TRUE(SendMessage(m_tip, TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    EXPECT_EQ(hit.ti.uId, 7u);
    hit.pt = {310, 30};
    EXPECT_FALSE(SendMessage(m_tip, TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));

    // New text for the tool, read back through the caller's buffer.
    TOOLINFO update = ti;
    update.lpszText = const_cast<LPSTR>("Start/Stop record");
    SendMessage(m_tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&update));
    EXPECT_EQ(text_of(m_tip), "Start/Stop record");
    // 8 bytes hold 7 characters and the terminator, so "Start/Stop record" reads back as
    // "Start/S".
    char buffer[8] = {};
    TOOLINFO read = ti;
    read.lpszText = buffer;
    SendMessage(m_tip, TTM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(&read));
    EXPECT_STREQ(buffer, "Start/S");  // cut to the buffer

    // The mouse off the rectangle takes the tip away.
    msg.lParam = MAKELPARAM(310, 40);
    SendMessage(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    EXPECT_FALSE(IsWindowVisible(m_tip));
    msg.lParam = MAKELPARAM(250, 40);
    SendMessage(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    ASSERT_TRUE(tip_shown(m_tip));

    // Deactivation hides the tip at once, and relayed moves no longer show it even after 150 ms.
    SendMessage(m_tip, TTM_ACTIVATE, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(m_tip));
    msg.lParam = MAKELPARAM(260, 40);
    SendMessage(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    pump_for(150);
    EXPECT_FALSE(IsWindowVisible(m_tip));

    // A tool whose text is asked for when shown; a wrong block size is refused.
    SendMessage(m_tip, TTM_ACTIVATE, TRUE, 0);
    TOOLINFO asked = tool_for(m_other, LPSTR_TEXTCALLBACK);
    // 12 bytes is too small for a TOOLINFO and is refused; the first-version size is accepted.
    asked.cbSize = 12;
    EXPECT_FALSE(SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&asked)));
    asked.cbSize = TTTOOLINFO_V1_SIZE;
    ASSERT_TRUE(SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&asked)));
    // The text is supplied when the tip is about to show; "Asked 1" shows idFrom was nonzero.
    s_answer = [](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TTN_GETDISPINFO)
            std::snprintf(reinterpret_cast<NMTTDISPINFO*>(hdr)->szText, 80, "Asked %u",
                          static_cast<unsigned>(hdr->idFrom != 0));
        return 0;
    };
    hover(m_other);
    ASSERT_TRUE(tip_shown(m_tip));
    EXPECT_EQ(text_of(m_tip), "Asked 1");

    // A tool taken away while shown takes its tip with it.
    SendMessage(m_tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&asked));
    EXPECT_FALSE(IsWindowVisible(m_tip));
    EXPECT_EQ(SendMessage(m_tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

// ---------------------------------------------------------------------------
// Tab control

class TabTest : public CommonControlsTest {
protected:
    // Three tabs, each appended at the current count, with lParam holding the name's length: 7, 5
    // and 4.
    void SetUp() override
    {
        CommonControlsTest::SetUp();
        m_tabs = make(WC_TABCONTROL, WS_TABSTOP, 60, {10, 10, 410, 210});
        for (const char* name : {"General", "Ports", "Logs"}) {
            TCITEM item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = const_cast<LPSTR>(name);
            item.lParam = static_cast<LPARAM>(std::string(name).size());
            SendMessage(m_tabs, TCM_INSERTITEM, TabCtrl_GetItemCount(m_tabs), reinterpret_cast<LPARAM>(&item));
        }
    }
    // Clicks the middle of the tab's rectangle; a failed TCM_GETITEMRECT stops the test.
    void click_tab(int index)
    {
        RECT r{};
        ASSERT_TRUE(SendMessage(m_tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)));
        driver::click_at(on_screen(m_tabs, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    }
    // Reads a tab's text through a 32-byte buffer.
    std::string text_at(int index)
    {
        char buffer[32] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        SendMessage(m_tabs, TCM_GETITEM, index, reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    HWND m_tabs = nullptr;
};

TEST_F(TabTest, ItemsSelectionAndTheDisplayArea)
{
    EXPECT_EQ(TabCtrl_GetItemCount(m_tabs), 3);
    EXPECT_EQ(TabCtrl_GetCurSel(m_tabs), 0);  // the first tab came selected
    EXPECT_EQ(text_at(1), "Ports");
    TCITEM item{};
    item.mask = TCIF_PARAM;
    ASSERT_TRUE(SendMessage(m_tabs, TCM_GETITEM, 2, reinterpret_cast<LPARAM>(&item)));
    // The lParam stored for "Logs" is its length 4.
    EXPECT_EQ(item.lParam, 4);
    EXPECT_FALSE(SendMessage(m_tabs, TCM_GETITEM, 3, reinterpret_cast<LPARAM>(&item)));

    // TabCtrl_SetCurSel replies with the previous selection; index 5 does not exist, gets -1 and
    // leaves the selection at 2.
    EXPECT_EQ(TabCtrl_SetCurSel(m_tabs, 2), 0);
    EXPECT_EQ(TabCtrl_SetCurSel(m_tabs, 5), -1);
    EXPECT_EQ(TabCtrl_GetCurSel(m_tabs), 2);
    EXPECT_TRUE(s_heard.empty());  // silent

    // Inserting before the selected tab moves the selection with it;
    // deleting it leaves nothing selected.
    TCITEM first{};
    first.mask = TCIF_TEXT;
    first.pszText = const_cast<LPSTR>("Mobile 1");
    // Inserting at 0 returns the new index 0 and shifts the selected "Logs" from 2 to 3.
    EXPECT_EQ(SendMessage(m_tabs, TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&first)), 0);
    EXPECT_EQ(TabCtrl_GetCurSel(m_tabs), 3);
    EXPECT_EQ(text_at(3), "Logs");
    EXPECT_TRUE(SendMessage(m_tabs, TCM_DELETEITEM, 3, 0));
    EXPECT_EQ(TabCtrl_GetCurSel(m_tabs), -1);
    // After the delete there are 3 tabs, so index 99 appends at 3.
    EXPECT_EQ(SendMessage(m_tabs, TCM_INSERTITEM, 99, reinterpret_cast<LPARAM>(&first)), 3);  // at the end

    // Tabs side by side in one row; the hit test finds each.
    RECT a{};
    RECT b{};
    SendMessage(m_tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&a));
    SendMessage(m_tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a.right, b.left);
    EXPECT_EQ(a.top, b.top);
    // The middle of tab 1 hits its label; (200, 150) lies below the row of tabs and hits nothing.
    TCHITTESTINFO hit{{(b.left + b.right) / 2, (b.top + b.bottom) / 2}, 0};
    EXPECT_EQ(SendMessage(m_tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, UINT(TCHT_ONITEMLABEL));
    hit.pt = {200, 150};
    EXPECT_EQ(SendMessage(m_tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, UINT(TCHT_NOWHERE));

    // The display area lies below the tabs, inside the control; going back
    // gives the control's rectangle again.
    RECT client{};
    GetClientRect(m_tabs, &client);
    RECT display = client;
    // FALSE turns a window rectangle into the display area; TRUE turns it back, here giving the
    // client rectangle exactly.
    TabCtrl_AdjustRect(m_tabs, FALSE, &display);
    EXPECT_GT(display.top, a.bottom);
    EXPECT_GT(display.left, client.left);
    EXPECT_LT(display.right, client.right);
    EXPECT_LT(display.bottom, client.bottom);
    TabCtrl_AdjustRect(m_tabs, TRUE, &display);
    EXPECT_EQ(display.left, client.left);
    EXPECT_EQ(display.top, client.top);
    EXPECT_EQ(display.right, client.right);
    EXPECT_EQ(display.bottom, client.bottom);

    EXPECT_TRUE(SendMessage(m_tabs, TCM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(TabCtrl_GetItemCount(m_tabs), 0);
    EXPECT_EQ(TabCtrl_GetCurSel(m_tabs), -1);
}

TEST_F(TabTest, TheOperatorsPickIsAskedThenTold)
{
    // Clicking a tab asks with TCN_SELCHANGING, tells with TCN_SELCHANGE and then reports
    // NM_CLICK, all from id 60.
    click_tab(2);
    EXPECT_EQ(TabCtrl_GetCurSel(m_tabs), 2);
    EXPECT_EQ(codes(WM_NOTIFY), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
    EXPECT_EQ(heard(WM_NOTIFY)[0].id, 60u);

    // A click on the selected tab changes nothing.
    s_heard.clear();
    click_tab(2);
    EXPECT_EQ(codes(WM_NOTIFY), std::vector<UINT>{NM_CLICK});

    // A parent that refuses keeps the page it has.
    s_heard.clear();
    // A nonzero answer to TCN_SELCHANGING refuses the change, so TCN_SELCHANGE is never sent.
    s_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == TCN_SELCHANGING; };
    click_tab(0);
    EXPECT_EQ(TabCtrl_GetCurSel(m_tabs), 2);
    EXPECT_EQ(codes(WM_NOTIFY), (std::vector<UINT>{TCN_SELCHANGING, NM_CLICK}));
    s_answer = nullptr;

    // Keys with the focus on the tabs.
    driver::focus(m_tabs);
    struct Case {
        BYTE key;
        int selected;
        std::vector<UINT> heard;
    };
    // From tab 2: Left goes to 1, Home to 0, Left at 0 only reports the key, End goes to 2.
    const Case cases[] = {
        {VK_LEFT, 1, {TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}},
        {VK_HOME, 0, {TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}},
        {VK_LEFT, 0, {TCN_KEYDOWN}},  // at the first tab
        {VK_END, 2, {TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}},
    };
    for (const Case& c : cases) {
        s_heard.clear();
        driver::press(c.key);
        EXPECT_EQ(TabCtrl_GetCurSel(m_tabs), c.selected) << int(c.key);
        auto got = codes(WM_NOTIFY);
        // Focus notifications from driver::focus are left out of the comparison.
        std::erase_if(got, [](UINT code) { return code == NM_SETFOCUS || code == NM_KILLFOCUS; });
        EXPECT_EQ(got, c.heard) << int(c.key);
    }
}

// ---------------------------------------------------------------------------
// IP address control

class IpAddressTest : public CommonControlsTest {
protected:
    // The IP control has id 70; the edit beside it is somewhere to move the focus to.
    void SetUp() override
    {
        CommonControlsTest::SetUp();
        m_ip = make(WC_IPADDRESS, WS_TABSTOP, 70, {10, 10, 170, 31});
        m_other = make("Edit", WS_TABSTOP, 71, {10, 60, 170, 81});
    }
    // Returns the packed address; filled receives the reply of IPM_GETADDRESS, the count of
    // non-blank fields.
    DWORD address(LRESULT* filled = nullptr)
    {
        DWORD a = 0;
        const LRESULT n = SendMessage(m_ip, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&a));
        if (filled)
            *filled = n;
        return a;
    }
    // Pairs of field index and value from IPN_FIELDCHANGED, in the order they were sent.
    std::vector<std::pair<int, int>> fields_changed()
    {
        std::vector<std::pair<int, int>> out;
        for (const Heard& h : heard(WM_NOTIFY))
            if (h.code == IPN_FIELDCHANGED)
                out.emplace_back(h.a, h.b);
        return out;
    }
    HWND m_ip = nullptr;
    HWND m_other = nullptr;
};

TEST_F(IpAddressTest, ProgramSetsAndReadsSilently)
{
    EXPECT_TRUE(SendMessage(m_ip, IPM_ISBLANK, 0, 0));
    LRESULT filled = -1;
    EXPECT_EQ(address(&filled), 0u);
    EXPECT_EQ(filled, 0);

    SendMessage(m_ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 1, 20));
    // MAKEIPADDRESS puts the first field in the high byte: 192, 168, 1, 20 give 0xC0A80114.
    EXPECT_EQ(address(&filled), 0xC0A80114u);
    EXPECT_EQ(filled, 4);
    EXPECT_FALSE(SendMessage(m_ip, IPM_ISBLANK, 0, 0));
    EXPECT_EQ(text_of(m_ip), "192.168.1.20");
    EXPECT_EQ(FIRST_IPADDRESS(address()), 192u);
    EXPECT_EQ(FOURTH_IPADDRESS(address()), 20u);

    SetWindowText(m_ip, "10..7.999");
    EXPECT_EQ(address(&filled), 0x0A000700u);
    EXPECT_EQ(filled, 2);  // blank and unreadable fields are blank
    EXPECT_EQ(text_of(m_ip), "10..7.");

    SendMessage(m_ip, IPM_CLEARADDRESS, 0, 0);
    EXPECT_TRUE(SendMessage(m_ip, IPM_ISBLANK, 0, 0));
    // Field index 4 does not exist, and a range whose low exceeds its high is refused.
    EXPECT_FALSE(SendMessage(m_ip, IPM_SETRANGE, 4, MAKEIPRANGE(0, 10)));
    EXPECT_FALSE(SendMessage(m_ip, IPM_SETRANGE, 0, MAKEIPRANGE(10, 0)));
    EXPECT_TRUE(s_heard.empty());
}

TEST_F(IpAddressTest, TypingMovesThroughTheFieldsAndHoldsThemToTheirRange)
{
    // Only field 0 is limited to 1..223; the others keep 0..255.
    ASSERT_TRUE(SendMessage(m_ip, IPM_SETRANGE, 0, MAKEIPRANGE(1, 223)));
    SendMessage(m_ip, IPM_SETFOCUS, 0, 0);
    driver::pump_until_idle();
    ASSERT_EQ(GetFocus(), m_ip);
    s_heard.clear();

    // Three digits move on by themselves, the dot when the field has one.
    driver::type("192168.");
    EXPECT_EQ(text_of(m_ip), "192.168..");
    // The leading dot meets empty field 2 and does nothing; 300 stays as typed until the field is
    // left.
    driver::type(".1.300");
    EXPECT_EQ(text_of(m_ip), "192.168.1.300");
    // Each field reports once as it is left; field 3 has not been left yet.
    EXPECT_EQ(fields_changed(), (std::vector<std::pair<int, int>>{{0, 192}, {1, 168}, {2, 1}}));
    auto commands = heard(WM_COMMAND);
    EXPECT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().code, UINT(EN_CHANGE));
    // EN_CHANGE comes as WM_COMMAND, with id 70 in a.
    EXPECT_EQ(commands.front().a, 70);

    // Leaving the control holds the last field to 0..255.
    s_heard.clear();
    driver::focus(m_other);
    // Leaving clamps field 3 from 300 to 255 and reports that field alone.
    EXPECT_EQ(address(), static_cast<DWORD>(MAKEIPADDRESS(192, 168, 1, 255)));
    EXPECT_EQ(fields_changed(), (std::vector<std::pair<int, int>>{{3, 255}}));

    // The first field's own range; the parent may put its value in.
    SendMessage(m_ip, IPM_SETFOCUS, 0, 0);
    driver::pump_until_idle();
    s_heard.clear();
    // A typed 0 is below field 0's range 1..223; leaving with Right clamps it to 1 and reports 1.
    driver::type("0");
    driver::press(VK_RIGHT);
    EXPECT_EQ(FIRST_IPADDRESS(address()), 1u);
    EXPECT_EQ(fields_changed(), (std::vector<std::pair<int, int>>{{0, 1}}));
    // The parent writes 42 into iValue while answering, and the control keeps that value for the
    // field.
    s_answer = [](NMHDR* hdr) -> LRESULT {
        if (hdr->code == IPN_FIELDCHANGED)
            reinterpret_cast<NMIPADDRESS*>(hdr)->iValue = 42;
        return 0;
    };
    driver::type("9");
    driver::press(VK_LEFT);
    s_answer = nullptr;
    EXPECT_EQ(SECOND_IPADDRESS(address()), 42u);

    // Backspace empties the field, then steps back into the one before
    // and takes its last digit.
    SendMessage(m_ip, IPM_SETFOCUS, 2, 0);
    driver::pump_until_idle();
    driver::press(VK_BACK);
    driver::press(VK_BACK);
    driver::press(VK_BACK);
    driver::type("7");
    LRESULT filled = 0;
    const DWORD a = address(&filled);
    EXPECT_EQ(filled, 3);
    EXPECT_EQ(SECOND_IPADDRESS(a), 47u);  // "42" lost its last digit, then took the 7
    EXPECT_EQ(text_of(m_ip), "1.47..255");
}

// An address typed as written: a dot right after three digits moved on is
// swallowed, a dot ends only the field it is typed in.
TEST_F(IpAddressTest, AnAddressTypedWithItsDotsFillsTheFourFields)
{
    // Each before-text is set through SetWindowText; an empty one leaves the control blank.
    struct Case {
        const char* before;  // the control's text before (empty: blank)
        const char* typed;
        const char* after;
    } cases[] = {
        {"", "127.0.0.1", "127.0.0.1"},
        {"0.0.0.0", "127.0.0.1", "127.0.0.1"},
        {"192.168.1.20", "10.1.2.3", "10.1.2.3"},
        {"1.2.3.4", "255.255.255.255", "255.255.255.255"},
        {"0.0.0.0", "10.200.7.1", "10.200.7.1"},
        // The second dot ends the field after the one moved on to.
        {"0.0.0.0", "127..5", "127.0.5.0"},
    };
    for (const Case& c : cases) {
        SetWindowText(m_ip, c.before);
        // The focus goes to field 0 each time, so typing starts at the first field.
        SendMessage(m_ip, IPM_SETFOCUS, 0, 0);
        driver::pump_until_idle();
        driver::type(c.typed);
        EXPECT_EQ(text_of(m_ip), c.after) << c.before << " + " << c.typed;
    }
}

// ---------------------------------------------------------------------------
// Painted in the classic look

namespace paint_test {

using helm::gdi::testing::count_of;
using helm::gdi::testing::keep_png;

// Sets a known state on one control of each kind, snapshots the parent and counts system-colour
// pixels inside each control's rectangle.
TEST_F(CommonControlsTest, EachControlPaintsItsState)
{
    HWND progress = make(PROGRESS_CLASS, PBS_SMOOTH, 80, {10, 10, 210, 28});
    // PBM_SETPOS takes its position in wParam, so this bar is at 50 of 0..100 and the next at 30.
    SendMessage(progress, PBM_SETPOS, 50, 0);
    HWND blocks = make(PROGRESS_CLASS, 0, 81, {220, 10, 420, 28});
    SendMessage(blocks, PBM_SETPOS, 30, 0);
    HWND track = make(TRACKBAR_CLASS, TBS_AUTOTICKS | TBS_ENABLESELRANGE, 82, {10, 40, 210, 75});
    SendMessage(track, TBM_SETTICFREQ, 10, 0);
    SendMessage(track, TBM_SETSEL, TRUE, MAKELPARAM(20, 60));
    SendMessage(track, TBM_SETPOS, TRUE, 80);
    HWND edit = make("Edit", WS_BORDER, 83, {220, 40, 300, 61});
    HWND spin = make(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, 84, {0, 0, 16, 10});
    SendMessage(spin, UDM_SETRANGE32, 0, 99);
    SendMessage(spin, UDM_SETPOS32, 0, 42);
    HWND ip = make(WC_IPADDRESS, 0, 85, {310, 40, 470, 61});
    SendMessage(ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 0, 1));
    HWND tabs = make(WC_TABCONTROL, 0, 86, {10, 85, 300, 200});
    for (const char* name : {"General", "Ports", "Logs"}) {
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(name);
        SendMessage(tabs, TCM_INSERTITEM, 9, reinterpret_cast<LPARAM>(&item));
    }
    SendMessage(tabs, TCM_SETCURSEL, 1, 0);
    HWND status = CreateStatusWindow(WS_CHILD | WS_VISIBLE, "Ready", m_parent, 87);
    const int edges[] = {120, -1};
    SendMessage(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    SendMessage(status, SB_SETTEXT, 1, reinterpret_cast<LPARAM>("COM 1"));
    (void)edit;

    auto picture = helm::user::snapshot_window(m_parent);
    ASSERT_TRUE(picture);
    keep_png(*picture, "commctrl_bars");
    auto in = [&](HWND w) { return helm::user::rect_in_snapshot(m_parent, w, true); };
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF face = GetSysColor(COLOR_3DFACE);

    // Half of the smooth bar's inside is the highlight; the blocks leave gaps.
    RECT p = in(progress);
    RECT pc{};
    GetClientRect(progress, &pc);
    // For example, a 200 by 18 client gives 196 × 14 = 2744 pixels, so about 1372 lit, give or
    // take 137.
    const int bar_area = (pc.right - 4) * (pc.bottom - 4);  // inside the frame and gap
    EXPECT_NEAR(count_of(*picture, p, highlight), bar_area / 2, bar_area / 20);
    RECT b = in(blocks);
    const int blocks_lit = count_of(*picture, b, highlight);
    // At 30 % the gaps between blocks keep the lit count under 30 % of the area, but above two
    // thirds of that.
    EXPECT_GT(blocks_lit, bar_area * 3 / 10 * 2 / 3);
    EXPECT_LT(blocks_lit, bar_area * 3 / 10);

    // The track bar's selection is lit in its channel, and the thumb is raised
    // face-coloured at 80 %.
    RECT t = in(track);
    EXPECT_GT(count_of(*picture, t, highlight), 0);
    RECT thumb{};
    SendMessage(track, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    // The thumb moved into snapshot coordinates and shrunk by 2 so only its face, not its raised
    // edge, is checked.
    OffsetRect(&thumb, t.left, t.top);
    InflateRect(&thumb, -2, -2);
    EXPECT_TRUE(helm::gdi::testing::area_is(*picture, thumb, face));

    // Text lands in the IP fields, the selected tab and the status parts.
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    RECT i = in(ip);
    // More than 20 pixels differ from the window colour where the IP fields draw their digits.
    EXPECT_GT(helm::gdi::testing::ink_count(*picture, i, window), 20);
    RECT tab{};
    SendMessage(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
    RECT tb = in(tabs);
    OffsetRect(&tab, tb.left, tb.top);
    // The selected tab's rectangle minus its edges, so only label pixels count as text.
    InflateRect(&tab, -4, -3);
    EXPECT_GT(count_of(*picture, tab, GetSysColor(COLOR_BTNTEXT)), 10);
    RECT part{};
    SendMessage(status, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part));
    RECT sb = in(status);
    OffsetRect(&part, sb.left, sb.top);
    // Part 1's rectangle minus its border, holding "COM 1".
    InflateRect(&part, -2, -2);
    EXPECT_GT(count_of(*picture, part, GetSysColor(COLOR_BTNTEXT)), 10);
    // The spin's arrows are drawn in the button text colour.
    EXPECT_GT(count_of(*picture, in(spin), GetSysColor(COLOR_BTNTEXT)), 4);  // the arrows
}

TEST_F(CommonControlsTest, IpAddressHasTheSunkenEdgeOfTheEditsBesideIt)
{
    // As a dialog makes them from a template: the edit's border turned into
    // the client edge, the IP control with no border style at all.
    HWND edit = CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 120, 21, m_parent,
                               reinterpret_cast<HMENU>(88), nullptr, nullptr);
    HWND ip = make(WC_IPADDRESS, WS_TABSTOP, 89, {10, 40, 130, 61});
    ASSERT_NE(edit, nullptr);
    // The IP control gains WS_EX_CLIENTEDGE though none was asked for.
    EXPECT_TRUE(GetWindowLong(ip, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    RECT client{};
    GetClientRect(ip, &client);
    // A 120 by 21 window minus the 2-pixel client edge on each side leaves 116 by 17.
    EXPECT_EQ(client.right, 120 - 4);
    EXPECT_EQ(client.bottom, 21 - 4);

    auto picture = helm::user::snapshot_window(m_parent);
    ASSERT_TRUE(picture);
    const RECT e = helm::user::rect_in_snapshot(m_parent, edit);
    const RECT i = helm::user::rect_in_snapshot(m_parent, ip);
    // The two outer rings, pixel for pixel: shadow and dark shadow above and
    // on the left, light and face below and on the right.
    for (int ring = 0; ring < 2; ++ring) {
        for (int x = ring; x < 120 - ring; ++x) {
            EXPECT_EQ(picture->pixel(i.left + x, i.top + ring), picture->pixel(e.left + x, e.top + ring)) << x;
            EXPECT_EQ(picture->pixel(i.left + x, i.bottom - 1 - ring), picture->pixel(e.left + x, e.bottom - 1 - ring));
        }
        for (int y = ring; y < 21 - ring; ++y) {
            EXPECT_EQ(picture->pixel(i.left + ring, i.top + y), picture->pixel(e.left + ring, e.top + y)) << y;
            EXPECT_EQ(picture->pixel(i.right - 1 - ring, i.top + y), picture->pixel(e.right - 1 - ring, e.top + y));
        }
    }
    // The outer top-left corner is the shadow colour and the bottom-right corner the highlight
    // colour.
    EXPECT_EQ(picture->colour(i.left, i.top), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(picture->colour(i.right - 1, i.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
}

}  // namespace paint_test

}  // namespace
