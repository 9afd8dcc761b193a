// Top-level windows on a live X screen: what another client sees of them,
// and what the window manager and the operator do to them coming back as
// the layer's messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "helm/display/testing/x_client.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"
#include "helm/test/support.h"
#include "live_fixture.h"

namespace {

using helm::display::testing::pump_until;
using helm::user::testing::MessageLog;
using live_test::LiveDisplayTest;

// Answers WM_GETMINMAXINFO with a smallest size of 200 x 150.
LRESULT CALLBACK limited_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // Filling ptMinTrackSize and returning 0 sets the smallest size the layer will give the
    // window; every other message goes to DefWindowProc, so this class differs from a default one
    // only in that 200 x 150 floor, which the resize test below counts on.
    if (m == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize = {200, 150};
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

// Each test here creates its windows from the "LiveTestWindow" class registered in SetUp, with
// CS_DBLCLKS so that a second quick click arrives as WM_LBUTTONDBLCLK; make() builds a window and
// shown() waits for the screen and returns the window's X id.
class LiveWindowTest : public LiveDisplayTest {
protected:
    void SetUp() override
    {
        LiveDisplayTest::SetUp();
        // When the base set-up skipped or failed fatally there is no display to use, so the class
        // is not registered.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(live_test::register_test_class("LiveTestWindow", limited_proc, CS_DBLCLKS));
    }
    // The rectangle is left, top, right, bottom and is turned into a width and height: {50, 60,
    // 450, 360} gives a 400 x 300 window at 50, 60. Pumping until idle afterwards lets the
    // creation messages be handled before the test goes on.
    HWND make(DWORD style, RECT r, const char* title = "Plain", HWND owner = nullptr, DWORD ex_style = 0)
    {
        HWND w = keep(CreateWindowEx(ex_style, "LiveTestWindow", title, style, r.left, r.top, r.right - r.left,
                                     r.bottom - r.top, owner, nullptr, nullptr, nullptr));
        helm::user::testing::pump_until_idle();
        return w;
    }
    // Returns 0 when the screen cannot sync. The tests also call it after a change purely as a
    // barrier, so that another client's view is read only once the layer's requests have reached
    // the server.
    unsigned long shown(HWND window)
    {
        if (!m_screen->sync())
            return 0;
        return m_screen->x_window_of(window);
    }
};

// Keeps only these three messages, in the order they came, so other traffic in the log does not
// disturb the comparison.
std::vector<UINT> sizes_and_moves(const MessageLog& log)
{
    return log.only({WM_GETMINMAXINFO, WM_SIZE, WM_MOVE});
}

TEST_F(LiveWindowTest, MovesAndSizesFromOutsideArriveAsTheLayersMessages)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 60, 450, 360});
    const unsigned long xid = shown(w);
    ASSERT_NE(xid, 0u);
    // Without a window manager the X window is the whole window.
    auto g = m_client->geometry(xid);
    EXPECT_EQ(g.x, 50);
    EXPECT_EQ(g.y, 60);
    EXPECT_EQ(g.width, 400);
    EXPECT_EQ(g.height, 300);
    EXPECT_TRUE(g.viewable);

    MessageLog log(w);
    // The new rectangle is 500 x 350 at 120, 100, so the layer's window rectangle must end at 620,
    // 450.
    m_client->move_resize(xid, 120, 100, 500, 350);
    m_client->sync();
    ASSERT_TRUE(pump_until([&] {
        RECT r{};
        GetWindowRect(w, &r);
        return r.left == 120 && r.top == 100 && r.right == 620 && r.bottom == 450;
    }));
    // The layer asks the window procedure for its limits before it sizes the window, and it moves
    // the window after sizing it.
    EXPECT_EQ(sizes_and_moves(log), (std::vector<UINT>{WM_GETMINMAXINFO, WM_SIZE, WM_MOVE}));

    // Smaller than WM_GETMINMAXINFO allows: the layer keeps its smallest size
    // and the X window follows it.
    log.clear();
    // At 80 x 40 the request is below limited_proc's 200 x 150. The test waits for WM_SIZE and
    // then checks that the layer clamped the size, and that the X window was resized back to
    // match.
    m_client->move_resize(xid, 120, 100, 80, 40);
    m_client->sync();
    ASSERT_TRUE(pump_until([&] { return !log.only({WM_SIZE}).empty(); }));
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 150);
    ASSERT_TRUE(pump_until([&] {
        // The screen is synced on each turn of the loop so that the layer's corrective resize is
        // flushed before the other client reads the geometry.
        m_screen->sync();
        const auto now = m_client->geometry(xid);
        return now.width == 200 && now.height == 150;
    }));

    // The program's own moves reach the X window.
    MoveWindow(w, 30, 40, 300, 200, TRUE);
    // This sync is needed before the geometry read; without it the other client could still see
    // the old position.
    ASSERT_NE(shown(w), 0u);
    g = m_client->geometry(xid);
    EXPECT_EQ(g.x, 30);
    EXPECT_EQ(g.y, 40);
    EXPECT_EQ(g.width, 300);
    EXPECT_EQ(g.height, 200);
}

}  // namespace

