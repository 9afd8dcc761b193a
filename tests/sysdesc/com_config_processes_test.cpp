// The Communication Settings dialog against a real Portserver: the pages
// show the server's ports and its current choice, the operator picks a port
// and a protocol per device, and OK sends the choice through Portlink, so
// the server's settings file and its live ports show it; Cancel changes
// nothing. Snapshots of the dialog.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../portserver/server_fixture.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"
#include "helm/sysdesc/SetupdeskFunctions.h"

namespace {

namespace driver = helm::user::testing;
using helm::portserver::testing::server_running;

constexpr int title_id = 5035, port_id = 5036, protocol_id = 5038, check_id = 5039;

// The page of the dialog whose title is `title`.
HWND page_titled(HWND sheet, const std::string& title)
{
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgItem(child, title_id) && driver::item_text(child, title_id) == title)
            return child;
    }
    return nullptr;
}

std::string combo_text(HWND combo)
{
    const int item = int(SendMessage(combo, CB_GETCURSEL, 0, 0));
    char text[128] = {0};
    if (item >= 0)
        SendMessage(combo, CB_GETLBTEXT, WPARAM(item), LPARAM(text));
    return text;
}

struct PortState {
    int on;
    std::string protocol, options;
};

PortState port_settings(int port)
{
    sCOM_CONFIG config{};
    sPORT_PROTOCOL protocol{};
    F_ReadPortConfig(&config, &protocol, port);
    return {config.on_off, protocol.name, protocol.options};
}

std::string live_protocol(int port)
{
    sMMF_CLIENT client{};
    if (F_OpenSerialMMF(&client, port) != 1)
        return "<no block>";
    const std::string protocol = helm::portlink::parsed_header(client)->protocol;
    F_CloseSerialMMF(&client);
    return protocol;
}

class ComConfig : public helm::portserver::testing::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        m_second = std::make_unique<helm::serial::testing::PtyPort>(2);
        m_third = std::make_unique<helm::serial::testing::PtyPort>(3);
        ASSERT_TRUE(m_second->ok() && m_third->ok());
        ASSERT_EQ(F_RunServerInSleepMode(0), 1);
        ASSERT_TRUE(helm::test::eventually(server_running, 10000));
        ASSERT_TRUE(helm::test::eventually([] { return F_IsPortDispo(3) == 1; }, 10000));
    }
    std::unique_ptr<helm::serial::testing::PtyPort> m_second, m_third;
};

TEST_F(ComConfig, OkSendsEachCompletePageToTheServer)
{
    bool acted = false;
    driver::when_dialog_shown("Communication Settings", [&](HWND sheet) {
        HWND gps = page_titled(sheet, "Ship Position");
        HWND fish = page_titled(sheet, "Fish Position");
        HWND attitude = page_titled(sheet, "Attitude Settings");
        HWND output = page_titled(sheet, "Information Output");
        ASSERT_TRUE(gps && fish && attitude && output);
        EXPECT_EQ(page_titled(sheet, "Depth Sensor Settings"), nullptr);  // not a sonar's
        EXPECT_EQ(combo_text(GetDlgItem(attitude, port_id)), "None");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(attitude, 5037)));
        auto picture = helm::user::snapshot_window(sheet);
        helm::gdi::testing::keep_png(*picture, "sysdesc_com_settings");

        ASSERT_TRUE(driver::pick_combo_text(GetDlgItem(gps, port_id), "COM  1"));
        ASSERT_TRUE(driver::pick_combo_text(GetDlgItem(attitude, port_id), "COM  2"));
        ASSERT_TRUE(driver::pick_combo_text(GetDlgItem(attitude, protocol_id), "TSS(Tss1)"));
        // The output page on the attitude's port: both lose their choice.
        ASSERT_TRUE(driver::pick_combo_text(GetDlgItem(output, port_id), "COM  2"));
        driver::pump_until_idle();
        picture = helm::user::snapshot_window(sheet);
        helm::gdi::testing::keep_png(*picture, "sysdesc_com_settings_conflict");
        ASSERT_TRUE(driver::pick_combo_text(GetDlgItem(output, port_id), "COM  3"));
        driver::click(GetDlgItem(output, check_id));  // ZivUda contacts
        driver::pump_until_idle();
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(attitude, 5037)));
        driver::click(GetDlgItem(sheet, IDOK));
        acted = true;
    });
    EXPECT_EQ(F_ComConfigSonar(nullptr), 0);
    EXPECT_TRUE(acted);

    // Live at once; the settings file has each port switched on (the
    // server writes the rest of a port's settings back when it closes).
    EXPECT_TRUE(helm::test::eventually([] { return live_protocol(2) == "TSS(Tss1)"; }, 5000)) << live_protocol(2);
    EXPECT_EQ(live_protocol(3), "Output");
    EXPECT_EQ(live_protocol(1), "NMEA0183");
    for (int port : {1, 2, 3})
        EXPECT_EQ(port_settings(port).on, 1) << port;
}

