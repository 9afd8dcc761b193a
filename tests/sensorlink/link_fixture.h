// The sensor link end to end: a test window playing the main program's main
// window, a real Portserver started through Portlink, and the talvor-sim
// program on a pseudo-terminal mapped to COM1 or on a TCP port, all in the
// test program's own station.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "../portserver/server_fixture.h"
#include "helm/sensorlink/C_Q_Server.h"
#include "helm/sensorlink/testing/main_window_stand_in.h"
#include "helm/sensorlink/testing/simulator_process.h"
#include "helm/talvor_sim/simulator.h"

namespace helm::sensorlink::testing {

// The main program's link parameters: 19200 baud, odd parity, 2 stop bits;
// a TCP client of the sensor's address on `port`.
inline sCNX_PARAM serial_link() { return {19200, 1, 2, 0, 1, {0, 0, 0, 0}, 0}; }
inline sCNX_PARAM tcp_link(uint16_t port) { return {19200, 1, 2, 0, 1, {127, 0, 0, 1}, port}; }

// A local TCP port nobody listens on now, for the simulator: the sensor's
// own port (8110) may be taken by another program's simulator, whose
// sentences this test would read.
inline uint16_t free_tcp_port()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    uint16_t port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

class LinkTest : public helm::portserver::testing::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        link = std::make_unique<C_Q_Server>();
        link->F_UpdateCheminSoft(m_dir.path().c_str(), true, 0);
        window = std::make_unique<MainWindowStandIn>(*link);
    }

    void TearDown() override
    {
        // The link lets go of the port before the server is asked to close.
        link.reset();
        window.reset();
        ServerTest::TearDown();
        sim.stop();
    }

    // The simulator on a pseudo-terminal that COM1 names, then the server.
    void start_on_pty(std::vector<std::string> args)
    {
        args.insert(args.begin(), "--pty");
        ASSERT_TRUE(sim.start(args));
        setenv("HELM_COM1", sim.where().c_str(), 1);
        start_server();
    }

    void start_server()
    {
        ASSERT_EQ(F_RunServerInSleepMode(0), 1);
        ASSERT_TRUE(helm::test::eventually(helm::portserver::testing::server_running, 10000));
    }

    void connect(unsigned short type, unsigned short port, sCNX_PARAM param)
    {
        ASSERT_EQ(link->F_ConnectToSystem(type, port, &param), 0);
        ASSERT_TRUE(window->pump_until([&] { return window->states().size() >= 2; }, 20000));
        ASSERT_EQ(window->states(), (std::vector<WPARAM>{SERVER_STATE_CONNECTING, SERVER_STATE_CONNECTED}));
        ASSERT_EQ(link->F_GetCnxSystemState(), port);
    }

    // Until the model is known, every ask of the reading is answered and
    // what the last answer tells has come.
    bool wait_for_full_load(int timeout_ms)
    {
        C_Q_TvrCtrlCmd& cmd = *link->F_GetTvrCtrlCmd();
        const UINT start_load = C_Q_TvrCtrlCmd::F_GetTvrStartLoadMsg();
        return window->pump_until(
                   [&] { return window->count(start_load) > 0 && cmd.F_GetTailleFifo() == 0; }, timeout_ms) &&
               window->pump_past_reader(timeout_ms);
    }

    std::string trace() const { return helm::test::read_file(m_dir.file("DebugFile/Recept_Send_Debug.txt")); }

    SimulatorProcess sim;
    std::unique_ptr<C_Q_Server> link;
    std::unique_ptr<MainWindowStandIn> window;
};

inline size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace helm::sensorlink::testing