namespace {

TEST_F(LiveWindowTest, MinimiseMaximiseAndRestoreGoBothWays)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 60, 450, 360});
    const unsigned long xid = shown(w);
    ASSERT_NE(xid, 0u);
    MessageLog log(w);
    // Collects the wParam of each WM_SIZE (SIZE_MINIMIZED, SIZE_MAXIMIZED, SIZE_RESTORED) in
    // arrival order.
    auto sizes = [&] {
        std::vector<WPARAM> kinds;
        for (const auto& m : log.messages())
            if (m.message == WM_SIZE)
                kinds.push_back(m.wParam);
        return kinds;
    };

    // The window manager iconifies it, maximises it, gives it back.
    m_client->set_values_property(xid, "WM_STATE", "WM_STATE", {3 /* iconic */, 0});
    m_client->sync();
    ASSERT_TRUE(pump_until([&] { return IsIconic(w) != FALSE; }));
    // Each WM_STATE value pairs a state with an icon window, here none.
    m_client->set_values_property(xid, "WM_STATE", "WM_STATE", {1 /* normal */, 0});
    m_client->sync();
    ASSERT_TRUE(pump_until([&] { return IsIconic(w) == FALSE; }));
    // A maximise from the window manager is played as both maximised atoms plus a resize to the
    // full 1024 x 768. The wait ends only when the layer reports the window zoomed and its width
    // matches.
    m_client->set_atoms_property(xid, "_NET_WM_STATE",
                                 {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
    m_client->move_resize(xid, 0, 0, 1024, 768);
    m_client->sync();
    ASSERT_TRUE(pump_until([&] {
        RECT r{};
        GetWindowRect(w, &r);
        return IsZoomed(w) && r.right - r.left == 1024;
    }));
    // Clearing the atoms and restoring the old geometry is what the layer must read as a restore.
    m_client->set_atoms_property(xid, "_NET_WM_STATE", {});
    m_client->move_resize(xid, 50, 60, 400, 300);
    m_client->sync();
    ASSERT_TRUE(pump_until([&] { return IsZoomed(w) == FALSE && IsIconic(w) == FALSE; }));
    // Over the whole sequence the first size kind is minimised and the last is restored, with a
    // maximised one somewhere between them.
    EXPECT_EQ(sizes().front(), static_cast<WPARAM>(SIZE_MINIMIZED));
    EXPECT_NE(std::find(sizes().begin(), sizes().end(), static_cast<WPARAM>(SIZE_MAXIMIZED)), sizes().end());
    EXPECT_EQ(sizes().back(), static_cast<WPARAM>(SIZE_RESTORED));

    // The program's own changes are asked of the window manager.
    m_client->watch_window_manager_requests();
    ShowWindow(w, SW_MINIMIZE);
    ASSERT_NE(shown(w), 0u);
    // Only the iconify is checked here; first holds the request's name and second its data values.
    auto request = m_client->next_request(5000);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->first, "WM_CHANGE_STATE");
    EXPECT_EQ(request->second[0], 3) << "iconic";
    // The restore may produce requests other than _NET_WM_STATE, and those are skipped below.
    ShowWindow(w, SW_RESTORE);
    ShowWindow(w, SW_MAXIMIZE);
    SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_NE(shown(w), 0u);
    std::vector<std::pair<std::string, long>> states;
    // Requests are drained until next_request gives nothing within its limit of 500.
    while (auto next = m_client->next_request(500))
        if (next->first == "_NET_WM_STATE")
            states.emplace_back(next->first, next->second[0]);
    // In _NET_WM_STATE client messages the first value is the action, and 1 means add: two adds
    // for the two maximised atoms and one for always on top.
    EXPECT_EQ(states.size(), 3u) << "two for maximised, one for always on top";
    for (const auto& s : states)
        EXPECT_EQ(s.second, 1) << "added";
}

