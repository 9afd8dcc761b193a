// Sockets over loopback only.
#include "helm/net/sockets.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <map>
#include <set>
#include <string>
#include <thread>

#include "helm/kernel/error.h"
#include "helm/kernel/objects.h"
#include "helm/kernel/threads.h"
#include "helm/test/support.h"

namespace {

using namespace helm::net;

// Builds an endpoint on the loopback address. Port 0 asks the system for any free port when
// listening, which is why the tests read local_port() back afterwards.
Endpoint loopback(uint16_t port)
{
    return {kLoopback, port};
}

// Reads what a single receive() gives, at most 256 bytes. A time-out (0) and an error (-1) both
// give an empty string, so callers cannot tell them apart.
std::string receive_text(TcpClient& client, DWORD timeout_ms = 2000)
{
    char buffer[256];
    int n = client.receive(buffer, sizeof buffer, timeout_ms);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// Each accepted text must format back to exactly itself, so leading zeros, a trailing space, an
// empty part and fewer or more than four parts must all be rejected.
TEST(Ipv4, ParsesOnlyDottedQuads)
{
    struct {
        const char* text;
        bool ok;
        uint32_t address;
    } cases[] = {{"127.0.0.1", true, 0x7F000001u}, {"0.0.0.0", true, 0},       {"255.255.255.255", true, 0xFFFFFFFFu},
                 {"192.168.1.10", true, 0xC0A8010Au}, {"256.0.0.1", false, 0}, {"1.2.3", false, 0},
                 {"1.2.3.4.5", false, 0},            {"1.2.3.4 ", false, 0},   {"1..3.4", false, 0},
                 {"0001.2.3.4", false, 0},           {"a.b.c.d", false, 0},    {"", false, 0}};
    for (auto& c : cases) {
        uint32_t address = 0;
        EXPECT_EQ(parse_ipv4(c.text, address), c.ok) << c.text;
        // Value and formatting are checked only for accepted cases; for rejected ones the
        // out-parameter is not looked at.
        if (c.ok) {
            EXPECT_EQ(address, c.address);
            EXPECT_EQ(format_ipv4(address), c.text);
        }
    }
}

// The map keyed by the id that receive() reports proves three distinct ids, one per client,
// whatever order the bytes arrive in.
TEST(TcpServerTest, ServesSeveralClientsAndDropsThoseThatLeave)
{
    // The argument caps accepted clients: with 1, the next test keeps client_count at 1 after a
    // second connect.
    TcpServer server(3);
    ASSERT_TRUE(server.listen(loopback(0)));
    ASSERT_NE(server.local_port(), 0);

    TcpClient clients[3];
    for (TcpClient& c : clients)
        ASSERT_TRUE(c.connect(loopback(server.local_port())));

    std::map<int, std::string> heard;  // by client id
    for (int i = 0; i < 3; ++i) {
        std::string text = "$GPZDA," + std::to_string(i) + "\r\n";
        ASSERT_EQ(clients[i].send(text.data(), static_cast<int>(text.size())), static_cast<int>(text.size()));
    }
    // Accepting a client also happens inside receive(), and one call may return only part of a
    // line. So bytes are appended per id for up to 50 rounds of 200 ms, until three ids have been
    // heard.
    for (int round = 0; round < 50 && heard.size() < 3; ++round) {
        char buffer[64];
        int id = 0;
        int n = server.receive(buffer, sizeof buffer, 200, &id);
        if (n > 0)
            heard[id] += std::string(buffer, static_cast<size_t>(n));
    }
    ASSERT_EQ(heard.size(), 3u) << "each client with its own id";
    std::set<std::string> texts;
    for (auto& [id, text] : heard)
        texts.insert(text);
    EXPECT_EQ(texts, (std::set<std::string>{"$GPZDA,0\r\n", "$GPZDA,1\r\n", "$GPZDA,2\r\n"}));
    EXPECT_EQ(server.client_count(), 3u);

    // send_to_all returns how many clients took the bytes, here all 3.
    EXPECT_EQ(server.send_to_all("all\n", 4), 3);
    for (TcpClient& c : clients)
        EXPECT_EQ(receive_text(c), "all\n");
    // send_to takes an id as receive() reported it; heard.begin() is the smallest such id.
    EXPECT_TRUE(server.send_to(heard.begin()->first, "one", 3));

    // The server only notices the closed client inside receive(), so it is pumped with 50 ms
    // waits, for at most 20 rounds, until the count drops.
    clients[1].close();
    char buffer[16];
    for (int round = 0; round < 20 && server.client_count() == 3; ++round)
        server.receive(buffer, sizeof buffer, 50);
    EXPECT_EQ(server.client_count(), 2u);
    EXPECT_EQ(server.send_to_all("x", 1), 2);
    // An id no client has fails and leaves WSAENOTCONN as the last error.
    EXPECT_FALSE(server.send_to(999, "x", 1));
    EXPECT_EQ(WSAGetLastError(), WSAENOTCONN);
}

TEST(TcpServerTest, ClientsBeyondTheLimitAreTurnedAway)
{
    TcpServer server(1);
    ASSERT_TRUE(server.listen(loopback(0)));
    TcpClient first, second;
    ASSERT_TRUE(first.connect(loopback(server.local_port())));
    char buffer[16];
    // This receive() lets the server accept the first client.
    server.receive(buffer, sizeof buffer, 100);
    ASSERT_TRUE(second.connect(loopback(server.local_port())));  // the kernel accepts it first
    // The server takes the second connection but keeps only one client, and the second client sees
    // a reset.
    server.receive(buffer, sizeof buffer, 100);
    EXPECT_EQ(server.client_count(), 1u);
    // A long retry interval keeps the client from reconnecting within its receive(), so the reset
    // shows up as -1 with WSAECONNRESET.
    second.set_retry_interval(60000);
    EXPECT_EQ(second.receive(buffer, sizeof buffer, 1000), -1);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST(TcpClientTest, ReconnectsAfterItsServerRestarts)
{
    // Ports of its own: the port let go is not taken meanwhile by another
    // test's socket on the machine.
    helm::test::enter_own_network();
    // Held by unique_ptr so reset() can destroy the server mid-test and a new one can listen on
    // the same port.
    auto server = std::make_unique<TcpServer>();
    ASSERT_TRUE(server->listen(loopback(0)));
    const uint16_t port = server->local_port();

    TcpClient client;
    // A 50 ms retry interval lets reconnect attempts happen within the short receive() calls
    // below.
    client.set_retry_interval(50);
    ASSERT_TRUE(client.connect(loopback(port)));
    char buffer[64];
    ASSERT_EQ(server->receive(buffer, sizeof buffer, 200), 0);  // accepts
    ASSERT_EQ(server->send_to_all("before\n", 7), 1);
    EXPECT_EQ(receive_text(client), "before\n");

    server.reset();  // the server goes away
    // The reset is reported once. After that the client counts as disconnected, sends fail with
    // WSAENOTCONN, and receive() returns 0 because retrying finds nobody.
    EXPECT_EQ(client.receive(buffer, sizeof buffer, 1000), -1);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    EXPECT_FALSE(client.is_connected());
    EXPECT_EQ(client.send("x", 1), -1);
    EXPECT_EQ(WSAGetLastError(), WSAENOTCONN);
    EXPECT_EQ(client.receive(buffer, sizeof buffer, 200), 0) << "nobody to connect to: a time-out";

    server = std::make_unique<TcpServer>();
    ASSERT_TRUE(server->listen(loopback(port))) << "the same port at once: " << WSAGetLastError();
    bool reconnected = false;
    // Both sides need pumping: client.receive() drives the reconnect attempts and server.receive()
    // accepts them, for up to 40 rounds of about 60 ms.
    for (int i = 0; i < 40 && !reconnected; ++i) {
        client.receive(buffer, sizeof buffer, 50);
        server->receive(buffer, sizeof buffer, 10);
        reconnected = client.is_connected() && server->client_count() == 1;
    }
    ASSERT_TRUE(reconnected);
    ASSERT_EQ(client.send("after\n", 6), 6);
    int n = server->receive(buffer, sizeof buffer, 1000);
    ASSERT_EQ(n, 6);
    EXPECT_EQ(std::string(buffer, 6), "after\n");
}

TEST(TcpClientTest, RefusedConnectionAndWakeUp)
{
    helm::test::enter_own_network();  // the closed port stays closed
    // Listening on port 0 and then closing gives a port known to be free, so a connect to it is
    // refused.
    TcpServer probe;
    ASSERT_TRUE(probe.listen(loopback(0)));
    uint16_t closed_port = probe.local_port();
    probe.close();

    TcpClient client;
    // The second argument bounds how long connect() waits in ms; a refusal returns false with
    // WSAECONNREFUSED.
    EXPECT_FALSE(client.connect(loopback(closed_port), 500));
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);

    // With a 10 s retry interval and a 5 s receive time-out, only wake() from the other thread can
    // end the wait early, and the 2 s bound checks that it did.
    client.set_retry_interval(10000);
    std::thread waker([&] {
        Sleep(100);
        client.wake();
    });
    char buffer[8];
    uint64_t start = helm::kernel::steady_ms();
    EXPECT_EQ(client.receive(buffer, sizeof buffer, 5000), 0);
    EXPECT_LT(helm::kernel::steady_ms() - start, 2000u) << "wake() ends the wait";
    waker.join();

    // A client that never had connect() called has no endpoint to retry, so receive() fails at
    // once instead of timing out.
    TcpClient never_set;
    EXPECT_EQ(never_set.receive(buffer, sizeof buffer, 10), -1);
    EXPECT_EQ(WSAGetLastError(), WSAENOTCONN);
}

TEST(UdpTest, PeersExchangeDatagramsAndOversizeIsReported)
{
    UdpPeer a, b;
    // open() takes the local endpoint, then the default destination. a never uses its destination,
    // because it replies with send_to.
    ASSERT_TRUE(a.open(loopback(0), loopback(0)));
    ASSERT_TRUE(b.open(loopback(0), loopback(a.local_port())));
    ASSERT_EQ(b.send("$HEHDT,12.5,T*00\r\n", 18), 18);
    char buffer[64];
    Endpoint from;
    ASSERT_EQ(a.receive(buffer, sizeof buffer, 1000, &from), 18);
    EXPECT_EQ(std::string(buffer, 18), "$HEHDT,12.5,T*00\r\n");
    EXPECT_EQ(from, loopback(b.local_port()));

    ASSERT_EQ(a.send_to(from, "0123456789", 10), 10);
    // A 10-byte datagram into 4 bytes: receive() returns -1 with WSAEMSGSIZE yet fills the buffer
    // with the first 4 bytes, and the other 6 are discarded.
    char small[4];
    EXPECT_EQ(b.receive(small, sizeof small, 1000), -1);
    EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
    EXPECT_EQ(std::string(small, 4), "0123");
    EXPECT_EQ(b.receive(small, sizeof small, 50), 0) << "the rest of the datagram is gone, as on Windows";

    // wake() also ends a UDP wait, with 0 as for a time-out.
    std::thread waker([&] {
        Sleep(50);
        a.wake();
    });
    uint64_t start = helm::kernel::steady_ms();
    EXPECT_EQ(a.receive(buffer, sizeof buffer, 5000), 0);
    EXPECT_LT(helm::kernel::steady_ms() - start, 2000u);
    waker.join();

    // After close(), send() fails with WSAENOTSOCK rather than the WSAENOTCONN a TCP client gives.
    a.close();
    EXPECT_EQ(a.send("x", 1), -1);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST(UdpTest, BroadcastOnTheLoopbackNetwork)
{
    const Endpoint loopback_broadcast{0x7FFFFFFFu, 0};  // 127.255.255.255
    UdpPeer listener;
    // The listener binds the any-address so datagrams sent to the broadcast address reach it; it
    // never sends, so its destination is unused.
    ASSERT_TRUE(listener.open({kAnyAddress, 0}, loopback(0)));
    Endpoint target{loopback_broadcast.address, listener.local_port()};

    UdpPeer plain;
    // A plain peer may open toward a broadcast target, but its send() fails with WSAEACCES; only
    // UdpBroadcast can send there.
    ASSERT_TRUE(plain.open(loopback(0), target));
    EXPECT_EQ(plain.send("no", 2), -1) << "broadcast needs the broadcast peer";
    EXPECT_EQ(WSAGetLastError(), WSAEACCES);

    UdpBroadcast sender;
    ASSERT_TRUE(sender.open({kAnyAddress, 0}, target));
    ASSERT_EQ(sender.send("$GPRMC\r\n", 8), 8);
    char buffer[32];
    ASSERT_EQ(listener.receive(buffer, sizeof buffer, 1000), 8);
    EXPECT_EQ(std::string(buffer, 8), "$GPRMC\r\n");
}

}  // namespace

namespace {

// What an event loop does: waits for the object's ready_fd, then takes
// what receive() gives with a time-out of 0, never waiting inside it.
bool ready_within(int fd, int timeout_ms = 5000)
{
    // True only when this one descriptor became readable within the time-out; a time-out of 0
    // makes it a single check that does not wait.
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeout_ms) == 1;
}

template <class Socket>
std::string take_all(Socket& socket)
{
    std::string got;
    char buffer[256];
    // Drains with time-out 0 until receive() returns 0 or -1, so an error looks the same as having
    // nothing left.
    for (int n; (n = socket.receive(buffer, sizeof buffer, 0)) > 0;)
        got.append(buffer, static_cast<size_t>(n));
    return got;
}

TEST(EventLoopSockets, EachKindIsServedFromItsReadyDescriptor)
{
    // A TCP server: a client to accept, then its bytes.
    TcpServer server;
    ASSERT_TRUE(server.listen(loopback(0)));
    TcpClient peer;
    ASSERT_TRUE(peer.connect(loopback(server.local_port())));
    ASSERT_TRUE(ready_within(server.ready_fd()));
    EXPECT_EQ(take_all(server), "");  // the connection is taken in
    ASSERT_EQ(peer.send("abc", 3), 3);
    ASSERT_TRUE(ready_within(server.ready_fd()));
    EXPECT_EQ(take_all(server), "abc");
    EXPECT_FALSE(ready_within(server.ready_fd(), 0)) << "nothing left to do";
    // A last argument of 0 makes send_to_all not wait either.
    EXPECT_EQ(server.send_to_all("x", 1, 0), 1);

    // A TCP client: the connection is made without waiting, then bytes come.
    TcpServer listener;
    ASSERT_TRUE(listener.listen(loopback(0)));
    TcpClient client;
    // A time-out of 0 only starts the connection, so the result is not checked; it may not have
    // completed yet.
    client.connect(loopback(listener.local_port()), 0);
    EXPECT_EQ(client.next_attempt_ms(), UINT64_MAX) << "under way or made";
    // Both sides are pumped with zero time-outs: take_all on the client carries its connection
    // forward, and the listener's receive() accepts it.
    ASSERT_TRUE(helm::test::eventually([&] {
        take_all(client);
        char b[8];
        listener.receive(b, sizeof b, 0);
        return client.is_connected() && listener.client_count() == 1;
    }));
    ASSERT_EQ(listener.send_to_all("hello", 5, 0), 1);
    ASSERT_TRUE(ready_within(client.ready_fd()));
    EXPECT_EQ(take_all(client), "hello");

    // A server that is not there: the client says when it tries again.
    TcpClient lonely;
    lonely.set_retry_interval(100);
    // Nothing is expected to listen on loopback port 1, so the attempt fails. next_attempt_ms()
    // then gives the steady-clock time of the next try, no more than the 100 ms interval from now.
    lonely.connect(loopback(1), 0);
    ASSERT_TRUE(helm::test::eventually([&] {
        take_all(lonely);
        return lonely.next_attempt_ms() != UINT64_MAX;
    }));
    EXPECT_LE(lonely.next_attempt_ms(), helm::kernel::steady_ms() + 100);
    EXPECT_FALSE(lonely.is_connected());

    // UDP.
    UdpPeer a, b;
    ASSERT_TRUE(a.open(loopback(0), loopback(0)));
    ASSERT_TRUE(b.open(loopback(0), loopback(a.local_port())));
    ASSERT_EQ(b.send("dgram", 5), 5);
    // A waiting datagram makes the UDP peer's descriptor readable, and take_all returns its 5
    // bytes.
    ASSERT_TRUE(ready_within(a.ready_fd()));
    EXPECT_EQ(take_all(a), "dgram");
}

}  // namespace
