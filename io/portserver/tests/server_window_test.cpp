// Portserver's window, run in this process: the list of ports with their
// state and settings, the spy view of the selected port that the monitor
// thread fills, the operator's choice of port, and the close, which asks
// the operator while client threads are subscribed.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "helm/gdi/pixel_checks.h"
#include "helm/portlink/channel_client.h"
#include "helm/portlink/port_settings.h"
#include "helm/portlink/server_client.h"
#include "helm/portlink/testing/first_block.h"
#include "helm/serial/comm.h"
#include "helm/serial/comm_dialog_ids.h"
#include "helm/serial/pty_port.h"
#include "helm/test/support.h"
#include "helm/user/common_dialogs.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"
#include "clock_setter.h"
#include "helm/kernel/clock.h"
#include "helm/kernel/trace.h"
#include "port_server.h"

using helm::portserver::PortServer;
using helm::portserver::ServerOptions;

namespace {

// Runs this thread's messages until `condition` holds.
template <class F>
bool pump_until(F condition, int timeout_ms = 10000)
{
    return helm::test::eventually(
        [&] {
            helm::user::testing::pump_until_idle();
            return condition();
        },
        timeout_ms);
}

std::string cell(HWND list, int row, int column)
{
    char text[256] = {};
    ListView_GetItemText(list, row, column, text, sizeof text);
    return text;
}

int row_of(HWND list, int port)
{
    for (int row = 0; row < ListView_GetItemCount(list); ++row) {
        LVITEM item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        if (SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)) && item.lParam == port)
            return row;
    }
    return -1;
}

// Where the operator points at a row of the list, on screen.
POINT row_point(HWND list, int row)
{
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    POINT point{rect.left + 10, (rect.top + rect.bottom) / 2};
    ClientToScreen(list, &point);
    return point;
}