TEST_F(LiveWindowTest, TitleIconOwnerAndClassAreHintsOfTheWindow)
{
    // The title is in Windows-1252, where \xB0 is the degree sign; _NET_WM_NAME must carry it as
    // UTF-8, \xC2\xB0.
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 60, 450, 360}, "Cap 012\xB0");
    const unsigned long xid = shown(w);
    ASSERT_NE(xid, 0u);
    EXPECT_EQ(m_client->text_property(xid, "_NET_WM_NAME"), "Cap 012\xC2\xB0");
    const std::string wm_class = m_client->text_property(xid, "WM_CLASS");
    EXPECT_NE(wm_class.find("LiveTestWindow"), std::string::npos) << wm_class;
    EXPECT_EQ(m_client->values_property(xid, "_NET_WM_PID"), (std::vector<long>{getpid()}));

    SetWindowText(w, "Roll and pitch");
    SendMessage(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIcon(nullptr, IDI_APPLICATION)));
    ASSERT_NE(shown(w), 0u);
    EXPECT_EQ(m_client->text_property(xid, "_NET_WM_NAME"), "Roll and pitch");
    // _NET_WM_ICON holds a width and a height followed by one value per pixel, so a 32 x 32 icon
    // is 2 + 1024 values.
    const auto icon = m_client->values_property(xid, "_NET_WM_ICON");
    ASSERT_GE(icon.size(), 2u);
    EXPECT_EQ(icon[0], 32);
    EXPECT_EQ(icon[1], 32);
    EXPECT_EQ(icon.size(), 2u + 32 * 32);

    // An owned popup with a caption must point at its owner's X window through WM_TRANSIENT_FOR
    // and be typed as a dialog.
    HWND owned = make(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, {100, 100, 300, 200}, "Owned", w);
    const unsigned long owned_xid = shown(owned);
    ASSERT_NE(owned_xid, 0u);
    EXPECT_EQ(m_client->values_property(owned_xid, "WM_TRANSIENT_FOR"), (std::vector<long>{static_cast<long>(xid)}));
    EXPECT_EQ(m_client->atoms_property(owned_xid, "_NET_WM_WINDOW_TYPE"),
              (std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"}));
    // Hidden and destroyed windows leave the screen.
    ShowWindow(owned, SW_HIDE);
    ASSERT_NE(shown(w), 0u);
    EXPECT_FALSE(m_client->geometry(owned_xid).viewable);
    DestroyWindow(owned);
    ASSERT_NE(shown(w), 0u);
    // A window that has been destroyed must be gone from the root's children, not merely unmapped.
    const auto tops = m_client->top_windows();
    EXPECT_EQ(std::find(tops.begin(), tops.end(), owned_xid), tops.end());
}

TEST_F(LiveWindowTest, FocusFromOutsideActivatesAndTheLayersActivationTakesIt)
{
    HWND a = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 60, 350, 260}, "A");
    HWND b = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {400, 60, 700, 260}, "B");
    const unsigned long a_xid = shown(a), b_xid = shown(b);
    ASSERT_NE(a_xid, 0u);
    // B was created last, so it is the active window before the test begins.
    ASSERT_EQ(GetActiveWindow(), b);
    ASSERT_TRUE(pump_until([&] { return m_screen->sync() && m_client->focused() == b_xid; }));

    MessageLog a_log(a), b_log(b);
    m_client->focus(a_xid);
    m_client->sync();
    ASSERT_TRUE(pump_until([&] { return GetActiveWindow() == a; }));
    EXPECT_EQ(GetFocus(), a);
    // The window that loses activation gets WM_ACTIVATE before WM_KILLFOCUS, and the one that
    // gains it gets WM_ACTIVATE before WM_SETFOCUS.
    EXPECT_EQ(b_log.only({WM_ACTIVATE, WM_KILLFOCUS}), (std::vector<UINT>{WM_ACTIVATE, WM_KILLFOCUS}));
    EXPECT_EQ(a_log.only({WM_ACTIVATE, WM_SETFOCUS}), (std::vector<UINT>{WM_ACTIVATE, WM_SETFOCUS}));

    // Focus leaving for no window of ours deactivates.
    m_client->focus(m_client->root());
    // The root is no window of the layer's, so the application is left with no active and no
    // focused window.
    m_client->sync();
    ASSERT_TRUE(pump_until([&] { return GetActiveWindow() == nullptr; }));
    EXPECT_EQ(GetFocus(), nullptr);

    // Going the other way, an activation made inside the layer must move the X input focus to B.
    SetActiveWindow(b);
    ASSERT_TRUE(pump_until([&] { return m_screen->sync() && m_client->focused() == b_xid; }));
}

