// The caption's boxes as the style gives them (minimise, maximise, close;
// a missing one greyed beside the other; close alone for a system menu
// without them), drawn and acting on their release; a double click on the
// caption; and a minimised window with no desktop to take it: a caption of
// its own at the bottom of the work area that restores.

#include <gtest/gtest.h>

#include <vector>

#include "helm/gdi/pixel_checks.h"
#include "helm/user/input.h"
#include "helm/user/menus.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"

namespace drive = helm::user::testing;

namespace {

LRESULT CALLBACK plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

class CaptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = plain_proc;
            wc.lpszClassName = "CaptionTestWindow";
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
    }
    void TearDown() override
    {
        for (HWND w : m_windows)
            DestroyWindow(w);
        drive::pump_until_idle();
    }
    HWND make(DWORD style, DWORD ex_style = 0, RECT r = {100, 100, 500, 400})
    {
        HWND w = CreateWindowEx(ex_style, "CaptionTestWindow", "Portserver", style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(w);
        m_windows.push_back(w);
        ShowWindow(w, SW_SHOWNORMAL);
        drive::pump_until_idle();
        return w;
    }
    std::vector<HWND> m_windows;
};

// The screen points of the places the caption's boxes take, right to left:
// close, then maximise and minimise side by side, 2 pixels apart from it.
struct BoxPoints {
    POINT close, maximize, minimize;
};
BoxPoints box_points(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    const int frame = IsIconic(window) ? 3 : corner.x - r.left;  // an iconic window has a dialog frame
    const int y = r.top + frame + 9;
    const int close = r.right - frame - 10;
    return {{close, y}, {close - 18, y}, {close - 34, y}};
}

LRESULT hit(HWND window, POINT p) { return SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)); }

TEST_F(CaptionTest, TheBoxesFollowTheStyle)
{
    const struct {
        const char* what;
        DWORD style, ex_style;
        LRESULT maximize, minimize;  // what lies where those boxes would be
    } cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW, 0, HTMAXBUTTON, HTMINBUTTON},
        {"system menu only", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, HTCAPTION, HTCAPTION},
        {"minimise box only", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, HTMAXBUTTON, HTMINBUTTON},
        {"modal dialog frame", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, HTCAPTION, HTCAPTION},
        {"tool window", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_TOOLWINDOW, HTCAPTION, HTCAPTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = make(c.style, c.ex_style);
        const BoxPoints p = box_points(w);
        EXPECT_EQ(hit(w, p.close), HTCLOSE);
        EXPECT_EQ(hit(w, p.maximize), c.maximize);
        EXPECT_EQ(hit(w, p.minimize), c.minimize);
    }
    HWND captioned = make(WS_OVERLAPPED | WS_CAPTION | WS_MINIMIZEBOX);
    EXPECT_EQ(hit(captioned, box_points(captioned).close), HTCAPTION);  // no system menu, no boxes
}