// The pages show the server's current choice from its settings file; a
// change cancelled reaches nothing.
TEST_F(ComConfig, PagesShowTheServersChoiceAndCancelChangesNothing)
{
    ASSERT_EQ(F_StopServer(), 1);
    helm::test::eventually([] { return !server_running(); }, 5000);
    if (pid_t pid = helm::portserver::testing::server_pid())
        ::kill(pid, SIGKILL);
    ASSERT_TRUE(helm::test::eventually([] { return !server_running(); }, 10000));
    sCOM_CONFIG config{};
    sPORT_PROTOCOL protocol{};
    F_ReadPortConfig(&config, &protocol, 2);
    config.on_off = 1;
    std::strcpy(protocol.name, "TSS(Tss1)");
    std::strcpy(protocol.options, "INVERT_HEAVE");
    ASSERT_EQ(F_WritePortConfig(&config, &protocol, 2), 1);
    F_ReadPortConfig(&config, &protocol, 3);
    config.on_off = 1;
    std::strcpy(protocol.name, "SB_Deso");
    protocol.options[0] = 0;
    ASSERT_EQ(F_WritePortConfig(&config, &protocol, 3), 1);
    ASSERT_EQ(F_RunServer(0), 1);
    ASSERT_TRUE(helm::test::eventually(server_running, 10000));
    ASSERT_TRUE(helm::test::eventually([] { return live_protocol(2) == "TSS(Tss1)"; }, 10000));

    driver::when_dialog_shown("Communication Settings", [&](HWND sheet) {
        HWND attitude = page_titled(sheet, "Attitude Settings");
        HWND depth = page_titled(sheet, "Depth Sensor Settings");
        ASSERT_TRUE(attitude && depth);
        EXPECT_EQ(page_titled(sheet, "Fish Position"), nullptr);  // not a seismic set-up's
        EXPECT_EQ(combo_text(GetDlgItem(attitude, port_id)), "COM  2");
        EXPECT_EQ(combo_text(GetDlgItem(attitude, protocol_id)), "TSS(Tss1)");
        EXPECT_EQ(SendMessage(GetDlgItem(attitude, check_id), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(combo_text(GetDlgItem(depth, port_id)), "COM  3");
        EXPECT_EQ(combo_text(GetDlgItem(depth, protocol_id)), "SB_Deso");
        // A click on a complete page's title folds it to its title.
        RECT before{}, after{};
        GetWindowRect(depth, &before);
        driver::click(GetDlgItem(depth, title_id));
        driver::pump_until_idle();
        GetWindowRect(depth, &after);
        EXPECT_LT(after.bottom - after.top, before.bottom - before.top);
        auto picture = helm::user::snapshot_window(sheet);
        helm::gdi::testing::keep_png(*picture, "sysdesc_com_settings_seismic");
        ASSERT_TRUE(driver::pick_combo_text(GetDlgItem(attitude, protocol_id), "Seatex"));
        driver::click(GetDlgItem(sheet, IDCANCEL));
    });
    EXPECT_EQ(F_ComConfigSeismic(nullptr), 0);
    EXPECT_EQ(live_protocol(2), "TSS(Tss1)");
    EXPECT_EQ(port_settings(2).protocol, "TSS(Tss1)");
}

}  // namespace