TEST_F(LiveWindowTest, ExposedPartsShowAgainFromThePixelsWithoutRepainting)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 60, 450, 360}, "Exposed");
    ASSERT_NE(shown(w), 0u);
    // The layer's own pixels of the window are taken before anything covers it, and are compared
    // with the screen afterwards.
    auto layer = helm::user::snapshot_window(w);
    ASSERT_NE(shown(w), 0u);
    MessageLog log(w);
    // The cover spans 100, 100 to 300, 250, so the point 150, 150 lies under it and must show the
    // cover's magenta.
    const unsigned long cover = m_client->cover(100, 100, 200, 150);
    m_client->sync();
    auto covered = helm::display::testing::screenshot(display_name());
    ASSERT_NE(covered, nullptr);
    EXPECT_EQ(covered->colour(150, 150), RGB(255, 0, 255)) << "the cover is there";
    m_client->uncover(cover);
    m_client->sync();
    auto shot = screen_after_painting(w);
    ASSERT_NE(shot, nullptr);
    int different = 0;
    for (int y = 60; y < 360; ++y)
        for (int x = 50; x < 450; ++x)
            if (shot->colour(x, y) != layer->colour(x - 50, y - 60))
                ++different;
    EXPECT_EQ(different, 0);
    // The uncovered part must be restored from kept pixels: no paint, non-client paint or erase
    // message may reach the window.
    EXPECT_TRUE(log.only({WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}).empty());
}

// With HELM_WINDOW_PICTURES naming a folder, each window shown keeps its
// picture there as the X window shows it, pixel for pixel, under its title.
TEST_F(LiveWindowTest, APicturesFolderKeepsWhatEachWindowShowsUnderItsTitle)
{
    helm::test::TempDir folder;
    // The variable is set before the window is created and cleared once the shot is taken, so that
    // later tests keep no pictures.
    setenv("HELM_WINDOW_PICTURES", folder.path().c_str(), 1);
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 60, 450, 360}, "Kept: picture");
    ASSERT_NE(shown(w), 0u);
    auto shot = screen_after_painting(w);
    unsetenv("HELM_WINDOW_PICTURES");
    ASSERT_NE(shot, nullptr);
    // The title "Kept: picture" is expected as Kept__picture.png, with the colon and the space
    // each becoming an underscore.
    const std::string file = folder.file("Kept__picture.png");
    ASSERT_TRUE(helm::test::eventually([&] { return std::filesystem::exists(file); }, 10000));
    auto kept = helm::gdi::testing::load_png(file);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->width(), 400);
    ASSERT_EQ(kept->height(), 300);
    int different = 0;
    for (int y = 0; y < kept->height(); ++y)
        for (int x = 0; x < kept->width(); ++x)
            different += shot->colour(50 + x, 60 + y) != kept->colour(x, y);
    EXPECT_EQ(different, 0);
    // Exactly one file must be in the folder, so the picture is written once and completely.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "one picture, whole";
}

