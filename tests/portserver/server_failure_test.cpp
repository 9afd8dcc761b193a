// What the server does when clients, the line or the server itself go
// wrong: refused commands, a client killed while subscribed, a device that
// goes away, a server killed under its clients.
#include <signal.h>
#include <sys/wait.h>

#include <cstring>

#include "helm/portlink/testing/first_block.h"
#include "server_fixture.h"

using namespace helm::portserver::testing;
using helm::portlink::testing::pass_first_block;

namespace {

LRESULT send_command(ULONG_PTR code, const void* block, DWORD size)
{
    HWND window = FindWindow(PORTSERVER_WINDOW_CLASS, nullptr);
    COPYDATASTRUCT data{code, size, const_cast<void*>(block)};
    return SendMessage(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

class ServerFailures : public ServerTest {};

TEST_F(ServerFailures, CommandsWithABadPortOrBlockAreRefused)
{
    start_with_port_on();
    sCOM_CMD command{};
    struct Case {
        const char* what;
        ULONG_PTR code;
        int port;
        DWORD size;
    };
    const Case cases[] = {
        {"port 0", SRV_CMD_COM_OFF, 0, sizeof command},
        {"socket port on a serial code", SRV_CMD_COM_OFF, 33, sizeof command},
        {"port beyond the last", SRV_CMD_COM_WRITE, 38, sizeof command},
        {"port not present", SRV_CMD_COM_ON, 7, sizeof command},
        {"short block", SRV_CMD_COM_OFF, 1, sizeof command - 1},
        {"long block", SRV_CMD_COM_OFF, 1, sizeof command + 1},
        {"socket code with a serial block", SRV_CMD_SOCK_OFF, 33, sizeof command},
        {"unknown code", 104, 1, sizeof command},
    };
    std::vector<char> block(sizeof command + 1, 0);
    for (const Case& c : cases) {
        command.port = c.port;
        std::memcpy(block.data(), &command, sizeof command);
        EXPECT_EQ(send_command(c.code, block.data(), c.size), 0) << c.what;
    }
    // A configuration no line can take changes nothing (-1 leaves a value).
    struct Bad {
        const char* what;
        sCOM_CONFIG config;  // present, on, baud, parity, stop code, data bits, trigger, time-out
    };
    const Bad bad[] = {
        {"parity 9", {0, 0, -1, 9, -1, -1, 0, -1}},
        {"1 baud", {0, 0, 1, -1, -1, -1, 0, -1}},
        {"INT_MAX baud", {0, 0, 0x7FFFFFFF, -1, -1, -1, 0, -1}},
        {"baud 0", {0, 0, 0, -1, -1, -1, 0, -1}},
        {"4 data bits", {0, 0, -1, -1, -1, 4, 0, -1}},
        {"1.5 stop bits with 8 data bits", {0, 0, -1, -1, ONE5STOPBITS, -1, 0, -1}},
    };
    for (const Bad& b : bad) {
        sCOM_CMD config{};
        config.port = 1;
        config.config = b.config;
        EXPECT_EQ(send_command(SRV_CMD_COM_CONFIG, &config, sizeof config), 0) << b.what;
        EXPECT_EQ(F_ConfigPort(1, b.config.baud, b.config.stop_bits, b.config.parity, b.config.data_bits, "NMEA0183"),
                  0)
            << b.what;
    }
    // The port is still on and answers.
    EXPECT_EQ(F_IsPortDispo(1), 1);
    EXPECT_EQ(F_GetPortOnOff(1), 1);
    EXPECT_EQ(F_ConnectWriteDataToPort(1, "ok\r\n"), 1);
    EXPECT_EQ(m_pty->read(4), "ok\r\n");
}

HELM_TEST_CHILD(subscribe_and_wait)
{
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    sMMF_CLIENT client{};
    if (F_OpenSerialMMF(&client, 1) != 1 || F_ConnectThreadToMMF(&client, GetCurrentThreadId(), 2) != 1)
        return 2;
    for (;;)
        wait_for_message(&msg, 1000);
}

TEST_F(ServerFailures, AKilledSubscriberDoesNotKeepTheServerAlive)
{
    start_with_port_on();
    sMMF_CLIENT client{};
    ASSERT_EQ(F_OpenSerialMMF(&client, 1), 1);
    {
        helm::test::Child child = helm::test::spawn_child("subscribe_and_wait");
        // The parsed list: the raw list of the port the server's window
        // watches also holds the window's own monitor thread.
        ASSERT_TRUE(helm::test::eventually(
            [&] { return helm::portlink::parsed_header(client)->subscriber_count == 1; }, 10000));
        // While it lives, the close request is refused.
        EXPECT_EQ(F_StopServer(), 1);
        Sleep(300);
        EXPECT_TRUE(server_running());
        child.kill();
    }
    // Data on the line: the posts to the dead thread fail and take it off.
    ASSERT_TRUE(pass_first_block(*m_pty));
    m_pty->write(sentence("KVTRO,1,2,3"));
    EXPECT_TRUE(helm::test::eventually([&] { return helm::portlink::parsed_header(client)->subscriber_count == 0; }));
    EXPECT_EQ(F_CloseSerialMMF(&client), 0);
    EXPECT_EQ(F_StopServer(), 1);
    EXPECT_TRUE(helm::test::eventually([] { return !server_running(); }, 10000));
}

TEST_F(ServerFailures, ASubscriberKilledOnAQuietLineIsNotCountedAtClose)
{
    start_with_port_on();
    helm::test::Child child = helm::test::spawn_child("subscribe_and_wait");
    sMMF_CLIENT client{};
    ASSERT_EQ(F_OpenSerialMMF(&client, 1), 1);
    ASSERT_TRUE(helm::test::eventually(
        [&] { return helm::portlink::parsed_header(client)->subscriber_count == 1; }, 10000));
    EXPECT_EQ(F_CloseSerialMMF(&client), 0);
    child.kill();
    EXPECT_EQ(F_StopServer(), 1);
    EXPECT_TRUE(helm::test::eventually([] { return !server_running(); }, 10000));
}

// Switches port <port> on (a port already on stays as it is); with
// "subscribe" joins both its blocks; then publishes "ready" and waits to
// be killed.
HELM_TEST_CHILD(switch_on_and_wait)
{
    const int port = std::atoi(args.at(0).c_str());
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    F_SetPortON(port);
    if (F_GetPortOnOff(port) != 1)
        return 2;
    sMMF_CLIENT client{};
    if (args.at(1) == "subscribe" &&
        (F_OpenSerialMMF(&client, port) != 1 || F_ConnectThreadToMMF(&client, GetCurrentThreadId(), 2) != 1))
        return 3;
    helm::test::write_file(args.at(2), "ready");
    for (;;)
        wait_for_message(&msg, 1000);
}

// A client killed while subscribed to a port it switched on cannot switch
// it off as it would have at its end: the server sees the death and turns
// the port off (in the file too). A port switched on by a program that did
// not stay subscribed (a settings program) stays on, as one switched on by
// a client that lives while the killed one was only subscribed.
TEST_F(ServerFailures, APortSwitchedOnByAClientKilledWhileSubscribedTurnsOff)
{
    helm::serial::testing::PtyPort second(2), third(3), fourth(4);
    ASSERT_TRUE(second.ok() && third.ok() && fourth.ok());
    ASSERT_FALSE(server_running());
    ASSERT_EQ(F_RunServerInSleepMode(0), 1);
    ASSERT_TRUE(helm::test::eventually(server_running, 10000));
    for (int port = 1; port <= 4; ++port)
        ASSERT_EQ(F_ConfigPort(port, 19200, TWOSTOPBITS, ODDPARITY, 8, "NMEA0183"), 1) << port;
    ASSERT_EQ(F_SetPortON(3), 1);  // by this process, which lives on
    struct Case {
        int port;
        const char* subscribe;
        int on_after;
    } cases[] = {
        {1, "subscribe", 0},     // switched on and subscribed: turns off
        {2, "no", 1},            // switched on, never subscribed: stays on
        {3, "subscribe", 1},     // subscribed to a port another switched on
        {4, "subscribe", 0},     // as port 1, but a record's post finds the death
    };
    std::vector<helm::test::Child> children;
    for (const Case& c : cases) {
        const std::string ready = m_dir.file("ready" + std::to_string(c.port));
        children.push_back(helm::test::spawn_child("switch_on_and_wait", {std::to_string(c.port), c.subscribe, ready}));
        ASSERT_TRUE(helm::test::eventually([&] { return !helm::test::read_file(ready).empty(); }, 10000)) << c.port;
        ASSERT_EQ(F_GetPortOnOff(c.port), 1) << c.port;
    }
    sMMF_CLIENT client{}, busy{};
    ASSERT_EQ(F_OpenSerialMMF(&client, 1), 1);
    ASSERT_EQ(F_OpenSerialMMF(&busy, 4), 1);
    for (auto& child : children)
        child.kill();
    // Port 4's line speaks on: a record's post finds the death and takes
    // the dead subscriber off the list. Port 1's stays quiet: no failed
    // post tells the server of the death.
    EXPECT_TRUE(helm::test::eventually(
        [&] {
            fourth.write(sentence("KVTRO,1,2,3"));
            return helm::portlink::parsed_header(busy)->subscriber_count == 0;
        },
        10000));
    EXPECT_TRUE(helm::test::eventually([] { return F_GetPortOnOff(1) == 0 && F_GetPortOnOff(4) == 0; }, 10000));
    EXPECT_EQ(+helm::portlink::parsed_header(client)->on, 0);
    EXPECT_EQ(+helm::portlink::parsed_header(client)->subscriber_count, 0) << "its dead subscription stayed";
    for (const Case& c : cases)
        EXPECT_EQ(F_GetPortOnOff(c.port), c.on_after) << c.port;
    // Switched on again, the port works as before.
    EXPECT_EQ(F_SetPortON(1), 1);
    EXPECT_EQ(F_ConnectWriteDataToPort(1, "on\r\n"), 1);
    EXPECT_EQ(m_pty->read(4), "on\r\n");
    F_CloseSerialMMF(&client);
    F_CloseSerialMMF(&busy);
}

// A device that goes away turns its port off, in the header and in the
// settings file, so that a client sees it and switching the port on again
// tries the device again.
TEST_F(ServerFailures, ADeviceThatGoesAwayTurnsItsPortOff)
{
    // COM1 is reached through a link, as a device that comes back under the
    // same name would be.
    const std::string link = m_dir.file("com1");
    ASSERT_EQ(symlink(m_pty->path().c_str(), link.c_str()), 0);
    setenv("HELM_COM1", link.c_str(), 1);
    start_with_port_on();
    sMMF_CLIENT client{};
    ASSERT_EQ(F_OpenSerialMMF(&client, 1), 1);
    EXPECT_EQ(+helm::portlink::parsed_header(client)->on, 1);

    m_pty->unplug();
    EXPECT_TRUE(helm::test::eventually([] { return F_GetPortOnOff(1) == 0; }, 10000));
    EXPECT_EQ(+helm::portlink::parsed_header(client)->on, 0);
    EXPECT_EQ(+helm::portlink::raw_header(client)->on, 0);
    EXPECT_TRUE(server_running());
    EXPECT_EQ(F_IsPortDispo(1), 1);
    EXPECT_EQ(F_SetPortON(1), 0) << "the device is still gone";
    EXPECT_EQ(F_GetPortOnOff(1), 0);

    // The device is back: switched on, the port opens it again.
    helm::serial::testing::PtyPort back(9);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(unlink(link.c_str()), 0);
    ASSERT_EQ(symlink(back.path().c_str(), link.c_str()), 0);
    EXPECT_EQ(F_SetPortON(1), 1);
    EXPECT_EQ(F_GetPortOnOff(1), 1);
    EXPECT_EQ(+helm::portlink::parsed_header(client)->on, 1);
    EXPECT_EQ(F_ConnectWriteDataToPort(1, "back\r\n"), 1);
    EXPECT_EQ(back.read(6), "back\r\n");
    F_CloseSerialMMF(&client);
    EXPECT_EQ(F_StopServer(), 1);
    EXPECT_TRUE(helm::test::eventually([] { return !server_running(); }, 10000));
}

TEST_F(ServerFailures, ServerKilledUnderASubscribedClient)
{
    start_with_port_on();
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    sMMF_CLIENT client{};
    ASSERT_EQ(F_OpenSerialMMF(&client, 1), 1);
    ASSERT_EQ(F_ConnectThreadToMMF(&client, GetCurrentThreadId(), 2), 1);
    const pid_t pid = server_pid();
    ASSERT_NE(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    EXPECT_TRUE(helm::test::eventually([] { return F_IsPortDispo(1) == 0; }, 10000));
    EXPECT_TRUE(helm::test::eventually([] { return !server_running(); }, 10000));
    EXPECT_EQ(F_StopServer(), 0);
    EXPECT_EQ(F_SetPortOFF(1), 0);
    // The client's view stays readable until it lets go.
    EXPECT_EQ(+helm::portlink::parsed_header(client)->port, 1);
    F_DisconnectThreadToMMF(&client, GetCurrentThreadId());
    EXPECT_EQ(F_CloseSerialMMF(&client), 0);
}

// Takes messages until a parsed record of port `port` whose text is `text`.
bool record_arrives(sMMF_CLIENT& client, int port, const std::string& text)
{
    MSG msg;
    char out[256];
    const uint64_t end = GetTickCount64() + 10000;
    for (uint64_t now; (now = GetTickCount64()) < end;) {
        if (!wait_for_message(&msg, static_cast<DWORD>(end - now)))
            return false;
        const int length =
            msg.message == helm::portlink::channel_messages().new_parsed_data
                ? helm::portlink::read_raw_text(client, msg.lParam, out, sizeof out, GetMessageExtraInfo())
                : -1;
        if (length > 0 && msg.wParam == static_cast<WPARAM>(port) && out == text)
            return true;
    }
    return false;
}

// A client that holds its blocks through a server crash sees the server
// gone, and gets records again from the server started after it without
// doing anything: the blocks, and their subscriber lists, outlive the
// server that made them.
TEST_F(ServerFailures, AClientGetsRecordsAgainFromARestartedServer)
{
    start_with_port_on();
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    sMMF_CLIENT client{};
    ASSERT_EQ(F_OpenSerialMMF(&client, 1), 1);
    ASSERT_EQ(F_ConnectThreadToMMF(&client, GetCurrentThreadId(), 0), 1);
    const std::string before = sentence("PKVTR,before");
    ASSERT_TRUE(pass_first_block(*m_pty));
    ASSERT_TRUE(m_pty->write(before));
    ASSERT_TRUE(record_arrives(client, 1, before));

    const pid_t crashed = server_pid();
    ASSERT_GT(crashed, 0);
    ASSERT_EQ(::kill(crashed, SIGKILL), 0);
    EXPECT_TRUE(helm::test::eventually([] { return F_IsPortDispo(1) == 0; }, 10000)) << "the client was not told";
    int status = 0;
    waitpid(crashed, &status, 0);

    // Started again, as another program of the suite would; the port is on
    // in the settings file, so it opens at once.
    ASSERT_EQ(F_RunServer(0), 1);
    ASSERT_TRUE(helm::test::eventually([] { return F_IsPortDispo(1) == 1 && F_GetPortOnOff(1) == 1; }, 10000));
    ASSERT_TRUE(pass_first_block(*m_pty));
    const std::string after = sentence("PKVTR,after");
    ASSERT_TRUE(m_pty->write(after));
    EXPECT_TRUE(record_arrives(client, 1, after)) << "no record from the restarted server";
    F_DisconnectThreadToMMF(&client, GetCurrentThreadId());
    EXPECT_EQ(F_CloseSerialMMF(&client), 0);
}

// A socket's blocks held by a client across a server crash cannot be made
// by the next server while it holds them; once it has let them go, the
// socket can be set up and switched on again in that same server.
TEST_F(ServerFailures, ASocketHeldAcrossACrashServesOnceItsClientLetsGo)
{
    ASSERT_EQ(F_RunServerInSleepMode(0), 1);
    ASSERT_TRUE(helm::test::eventually(server_running, 10000));
    sMMF_CLIENT client{};
    ASSERT_EQ(F_OpenSerialMMF(&client, 33), 1);
    const pid_t crashed = server_pid();
    ASSERT_GT(crashed, 0);
    ASSERT_EQ(::kill(crashed, SIGKILL), 0);
    ASSERT_TRUE(helm::test::eventually([] { return !server_running(); }, 10000));
    int status = 0;
    waitpid(crashed, &status, 0);

    ASSERT_EQ(F_RunServerInSleepMode(0), 1);
    ASSERT_TRUE(helm::test::eventually(server_running, 10000));
    sSOCK_CONFIG config{0, 0, 0, {127, 0, 0, 1}, 5000, SOCK_MODE_UDP_PEER};
    EXPECT_EQ(F_ConfigSockParam(33, &config, "NMEA0183"), 0) << "made while a client held them";
    EXPECT_EQ(F_CloseSerialMMF(&client), 0);
    EXPECT_EQ(F_ConfigSockParam(33, &config, "NMEA0183"), 1);
    EXPECT_EQ(F_SetPortON(33), 1);
    EXPECT_EQ(F_GetPortOnOff(33), 1);
    EXPECT_EQ(F_SetPortOFF(33), 1);
}

}  // namespace
