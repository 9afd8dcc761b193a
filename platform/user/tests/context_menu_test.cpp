// The context menu's message: a right button released over a window's
// client area sends it WM_CONTEXTMENU with the screen point, and a child
// that does not answer it leaves it to its parent, as DefWindowProc does.

#include <gtest/gtest.h>

#include "helm/user/testing/driver.h"

namespace drive = helm::user::testing;

namespace {

bool g_child_shows_menu = false;

LRESULT CALLBACK context_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_CONTEXTMENU && g_child_shows_menu && (GetWindowLong(w, GWL_STYLE) & WS_CHILD))
        return 0;
    return DefWindowProc(w, m, wp, lp);
}

TEST(ContextMenu, ARightClickAsksTheWindowThenItsParentsAtTheScreenPoint)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = context_proc;
    wc.lpszClassName = "ContextMenuTestWindow";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND top = CreateWindowEx(0, wc.lpszClassName, "Top", WS_POPUP | WS_VISIBLE, 40, 30, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    HWND middle = CreateWindowEx(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, top, nullptr,
                                 nullptr, nullptr);
    HWND inner = CreateWindowEx(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 20, 20, 100, 80, middle, nullptr,
                                nullptr, nullptr);
    drive::pump_until_idle();
    drive::MessageLog at_top(top);
    RECT r{};
    GetWindowRect(inner, &r);
    const POINT click{r.left + 15, r.top + 25};
    drive::drag(click, click, 1, helm::user::input::Button::right);

    // Told once, from the window clicked, with the point on the screen.
    std::vector<helm::user::testing::LoggedMessage> told;
    for (const auto& m : at_top.messages())
        if (m.message == WM_CONTEXTMENU)
            told.push_back(m);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].wParam, reinterpret_cast<WPARAM>(inner));
    EXPECT_EQ(static_cast<SHORT>(LOWORD(told[0].lParam)), click.x);
    EXPECT_EQ(static_cast<SHORT>(HIWORD(told[0].lParam)), click.y);
    EXPECT_FALSE(told[0].posted);

    // A child that shows its own menu keeps it from its parents.
    g_child_shows_menu = true;
    at_top.clear();
    drive::drag(click, click, 1, helm::user::input::Button::right);
    EXPECT_TRUE(at_top.only({WM_CONTEXTMENU}).empty());
    g_child_shows_menu = false;
    DestroyWindow(top);
}

}  // namespace
