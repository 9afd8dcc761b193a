// The server window's system menu: its entry opens the system description
// editor, modal on the window, and a close request waits for its end.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "helm/gdi/pixel_checks.h"
#include "helm/portlink/port_settings.h"
#include "helm/serial/pty_port.h"
#include "helm/test/support.h"
#include "helm/user/common_dialogs.h"
#include "helm/user/input.h"
#include "helm/user/menus.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"
#include "port_server.h"
#include "system_menu.h"

namespace {

using helm::portserver::PortServer;
using helm::portserver::ServerOptions;
namespace driver = helm::user::testing;
namespace input = helm::user::input;

std::string menu_text(HMENU menu, UINT id)
{
    char text[128] = {0};
    GetMenuString(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

TEST(SystemMenu, ItsEntryOpensTheSystemDescription)
{
    helm::test::TempDir dir;
    setenv("HELM_PORTLINK_INI", dir.file("Portserver.ini").c_str(), 1);
    helm::serial::testing::PtyPort pty(1);
    ASSERT_TRUE(pty.ok());
    {
        PortServer server(ServerOptions::parse("/remote/sleep"));
        ASSERT_TRUE(server.start());
        HMENU menu = GetSystemMenu(server.window(), FALSE);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu_text(menu, helm::portserver::system_description_command), "System Description...");
        const int count = GetMenuItemCount(menu);
        EXPECT_EQ(GetMenuItemID(menu, count - 1), helm::portserver::system_description_command);

        // The operator opens the menu and picks its last entry with keys.
        helm::user::set_common_dialog_shown([](HWND) {
            for (BYTE vk : {BYTE(VK_UP), BYTE(VK_RETURN)}) {
                input::key(vk, true);
                input::key(vk, false);
            }
        });
        bool shown = false;
        driver::when_dialog_shown("System Description", [&](HWND dialog) {
            shown = true;
            EXPECT_EQ(GetWindow(dialog, GW_OWNER), server.window());
            EXPECT_FALSE(IsWindowEnabled(server.window()));  // modal on it
            // A close request meanwhile waits for the dialog's end.
            EXPECT_FALSE(server.close_if_unused());
            helm::gdi::testing::keep_png(*helm::user::snapshot_window(dialog), "portserver_system_description");
            driver::press_escape();
        });
        helm::user::open_system_menu(server.window());
        helm::user::set_common_dialog_shown(nullptr);
        ASSERT_TRUE(helm::test::eventually([&] {
            driver::pump_until_idle();
            return shown;
        }));
        // The waiting close was carried out once the dialog ended.
        EXPECT_EQ(FindWindow(PORTSERVER_WINDOW_CLASS, nullptr), nullptr);
    }
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    unsetenv("HELM_PORTLINK_INI");
}

}  // namespace
