// Portserver on a live X display, as an operator meets it: its title bar's
// system menu, opened with the mouse through xdotool, holds the entry of
// the system description, which opens the dialog from Setupdesk. Pictures
// of the screen with the menu and with the dialog are kept.

#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include <windows.h>

#include "helm/display/testing/xvfb.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/portlink/server_client.h"
#include "helm/portlink/server_interface.h"
#include "helm/test/support.h"

namespace {

using helm::display::testing::screenshot;
using helm::display::testing::xdotool;

// Pixels that differ between two pictures within `area`.
int changed(const helm::gdi::Surface& a, const helm::gdi::Surface& b, RECT area)
{
    int n = 0;
    for (int y = area.top; y < area.bottom && y < a.height() && y < b.height(); ++y) {
        for (int x = area.left; x < area.right && x < a.width() && x < b.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    }
    return n;
}

TEST(SystemMenuLive, TheTitleBarsMenuOpensTheSystemDescription)
{
    helm::display::testing::Xvfb x(800, 600);
    if (!x.started())
        GTEST_SKIP() << "Xvfb cannot start: " << x.failure();
    helm::test::TempDir dir;
    setenv("HELM_PORTLINK_INI", dir.file("Portserver.ini").c_str(), 1);
    // The server the test starts shows its window on the private display.
    setenv("DISPLAY", x.name().c_str(), 1);
    setenv("HELM_HEADLESS", "0", 1);
    // Whatever happens, the server goes and the environment comes back.
    struct Cleanup {
        ~Cleanup()
        {
            F_StopServer();
            if (!helm::test::eventually([] { return FindWindow(PORTSERVER_WINDOW_CLASS, nullptr) == nullptr; }, 5000)) {
                if (pid_t pid = helm::test::child_process("Portserver"))
                    ::kill(pid, SIGKILL);
            }
            unsetenv("DISPLAY");
            unsetenv("HELM_PORTLINK_INI");
            setenv("HELM_HEADLESS", "1", 1);
        }
    } cleanup;
    ASSERT_EQ(F_RunServerWithCmdLine("/remote /sleep", 1), 1);
    const auto running = [] { return FindWindow(PORTSERVER_WINDOW_CLASS, nullptr) != nullptr; };
    ASSERT_TRUE(helm::test::eventually(running, 20000));
    // Moved to a known place, then the menu opened by a click on the
    // caption's icon.
    ASSERT_EQ(xdotool(x.name(), {"search", "--sync", "--name", "^Portserver$", "windowmove", "%1", "40", "40"}), 0);
    auto before = screenshot(x.name());
    ASSERT_TRUE(before);
    ASSERT_EQ(xdotool(x.name(), {"mousemove", "50", "50", "click", "1"}), 0);
    const RECT menu_area{40, 60, 240, 260};
    std::shared_ptr<helm::gdi::Surface> with_menu;
    ASSERT_TRUE(helm::test::eventually(
        [&] {
            with_menu = screenshot(x.name());
            return with_menu && changed(*before, *with_menu, menu_area) > 2000;
        },
        20000));
    helm::gdi::testing::keep_png(*with_menu, "portserver_live_system_menu");
    // The entry is the last one: Up from the top reaches it.
    ASSERT_EQ(xdotool(x.name(), {"key", "Up", "Return"}), 0);
    const auto dialog_open = [] { return FindWindow(nullptr, "System Description") != nullptr; };
    ASSERT_TRUE(helm::test::eventually(dialog_open, 20000));
    std::shared_ptr<helm::gdi::Surface> with_dialog;
    helm::test::eventually(
        [&] {
            with_dialog = screenshot(x.name());
            return with_dialog && changed(*before, *with_dialog, RECT{0, 0, 800, 600}) > 50000;
        },
        20000);
    ASSERT_TRUE(with_dialog);
    helm::gdi::testing::keep_png(*with_dialog, "portserver_live_system_description");
    // Its close box (the right end of its caption) closes it.
    ASSERT_EQ(xdotool(x.name(), {"search", "--sync", "--name", "^System Description$", "mousemove", "--window", "%1",
                                 "486", "11", "click", "1"}),
              0);
    const bool closed = helm::test::eventually([&] { return !dialog_open(); }, 20000);
    if (auto after = screenshot(x.name()))
        helm::gdi::testing::keep_png(*after, "portserver_live_closed");
    EXPECT_TRUE(closed);
}

}  // namespace