TEST_F(LiveWindowTest, DoubleClicksFollowTheirTimingAndTheWheelTurnsAtTheFocus)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 60, 450, 360}, "Mouse");
    ASSERT_NE(shown(w), 0u);
    SetFocus(w);
    MessageLog log(w);
    const std::initializer_list<UINT> buttons = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    // Two clicks 80 ms apart at screen point 250, 200 fall within the double-click time, so the
    // second press arrives as WM_LBUTTONDBLCLK.
    ASSERT_TRUE(act({"mousemove", "--sync", "250", "200", "click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(pump_until([&] { return log.only(buttons).size() == 4; }));
    EXPECT_EQ(log.only(buttons), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    // Farther apart than the double-click time: two clicks, whenever the
    // loop comes to them.
    log.clear();
    // At 700 ms apart the two clicks are further apart than the 500 ms double-click time, so both
    // presses are plain WM_LBUTTONDOWN.
    ASSERT_TRUE(act({"click", "--repeat", "2", "--delay", "700", "1"}));
    ASSERT_TRUE(pump_until([&] { return log.only(buttons).size() == 4; }));
    EXPECT_EQ(log.only(buttons), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));

    log.clear();
    // X buttons 4 and 5 are the wheel turning up and down, so the expected turns are one
    // WHEEL_DELTA and then two of -WHEEL_DELTA.
    ASSERT_TRUE(act({"click", "4", "click", "5", "click", "5"}));
    ASSERT_TRUE(pump_until([&] { return log.only({WM_MOUSEWHEEL}).size() == 3; }));
    std::vector<short> turns;
    for (const auto& m : log.messages())
        if (m.message == WM_MOUSEWHEEL) {
            turns.push_back(static_cast<short>(HIWORD(m.wParam)));
            // WM_MOUSEWHEEL carries a screen point, so x is 250 where xdotool put the pointer, not
            // the 200 that the window's own coordinates would give.
            EXPECT_EQ(static_cast<short>(LOWORD(m.lParam)), 250) << "the screen point";
        }
    EXPECT_EQ(turns, (std::vector<short>{WHEEL_DELTA, -WHEEL_DELTA, -WHEEL_DELTA}));
}

TEST_F(LiveWindowTest, ADragsMovesStayBetweenItsPressAndItsRelease)
{
    // A popup with no frame at 0, 0 makes the client coordinates equal the screen coordinates, so
    // the y values of lParam can be compared with those sent.
    HWND w = make(WS_POPUP | WS_VISIBLE, {0, 0, 400, 300}, "Drag");
    ASSERT_NE(shown(w), 0u);
    MessageLog log(w);
    // Moves queued behind a press are not taken before it, however fast
    // they come: each drag arrives as move, press, move with the button,
    // release.
    for (int i = 0; i < 8; ++i) {
        log.clear();
        // Each of the 8 drags uses a fresh column, at x = 20, 60, … up to 300.
        const std::string x = std::to_string(20 + 40 * i);
        ASSERT_TRUE(act({"mousemove", "--sync", x, "100", "mousedown", "1", "mousemove", "--sync", x, "180",
                         "mouseup", "1"}));
        // The result is kept and not asserted yet, so that on a timeout the failure message can
        // still print what was seen.
        const bool released = pump_until([&] { return !log.only({WM_LBUTTONUP}).empty(); });
        std::vector<std::pair<UINT, int>> seen;
        for (const auto& m : log.messages())
            if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP)
                seen.push_back({m.message, static_cast<short>(HIWORD(m.lParam))});
        ASSERT_TRUE(released) << "drag " << i << " seen: " << testing::PrintToString(seen);
        EXPECT_EQ(seen, (std::vector<std::pair<UINT, int>>{
                            {WM_MOUSEMOVE, 100}, {WM_LBUTTONDOWN, 100}, {WM_MOUSEMOVE, 180}, {WM_LBUTTONUP, 180}}))
            << "drag " << i;
    }
}

TEST_F(LiveWindowTest, TheCloseBoxAndAltF4CloseUnlessTheWindowIsDisabled)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 60, 450, 360}, "Closing");
    const unsigned long xid = shown(w);
    ASSERT_NE(xid, 0u);
    // A disabled window stands for the owner of a modal dialog; a close request from outside must
    // not reach it as WM_SYSCOMMAND or WM_CLOSE.
    EnableWindow(w, FALSE);
    MessageLog log(w);
    m_client->ask_to_close(xid);
    m_client->sync();
    // Syncing and then pumping until idle make sure the request was delivered and handled before
    // the checks that nothing came of it.
    ASSERT_TRUE(m_screen->sync());
    helm::user::testing::pump_until_idle();
    EXPECT_TRUE(IsWindow(w)) << "a disabled window (the owner of a modal dialog) stays";
    EXPECT_TRUE(log.only({WM_SYSCOMMAND, WM_CLOSE}).empty());
    EnableWindow(w, TRUE);
    m_client->ask_to_close(xid);
    m_client->sync();
    ASSERT_TRUE(pump_until([&] { return !IsWindow(w); }));

    HWND other = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 60, 450, 360}, "Other");
    ASSERT_NE(shown(other), 0u);
    // Alt+F4 goes to the focused window, so the test waits until the X focus is on the new window
    // before pressing it.
    ASSERT_TRUE(pump_until([&] { return m_screen->sync() && m_client->focused() == m_screen->x_window_of(other); }));
    ASSERT_TRUE(act({"key", "alt+F4"}));
    ASSERT_TRUE(pump_until([&] { return !IsWindow(other); }));
}

}  // namespace
