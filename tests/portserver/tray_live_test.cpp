// Portserver on a live X display with a system tray (a tray of the test's
// own): started minimised, as client programs start it, it docks its icon
// there, whose pixels are the program's icon; its menu opens on the right
// button, and a double click brings the window back, the icon going.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <string>

#include <windows.h>

#include "helm/display/testing/tray_host.h"
#include "helm/display/testing/xvfb.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/gdi/surface.h"
#include "helm/portlink/server_client.h"
#include "helm/portlink/server_interface.h"
#include "helm/test/support.h"

namespace {

using helm::display::testing::screenshot;
using helm::display::testing::TrayHost;
using helm::display::testing::xdotool;

bool running() { return FindWindow(PORTSERVER_WINDOW_CLASS, nullptr) != nullptr; }

// The server's window shown on the X screen (its X window bears the
// window's class; the tray icon's is its own).
bool window_on_screen(const std::string& display)
{
    return xdotool(display, {"search", "--onlyvisible", "--class", "^ZQO_PORTSERVER_APP"}) == 0;
}

// The icon's picture as the tray shows it: over the face colour.
COLORREF shown_colour(const helm::gdi::Surface& icon, int x, int y)
{
    const uint32_t argb = icon.pixel(x, y);
    const uint32_t alpha = argb >> 24;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto channel = [&](int shift, BYTE below) {
        return static_cast<BYTE>(std::min<uint32_t>(255, ((argb >> shift) & 0xFF) + below * (255 - alpha) / 255));
    };
    return RGB(channel(16, GetRValue(face)), channel(8, GetGValue(face)), channel(0, GetBValue(face)));
}

TEST(TrayLive, PortserverDocksItsIconAndComesBackOnADoubleClick)
{
    helm::display::testing::Xvfb x(800, 600);
    if (!x.started())
        GTEST_SKIP() << "Xvfb cannot start: " << x.failure();
    TrayHost tray(x.name());
    ASSERT_TRUE(tray.started());
    helm::test::TempDir dir;
    setenv("HELM_PORTLINK_INI", dir.file("Portserver.ini").c_str(), 1);
    setenv("DISPLAY", x.name().c_str(), 1);
    setenv("HELM_HEADLESS", "0", 1);
    struct Cleanup {
        ~Cleanup()
        {
            F_StopServer();
            if (!helm::test::eventually([] { return !running(); }, 5000)) {
                if (pid_t pid = helm::test::child_process("Portserver"))
                    ::kill(pid, SIGKILL);
            }
            unsetenv("DISPLAY");
            unsetenv("HELM_PORTLINK_INI");
            setenv("HELM_HEADLESS", "1", 1);
        }
    } cleanup;
    ASSERT_EQ(F_RunServerWithCmdLine("/remote /sleep", 0), 1);
    ASSERT_TRUE(helm::test::eventually(running, 20000));
    ASSERT_TRUE(helm::test::eventually([&] { return tray.docked().size() == 1; }, 20000));
    const TrayHost::Docked docked = tray.docked()[0];
    EXPECT_EQ(docked.name, "Portserver");
    EXPECT_FALSE(window_on_screen(x.name()));

    // Its pixels are the program's icon (the small picture of the file its
    // resources hold).
    HICON icon = static_cast<HICON>(
        LoadImage(nullptr, PORTSERVER_ICON_FILE, IMAGE_ICON, docked.width, docked.height, LR_LOADFROMFILE));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    auto picture = helm::gdi::bitmap_surface(info.hbmColor);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), docked.width);
    std::shared_ptr<helm::gdi::Surface> shot;
    int differing = -1;
    const bool same = helm::test::eventually(
        [&] {
            shot = screenshot(x.name());
            if (!shot)
                return false;
            differing = 0;
            for (int py = 0; py < docked.height; ++py)
                for (int px = 0; px < docked.width; ++px)
                    differing += shot->colour(docked.x + px, docked.y + py) != shown_colour(*picture, px, py);
            return differing == 0;
        },
        20000);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    ASSERT_TRUE(shot);
    // The tray's corner of the screen, four times as large.
    const int side = 64;
    auto corner = helm::gdi::Surface::create(side * 4, side * 2);
    for (int py = 0; py < side * 2; ++py)
        for (int px = 0; px < side * 4; ++px)
            corner->set_pixel(px, py, shot->pixel(px / 4, py / 4));
    helm::gdi::testing::keep_png(*corner, "portserver_tray_icon");
    EXPECT_TRUE(same) << differing << " pixels differ from the icon";

    // A double click: the window is back on the screen, the icon gone.
    const std::string cx = std::to_string(docked.x + docked.width / 2), cy = std::to_string(docked.y + docked.height / 2);
    ASSERT_EQ(xdotool(x.name(), {"mousemove", cx, cy, "click", "--repeat", "2", "--delay", "80", "1"}), 0);
    EXPECT_TRUE(helm::test::eventually([&] { return window_on_screen(x.name()); }, 20000));
    EXPECT_TRUE(helm::test::eventually([&] { return tray.docked().empty(); }, 20000));
    ASSERT_TRUE(running());

    // Started again, minimised: the right button on the icon opens its
    // menu, whose first entry brings the window back.
    F_StopServer();
    ASSERT_TRUE(helm::test::eventually([] { return !running(); }, 20000));
    ASSERT_EQ(F_RunServerWithCmdLine("/remote /sleep", 0), 1);
    ASSERT_TRUE(helm::test::eventually([&] { return tray.docked().size() == 1; }, 20000));
    ASSERT_FALSE(window_on_screen(x.name()));
    const TrayHost::Docked again = tray.docked()[0];
    auto before = screenshot(x.name());
    ASSERT_TRUE(before);
    ASSERT_EQ(xdotool(x.name(), {"mousemove", std::to_string(again.x + again.width / 2),
                                 std::to_string(again.y + again.height / 2), "click", "3"}),
              0);
    // The menu: where the screen changed.
    RECT menu{};
    std::shared_ptr<helm::gdi::Surface> with_menu;
    ASSERT_TRUE(helm::test::eventually(
        [&] {
            with_menu = screenshot(x.name());
            if (!with_menu)
                return false;
            menu = RECT{with_menu->width(), with_menu->height(), 0, 0};
            int changed = 0;
            for (int py = 0; py < with_menu->height(); ++py)
                for (int px = 0; px < with_menu->width(); ++px)
                    if (with_menu->pixel(px, py) != before->pixel(px, py)) {
                        ++changed;
                        menu = RECT{std::min<LONG>(menu.left, px), std::min<LONG>(menu.top, py),
                                    std::max<LONG>(menu.right, px + 1), std::max<LONG>(menu.bottom, py + 1)};
                    }
            return changed > 500;
        },
        20000));
    helm::gdi::testing::keep_png(*with_menu, "portserver_tray_menu");
    ASSERT_EQ(xdotool(x.name(), {"mousemove", std::to_string(menu.left + 20), std::to_string(menu.top + 10), "click",
                                 "1"}),
              0);
    EXPECT_TRUE(helm::test::eventually([&] { return window_on_screen(x.name()); }, 20000));
    EXPECT_TRUE(helm::test::eventually([&] { return tray.docked().empty(); }, 20000));
}

}  // namespace
