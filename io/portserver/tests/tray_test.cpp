// Portserver in the notification area, run in this process on a desktop
// that has one: minimised, the window goes to the tray and its monitor goes
// on feeding the spy view; the icon's double click and its menu bring the
// window back or close the server. Without a tray the minimised window
// stays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "helm/gdi/surface.h"
#include "helm/portlink/channel_client.h"
#include "helm/portlink/port_settings.h"
#include "helm/serial/comm.h"
#include "helm/serial/pty_port.h"
#include "helm/test/support.h"
#include "helm/user/common_dialogs.h"
#include "helm/user/shellapi.h"
#include "helm/user/testing/driver.h"
#include "helm/user/testing/tray_screen.h"
#include "port_server.h"

using helm::portserver::PortServer;
using helm::portserver::ServerOptions;
namespace input = helm::user::input;

namespace {

using helm::user::testing::pump_until;

int spy_count(const PortServer& server)
{
    return static_cast<int>(SendMessage(server.view().spy(), LB_GETCOUNT, 0, 0));
}

class ServerInTray : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("HELM_PORTLINK_INI", m_dir.file("Portserver.ini").c_str(), 1);
        sCOM_CONFIG com{0, 1, 19200, ODDPARITY, TWOSTOPBITS, 8, 0, 5000};
        sPORT_PROTOCOL protocol{};
        std::strcpy(protocol.name, "NMEA0183");
        ASSERT_EQ(F_WritePortConfig(&com, &protocol, 1), 1);
        ASSERT_TRUE(m_pty.ok());
        helm::user::set_screen(m_tray);
    }
    void TearDown() override
    {
        helm::user::set_common_dialog_shown({});
        helm::user::set_screen(nullptr);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The operator on the server's icon (id 1), as the tray hands it in.
    static void click(HWND window, input::Button button, DWORD time)
    {
        const POINT at{1880, 1060};
        input::tray_icon_button(window, 1, at, button, true, time);
        input::tray_icon_button(window, 1, at, button, false, time + 20);
    }

    std::shared_ptr<helm::user::testing::TrayScreen> m_tray = std::make_shared<helm::user::testing::TrayScreen>();
    helm::test::TempDir m_dir;
    helm::serial::testing::PtyPort m_pty{1};
};

TEST_F(ServerInTray, MinimisedItGoesToTheTrayAndKeepsWatching)
{
    PortServer server(ServerOptions::parse("/remote"));
    ASSERT_TRUE(server.start());
    const HWND window = server.window();
    sMMF_CLIENT client{};
    ASSERT_EQ(F_OpenSerialMMF(&client, 1), 1);
    const sMMF_HEADER* raw = helm::portlink::raw_header(client);
    EXPECT_TRUE(helm::test::eventually([&] { return raw->subscriber_count == 1; }));

    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(server.in_tray());
    EXPECT_FALSE(IsWindowVisible(window));
    ASSERT_EQ(m_tray->shown.size(), 1u);
    EXPECT_EQ(m_tray->shown[0].owner, window);
    EXPECT_EQ(m_tray->shown[0].tip, "Portserver");
    ASSERT_TRUE(m_tray->shown[0].picture);
    EXPECT_EQ(m_tray->shown[0].picture->width(), GetSystemMetrics(SM_CXSMICON));
    // Hidden in the tray, the port is still watched and the spy view fed.
    EXPECT_EQ(static_cast<unsigned>(raw->subscriber_count), 1u);  // a copy: the shared header is packed
    ASSERT_TRUE(m_pty.write("\r\n"));  // the first block is not kept
    // Sent again until a line shows: the first block read may take it.
    ASSERT_TRUE(helm::test::eventually(
        [&] {
            m_pty.write("$KVTRO,1*00\r\n");
            helm::user::testing::pump_until_idle();
            return spy_count(server) > 0;
        },
        10000));

    // One click does nothing; a double click brings the window back and
    // the icon goes.
    const DWORD t = GetTickCount();
    click(window, input::Button::left, t);
    helm::user::testing::pump_until_idle();
    EXPECT_TRUE(server.in_tray());
    click(window, input::Button::left, t + 100);
    ASSERT_TRUE(pump_until([&] { return IsWindowVisible(window) && !IsIconic(window); }, 10000));
    EXPECT_FALSE(server.in_tray());
    ASSERT_EQ(m_tray->removed.size(), 1u);
    EXPECT_EQ(m_tray->removed[0].first, window);
    EXPECT_EQ(static_cast<unsigned>(raw->subscriber_count), 1u);
    F_CloseSerialMMF(&client);
}

// The icon's menu (right button): "Restore" and "Close", as the window's
// close box closes it.
TEST_F(ServerInTray, TheIconsMenuRestoresOrCloses)
{
    PortServer server(ServerOptions::parse("/remote"));
    ASSERT_TRUE(server.start());
    const HWND window = server.window();
    const struct {
        BYTE key;  // from the menu's top: Down the first entry, Up the last
        bool closed;
    } picks[] = {{VK_DOWN, false}, {VK_UP, true}};
    DWORD t = GetTickCount();
    for (const auto& pick : picks) {
        ShowWindow(window, SW_MINIMIZE);
        ASSERT_TRUE(server.in_tray());
        int menus = 0;
        helm::user::set_common_dialog_shown([&](HWND) {
            ++menus;
            for (BYTE key : {pick.key, static_cast<BYTE>(VK_RETURN)}) {
                input::key(key, true);
                input::key(key, false);
            }
        });
        click(window, input::Button::right, t += 1000);
        if (pick.closed) {
            EXPECT_TRUE(pump_until([&] { return !IsWindow(window); }, 10000));
            EXPECT_EQ(FindWindow(PORTSERVER_WINDOW_CLASS, nullptr), nullptr);
        } else {
            EXPECT_TRUE(pump_until([&] { return IsWindowVisible(window) && !IsIconic(window); }, 10000));
            EXPECT_FALSE(server.in_tray());
        }
        EXPECT_EQ(menus, 1);
        helm::user::set_common_dialog_shown({});
    }
    // The icon went with the close.
    EXPECT_EQ(m_tray->removed.size(), 2u);
}

TEST_F(ServerInTray, WithoutATrayTheMinimisedWindowStays)
{
    helm::user::set_screen(nullptr);  // headless: no notification area
    PortServer server(ServerOptions::parse("/remote"));
    ASSERT_TRUE(server.start());
    ShowWindow(server.window(), SW_MINIMIZE);
    EXPECT_FALSE(server.in_tray());
    EXPECT_TRUE(IsWindowVisible(server.window()));
    EXPECT_TRUE(IsIconic(server.window()));
}

}  // namespace