std::vector<std::string> spy_lines(HWND spy)
{
    std::vector<std::string> lines;
    const int count = static_cast<int>(SendMessage(spy, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char line[4096] = {};
        if (SendMessage(spy, LB_GETTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof line))
            SendMessage(spy, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
        lines.push_back(line);
    }
    return lines;
}

class ServerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("HELM_PORTLINK_INI", m_dir.file("Portserver.ini").c_str(), 1);
        sCOM_CONFIG com{0, 1, 19200, ODDPARITY, TWOSTOPBITS, 8, 0, 5000};
        sPORT_PROTOCOL protocol{};
        std::strcpy(protocol.name, "NMEA0183");
        ASSERT_EQ(F_WritePortConfig(&com, &protocol, 1), 1);
        ASSERT_TRUE(m_pty.ok());
    }
    void TearDown() override
    {
        helm::user::set_message_box_answer({});
        // The close posts the end of the loop: it is not left for the next test.
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    helm::test::TempDir m_dir;
    helm::serial::testing::PtyPort m_pty{1};
};

TEST_F(ServerWindow, PortsAndSpyViewOfTheSelectedPort)
{
    PortServer server(ServerOptions::parse("/remote"));
    ASSERT_TRUE(server.start());
    const HWND list = server.view().list();
    const int com1 = row_of(list, 1), socket1 = row_of(list, 33);
    ASSERT_GE(com1, 0);
    ASSERT_GE(socket1, 0);
    EXPECT_EQ(cell(list, com1, 0), "COM 1");
    EXPECT_EQ(cell(list, com1, 1), "On");
    EXPECT_EQ(cell(list, com1, 2), "19200,O,8,2");
    EXPECT_EQ(cell(list, com1, 3), "NMEA0183");
    EXPECT_EQ(cell(list, socket1, 0), "Socket 1");
    EXPECT_EQ(cell(list, socket1, 1), "Off");
    EXPECT_EQ(cell(list, socket1, 2), "TCP Server 0.0.0.0:0");

    // The first port is watched from the start, and the keyboard is the list's.
    EXPECT_EQ(server.view().selected_port(), 1);
    EXPECT_EQ(GetFocus(), list);
    ASSERT_TRUE(helm::portlink::testing::pass_first_block(m_pty));
    ASSERT_TRUE(m_pty.write("$KVTRO,1*00\r\n"));
    ASSERT_TRUE(pump_until([&] {
        const auto lines = spy_lines(server.view().spy());
        return !lines.empty() && lines.back().find("$KVTRO") != std::string::npos;
    }));
    const std::string line = spy_lines(server.view().spy()).back();
    EXPECT_EQ(line.substr(line.find("  ") + 2), "$KVTRO,1*00<CR><LF>") << line;
    // A line wider than the view: the horizontal bar reaches its end.
    const HWND spy = server.view().spy();
    const std::string long_line = "$KVTXT," + std::string(180, 'x') + "*00\r\n";
    ASSERT_TRUE(m_pty.write(long_line));
    ASSERT_TRUE(pump_until([&] { return spy_lines(spy).back().find("xxx") != std::string::npos; }));
    RECT spy_client{};
    GetClientRect(spy, &spy_client);
    const LRESULT extent = SendMessage(spy, LB_GETHORIZONTALEXTENT, 0, 0);
    EXPECT_GT(extent, spy_client.right);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(GetScrollInfo(spy, SB_HORZ, &bar));
    EXPECT_EQ(bar.nMax, extent - 1);
    EXPECT_EQ(static_cast<LONG>(bar.nPage), spy_client.right);
    const auto picture = helm::user::snapshot_window(server.window());
    helm::gdi::testing::keep_png(*picture, "portserver_window");

    // The caption shows the program's own icon: its green arrow (data in)
    // is there, where a blank square would be white.
    bool green_arrow = false;
    for (int y = 0; y < GetSystemMetrics(SM_CYCAPTION) + 4; ++y)
        for (int x = 0; x < 24; ++x) {
            const uint32_t p = picture->pixel(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            green_arrow = green_arrow || (g > 110 && r < 90 && b < 110);
        }
    EXPECT_TRUE(green_arrow);

    // A command through Portlink shows in the list.
    const sCOM_CONFIG slower{0, 0, 4800, NOPARITY, ONESTOPBIT, 7, 0, -1};
    ASSERT_EQ(F_ConfigPortParam2(1, &slower, "", "NOCLOCK"), 1);
    EXPECT_EQ(cell(list, row_of(list, 1), 2), "4800,N,7,1");
    EXPECT_EQ(cell(list, row_of(list, 1), 3), "NMEA0183 (NOCLOCK)");
    ASSERT_EQ(F_SetPortOFF(1), 1);
    EXPECT_EQ(cell(list, row_of(list, 1), 1), "Off");

    // After a box over the window, the keyboard is the list's again.
    helm::user::set_common_dialog_shown([](HWND) { helm::user::testing::press_escape(); });
    MessageBox(server.window(), "Port 2 is busy.", "Portserver", MB_OK);
    helm::user::set_common_dialog_shown({});
    EXPECT_EQ(GetFocus(), list);

    // The operator picks socket 1: the spy view starts over on that port.
    helm::user::testing::click_at(row_point(list, row_of(list, 33)));
    EXPECT_EQ(server.view().selected_port(), 33);
    EXPECT_TRUE(spy_lines(server.view().spy()).empty());
    EXPECT_EQ(SendMessage(spy, LB_GETHORIZONTALEXTENT, 0, 0), 0) << "the new port's lines set the width anew";
}

// A minimised window shows nothing: its monitor leaves the port until the
// window is restored.
TEST_F(ServerWindow, MinimisedWindowWatchesNothing)
{
    PortServer server(ServerOptions::parse("/remote"));
    ASSERT_TRUE(server.start());
    sMMF_CLIENT client{};
    ASSERT_EQ(F_OpenSerialMMF(&client, 1), 1);
    const sMMF_HEADER* raw = helm::portlink::raw_header(client);
    EXPECT_TRUE(helm::test::eventually([&] { return raw->subscriber_count == 1; }));
    ShowWindow(server.window(), SW_MINIMIZE);
    EXPECT_TRUE(helm::test::eventually([&] { return raw->subscriber_count == 0; }));
    ShowWindow(server.window(), SW_RESTORE);
    EXPECT_TRUE(helm::test::eventually([&] { return raw->subscriber_count == 1; }));
    EXPECT_EQ(+raw->subscribers[0], server.view().monitor_thread());
    F_CloseSerialMMF(&client);
}

TEST_F(ServerWindow, SpyLinesShowControlBytes)
{
    helm::portserver::MonitoredRecord record;
    record.local_time.wHour = 9;
    record.local_time.wMinute = 5;
    record.local_time.wSecond = 7;
    record.local_time.wMilliseconds = 42;
    record.bytes = std::string("$A\x01\x7F\xE9\r\n", 7);
    EXPECT_EQ(helm::portserver::PortsView::spy_line(record), "09:05:07.042  $A<01><7F>\xE9<CR><LF>");
}

TEST_F(ServerWindow, OperatorCloseAsksWhileClientsAreSubscribed)
{
    std::vector<helm::user::MessageBoxQuestion> questions;
    int answer = IDNO;
    helm::user::set_message_box_answer([&](const helm::user::MessageBoxQuestion& q) {
        questions.push_back(q);
        return answer;
    });
    {
        // No client: the window closes at once, its own monitor not counted.
        PortServer server(ServerOptions::parse("/remote"));
        ASSERT_TRUE(server.start());
        ASSERT_EQ(server.view().selected_port(), 1);
        EXPECT_TRUE(server.close_by_operator());
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(F_IsPortDispo(1), 0);
    }

    PortServer server(ServerOptions::parse("/remote"));
    ASSERT_TRUE(server.start());
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    sMMF_CLIENT client{};
    ASSERT_EQ(F_OpenSerialMMF(&client, 33), 1);
    ASSERT_EQ(F_ConnectThreadToMMF(&client, GetCurrentThreadId(), 0), 1);

    SendMessage(server.window(), WM_CLOSE, 0, 0);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(questions[0].owner, server.window());
    EXPECT_EQ(questions[0].caption, "Portserver");
    EXPECT_NE(questions[0].text.find("Close it anyway?"), std::string::npos);
    EXPECT_EQ(F_IsPortDispo(33), 1);

    // A client's close request is refused without a question.
    EXPECT_EQ(F_StopServer(), 1);
    helm::user::testing::pump_until_idle();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(F_IsPortDispo(33), 1);

    answer = IDYES;
    SendMessage(server.window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(F_IsPortDispo(33), 0);
    EXPECT_EQ(FindWindow(PORTSERVER_WINDOW_CLASS, nullptr), nullptr);
    F_CloseSerialMMF(&client);
}

// The operator opens a port of the list (double click or Enter): a serial
// port that is off gets the dialog of its line settings, one that is on
// nothing; OK takes the settings, Cancel leaves them, and a failure is told
// in a box.
TEST_F(ServerWindow, OperatorEditsTheLineSettingsOfAPortThatIsOff)
{
    namespace driver = helm::user::testing;
    std::vector<helm::user::MessageBoxQuestion> boxes;
    helm::user::set_message_box_answer([&](const helm::user::MessageBoxQuestion& q) {
        boxes.push_back(q);
        return IDOK;
    });
    PortServer server(ServerOptions::parse("/remote"));
    ASSERT_TRUE(server.start());
    const HWND list = server.view().list();
    auto settings = [&] { return cell(list, row_of(list, 1), 2); };
    int shown = 0;
    driver::when_dialog_shown("COM1 Properties", [&](HWND dialog) {
        ++shown;
        driver::click(GetDlgItem(dialog, IDCANCEL));
    });

    driver::double_click_at(row_point(list, row_of(list, 1)));
    EXPECT_EQ(shown, 0) << "the port is on";

    ASSERT_EQ(F_SetPortOFF(1), 1);
    driver::focus(list);
    ListView_SetItemState(list, row_of(list, 1), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    driver::press_enter();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(settings(), "19200,O,8,2");

    std::vector<std::string> before;
    driver::when_dialog_shown("COM1 Properties", [&](HWND dialog) {
        for (int id : {IDC_PORT_BAUD, IDC_PORT_DATA_BITS, IDC_PORT_PARITY, IDC_PORT_STOP_BITS})
            before.push_back(driver::item_text(dialog, id));
        EXPECT_TRUE(driver::pick_combo_text(GetDlgItem(dialog, IDC_PORT_BAUD), "4800"));
        EXPECT_TRUE(driver::pick_combo_text(GetDlgItem(dialog, IDC_PORT_DATA_BITS), "7"));
        EXPECT_TRUE(driver::pick_combo_text(GetDlgItem(dialog, IDC_PORT_PARITY), "Even"));
        EXPECT_TRUE(driver::pick_combo_text(GetDlgItem(dialog, IDC_PORT_STOP_BITS), "1"));
        driver::click(GetDlgItem(dialog, IDOK));
    });
    driver::double_click_at(row_point(list, row_of(list, 1)));
    EXPECT_EQ(before, (std::vector<std::string>{"19200", "8", "Odd", "2"}));
    EXPECT_EQ(settings(), "4800,E,7,1");
    ASSERT_EQ(F_SetPortON(1), 1);
    EXPECT_EQ(m_pty.line().baud, 4800u);
    EXPECT_FALSE(m_pty.line().two_stop_bits);
    EXPECT_TRUE(boxes.empty());

    // The device's name no longer leads to a port: the box tells why.
    ASSERT_EQ(F_SetPortOFF(1), 1);
    setenv("HELM_COM1", "/nonexistent/tty", 1);
    driver::double_click_at(row_point(list, row_of(list, 1)));
    setenv("HELM_COM1", m_pty.path().c_str(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Serial OnCommSettings");
    EXPECT_EQ(boxes[0].text, "The system cannot find the file specified.\r\n");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(boxes[0].owner, server.window());
    EXPECT_EQ(settings(), "4800,E,7,1");

    // The settings taken are the live ones written at the close.
    ASSERT_TRUE(server.close_if_unused());
    sCOM_CONFIG written{};
    sPORT_PROTOCOL protocol{};
    F_ReadPortConfig(&written, &protocol, 1);
    EXPECT_EQ(written.baud, 4800);
    EXPECT_EQ(written.data_bits, 7);
    EXPECT_EQ(written.parity, EVENPARITY);
    EXPECT_EQ(written.stop_bits, ONESTOPBIT);
}

// A client asks the server to close while the operator has a port's dialog
// open: the close waits for the dialog, whose channel it would take down.
TEST_F(ServerWindow, CloseRequestWaitsForTheSettingsDialog)
{
    namespace driver = helm::user::testing;
    PortServer server(ServerOptions::parse("/remote/sleep"));
    ASSERT_TRUE(server.start());
    const HWND list = server.view().list();
    bool open_after_request = false;
    driver::when_dialog_shown("COM1 Properties", [&](HWND dialog) {
        EXPECT_EQ(F_StopServer(), 1);
        driver::pump_until_idle();
        open_after_request = IsWindow(dialog) && FindWindow(PORTSERVER_WINDOW_CLASS, nullptr) != nullptr;
        driver::click(GetDlgItem(dialog, IDCANCEL));
    });
    driver::double_click_at(row_point(list, row_of(list, 1)));
    EXPECT_TRUE(open_after_request);
    EXPECT_EQ(FindWindow(PORTSERVER_WINDOW_CLASS, nullptr), nullptr) << "closed once the dialog ended";
}

// A GPS time sentence on a port whose options allow it sets the PC's clock
// through the setter Portserver installs; in synchro mode the window is told.
// Without the privilege, one trace line says so and the server runs on.
TEST_F(ServerWindow, GpsTimeSetsTheClock)
{
    std::mutex mutex;
    std::vector<std::string> traces;
    helm::kernel::set_trace_sink([&](std::string_view text) {
        std::lock_guard lock(mutex);
        traces.emplace_back(text);
    });
    auto traced = [&](const char* words) {
        std::lock_guard lock(mutex);
        return std::count_if(traces.begin(), traces.end(),
                             [&](const std::string& t) { return t.find(words) != std::string::npos; });
    };
    std::vector<SYSTEMTIME> set;
    BOOL allowed = TRUE;
    helm::portserver::install_clock_setter([&](const SYSTEMTIME& t) {
        std::lock_guard lock(mutex);
        set.push_back(t);
        if (!allowed)
            SetLastError(ERROR_PRIVILEGE_NOT_HELD);
        return allowed;
    });
    auto set_count = [&] {
        std::lock_guard lock(mutex);
        return set.size();
    };
    setenv("TZ", "UTC", 1);
    tzset();
    F_setServerSynchroMode(1);

    PortServer server(ServerOptions::parse("/remote"));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(helm::portlink::testing::pass_first_block(m_pty));
    ASSERT_TRUE(m_pty.write("$GPZDA,123456.50,11,12,2026,00,00\r\n"));
    EXPECT_TRUE(pump_until([&] { return traced("clock was set from GPS time") == 1; }));
    ASSERT_EQ(set_count(), 1u);
    EXPECT_EQ(set[0].wYear, 2026);
    EXPECT_EQ(set[0].wMonth, 12);
    EXPECT_EQ(set[0].wDay, 11);
    EXPECT_EQ(set[0].wHour, 12);
    EXPECT_EQ(set[0].wMinute, 34);
    EXPECT_EQ(set[0].wSecond, 56);
    EXPECT_EQ(set[0].wMilliseconds, 500);

    // No privilege: one line however many sentences come, and no synchro.
    allowed = FALSE;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_pty.write("$GPZDA,123457.00,11,12,2026,00,00\r\n"));
    EXPECT_TRUE(pump_until([&] { return set_count() == 4u; }));
    helm::user::testing::pump_until_idle();
    EXPECT_EQ(traced("no privilege to set it"), 1);
    EXPECT_EQ(traced("clock was set from GPS time"), 1);

    // NOCLOCK in the port's options: the sentence is parsed, nothing is set.
    const sCOM_CONFIG unchanged{0, 0, -1, -1, -1, -1, 0, -1};
    ASSERT_EQ(F_ConfigPortParam2(1, &unchanged, "", "NOCLOCK"), 1);
    sMMF_CLIENT client{};
    ASSERT_EQ(F_OpenSerialMMF(&client, 1), 1);
    ASSERT_EQ(F_ConnectThreadToMMF(&client, GetCurrentThreadId(), 0), 1);
    ASSERT_TRUE(m_pty.write("$GPZDA,123458.00,11,12,2026,00,00\r\n"));
    const UINT parsed = helm::portlink::channel_messages().new_parsed_data;
    MSG msg{};
    EXPECT_TRUE(helm::test::eventually([&] { return PeekMessage(&msg, nullptr, parsed, parsed, PM_REMOVE) != 0; }));
    EXPECT_EQ(set_count(), 4u);
    F_DisconnectThreadToMMF(&client, GetCurrentThreadId());
    F_CloseSerialMMF(&client);

    F_setServerSynchroMode(0);
    helm::kernel::set_local_time_setter({});
    helm::kernel::set_trace_sink({});
    unsetenv("TZ");
    tzset();
}

}  // namespace