TEST_F(CaptionTest, BoxesAreDrawnAndAGreyedOneIsEmbossed)
{
    HWND w = make(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    auto picture = helm::user::snapshot_window(w);
    ASSERT_TRUE(picture);
    RECT r{};
    GetWindowRect(w, &r);
    const BoxPoints p = box_points(w);
    auto box_at = [&](POINT centre) {
        return RECT{centre.x - r.left - 5, centre.y - r.top - 5, centre.x - r.left + 5, centre.y - r.top + 5};
    };
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(helm::gdi::testing::count_of(*picture, box_at(p.minimize), text), 8);  // the bar
    EXPECT_GT(helm::gdi::testing::count_of(*picture, box_at(p.close), text), 8);     // the cross
    // The maximise box the style lacks: its glyph in shadow grey, no black.
    EXPECT_EQ(helm::gdi::testing::count_of(*picture, box_at(p.maximize), text), 0);
    EXPECT_GT(helm::gdi::testing::count_of(*picture, box_at(p.maximize), GetSysColor(COLOR_BTNSHADOW)), 20);
    EXPECT_GT(helm::gdi::testing::count_of(*picture, box_at(p.maximize), GetSysColor(COLOR_BTNHIGHLIGHT)), 20);
    helm::gdi::testing::keep_png(*picture, "caption_boxes");

    // Pressing it does nothing.
    drive::click_at(p.maximize);
    EXPECT_FALSE(IsZoomed(w));
}

TEST_F(CaptionTest, TheBoxesActOnTheirReleaseAndADoubleClickRestores)
{
    HWND w = make(WS_OVERLAPPEDWINDOW);
    RECT normal{};
    GetWindowRect(w, &normal);

    drive::click_at(box_points(w).maximize);
    ASSERT_TRUE(IsZoomed(w));
    drive::click_at(box_points(w).maximize);  // now the restore box
    EXPECT_FALSE(IsZoomed(w));
    RECT back{};
    GetWindowRect(w, &back);
    EXPECT_TRUE(EqualRect(&back, &normal));

    // A press that leaves the box before its release does nothing.
    const POINT max = box_points(w).maximize;
    helm::user::input::mouse_move(max);
    helm::user::input::mouse_button(max, helm::user::input::Button::left, true);
    drive::pump_until_idle();
    const POINT away{max.x - 60, max.y};
    helm::user::input::mouse_move(away);
    helm::user::input::mouse_button(away, helm::user::input::Button::left, false);
    drive::pump_until_idle();
    EXPECT_FALSE(IsZoomed(w));

    // A double click on the caption maximises, another restores.
    const POINT caption{(normal.left + normal.right) / 2, normal.top + 10};
    drive::double_click_at(caption);
    ASSERT_TRUE(IsZoomed(w));
    RECT zoomed{};
    GetWindowRect(w, &zoomed);
    drive::double_click_at(POINT{(zoomed.left + zoomed.right) / 2, zoomed.top + 10});
    EXPECT_FALSE(IsZoomed(w));
}

TEST_F(CaptionTest, AMinimisedWindowIsACaptionAtTheBottomOfTheWorkAreaThatRestores)
{
    HWND first = make(WS_OVERLAPPEDWINDOW, 0, {100, 100, 500, 400});
    HWND second = make(WS_OVERLAPPEDWINDOW, 0, {150, 150, 550, 450});
    RECT normal{};
    GetWindowRect(first, &normal);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfo(MonitorFromWindow(first, MONITOR_DEFAULTTOPRIMARY), &info);
    const RECT work = info.rcWork;

    drive::click_at(box_points(first).minimize);
    ASSERT_TRUE(IsIconic(first));
    SendMessage(second, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(IsIconic(second));
    RECT icon1{}, icon2{};
    GetWindowRect(first, &icon1);
    GetWindowRect(second, &icon2);
    EXPECT_EQ(icon1.left, work.left);
    EXPECT_EQ(icon1.bottom, work.bottom);
    EXPECT_EQ(icon1.right - icon1.left, 160);
    EXPECT_EQ(icon1.bottom - icon1.top, 24);
    EXPECT_EQ(icon2.left, icon1.right);  // the next place along
    EXPECT_EQ(icon2.top, icon1.top);

    // All caption: the title bar's colour across, the boxes on it, and its
    // last box restores.
    auto picture = helm::user::snapshot_window(first);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 160);
    const bool active = GetActiveWindow() == first;
    const COLORREF bar = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    EXPECT_GT(helm::gdi::testing::count_of(*picture, RECT{3, 3, 157, 21}, bar), 154 * 18 / 3);
    helm::gdi::testing::keep_png(*picture, "iconic_window");
    EXPECT_EQ(hit(first, box_points(first).minimize), HTMINBUTTON);
    drive::click_at(box_points(first).minimize);
    EXPECT_FALSE(IsIconic(first));
    RECT back{};
    GetWindowRect(first, &back);
    EXPECT_TRUE(EqualRect(&back, &normal));

    // A double click on the other's caption restores it.
    drive::double_click_at(POINT{icon2.left + 60, icon2.top + 12});
    EXPECT_FALSE(IsIconic(second));
}

}  // namespace
