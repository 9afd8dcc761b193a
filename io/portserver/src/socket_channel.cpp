/*
 * Runs one numbered socket as a channel of the port loop. open() builds the single transport the
 * connection mode names, hands its descriptor to the loop and resets the ring and parser. close()
 * and configure() tear it down through drop_socket(), and configure() reopens it when the socket
 * was on. At most one of m_server, m_client and m_udp is set, and send, receive and ready_fd go to
 * whichever it is. Received data is stamped with the tick at which it was taken.
 */
#include "socket_channel.h"

#include <cstdio>
#include <cstring>

#include "helm/kernel/objects.h"
#include "helm/outside/timestamper.h"
#include "helm/portlink/port_settings.h"
#include "helm/portlink/string_ids.h"

namespace helm::portserver {

using portlink::BlockKind;

namespace {

constexpr int kReceiveBlock = 1024;
// Blocks taken in one turn of the loop; the rest waits for the next turn.
constexpr int kBlocksPerTurn = 16;

net::Endpoint endpoint(const sSOCK_CONFIG& config)
{
    const BYTE* a = config.ip_address;
    return {static_cast<uint32_t>(a[0]) << 24 | static_cast<uint32_t>(a[1]) << 16 |
                static_cast<uint32_t>(a[2]) << 8 | a[3],
            static_cast<uint16_t>(config.ip_port)};
}

}  // namespace

SocketChannel::SocketChannel(int socket, const sSOCK_CONFIG& config, const sPORT_PROTOCOL& protocol,
                             const ChannelSetting& setting, bool settingsRead)
    : Channel(portlink::port_of_socket(socket), setting), m_socket(socket), m_settings_read(settingsRead),
      m_config(config)
{
    m_config.on_off = 0;
    take_protocol(protocol.name, protocol.options);
    make_blocks();
}

bool SocketChannel::make_blocks()
{
    if (present())
        return true;
    if (!m_parsed.create(m_port, BlockKind::parsed, m_protocol.name) ||
        !m_raw.create(m_port, BlockKind::raw, m_protocol.name)) {
        m_parsed.close();
        m_raw.close();
        return false;
    }
    // A socket has no character time, so its headers are reset with 0.
    reset_headers(0);
    return true;
}

SocketChannel::~SocketChannel() { close(); }

int SocketChannel::ready_fd() const
{
    if (m_server)
        return m_server->ready_fd();
    if (m_client)
        return m_client->ready_fd();
    return m_udp ? m_udp->ready_fd() : -1;
}

int SocketChannel::open()
{
    if (!present())
        return 0;
    // An open socket is left alone and reported open.
    if (m_on)
        return 1;
    bool ok = false;
    switch (m_config.connection_mode) {
    case SOCK_MODE_TCP_SERVER:
        m_server = std::make_unique<net::TcpServer>();
        ok = m_server->listen({net::kAnyAddress, static_cast<uint16_t>(m_config.ip_port)});
        break;
    case SOCK_MODE_TCP_CLIENT:
        m_client = std::make_unique<net::TcpClient>();
        // A TCP client counts as open whatever its first connect gives.
        m_client->connect(endpoint(m_config), 0);  // finished, or tried again, by the loop
        ok = true;
        break;
    case SOCK_MODE_UDP_PEER:
        m_udp = std::make_unique<net::UdpPeer>();
        ok = m_udp->open({net::kAnyAddress, static_cast<uint16_t>(m_config.ip_port)}, endpoint(m_config));
        break;
    case SOCK_MODE_UDP_BROADCAST: {
        auto broadcast = std::make_unique<net::UdpBroadcast>();
        ok = broadcast->open({net::kAnyAddress, static_cast<uint16_t>(m_config.ip_port)}, endpoint(m_config));
        m_udp = std::move(broadcast);
        break;
    }
    // An unknown mode leaves ok false, so open() answers 0.
    default:
        break;
    }
    // ready_fd() is read only after the transport exists; on any failure everything made here is
    // dropped again and the socket stays off.
    if (!ok || !m_loop.watch(ready_fd(), EPOLLIN, this)) {
        drop_socket();
        return 0;
    }
    m_raw_ring.reset();
    m_parser.restart();
    m_on = true;
    reset_headers(0);
    return 1;
}

void SocketChannel::drop_socket()
{
    // The descriptor comes from the transport, so it leaves the loop before the transport is
    // destroyed.
    if (const int fd = ready_fd(); fd >= 0)
        m_loop.unwatch(fd);
    m_server.reset();
    m_client.reset();
    m_udp.reset();
}

int SocketChannel::close()
{
    // Closing a socket that is already off still answers 1.
    if (!m_on)
        return 1;
    drop_socket();
    m_on = false;
    reset_headers(0);
    return 1;
}

void SocketChannel::configure(const sSOCK_CONFIG& config, const char* protocol)
{
    const bool was_on = m_on;
    if (was_on)
        close();
    m_config = config;
    m_config.on_off = 0;
    // A null or empty name keeps the protocol name, and the old options are kept in every case.
    take_protocol(protocol && *protocol ? protocol : m_protocol.name, m_protocol.options);
    reset_headers(0);
    if (was_on)
        open();
}

int SocketChannel::send(const char* bytes, int length)
{
    // No wait for a peer that does not take the bytes at once: a TCP
    // server drops such a client, the others fail the text.
    if (m_server)
        return m_server->send_to_all(bytes, length, 0) > 0 ? length : -1;
    if (m_client)
        return m_client->send(bytes, length, 0);
    if (m_udp)
        return m_udp->send(bytes, length);
    return -1;
}

sSOCK_CONFIG SocketChannel::config() const
{
    sSOCK_CONFIG config = m_config;
    config.on_off = m_on ? 1 : 0;
    return config;
}

std::string SocketChannel::settings_text() const
{
    const int32_t ip_port = m_config.ip_port;
    const BYTE* a = m_config.ip_address;
    char text[128];
    std::snprintf(text, sizeof text, "%s %u.%u.%u.%u:%d",
                  m_config.connection_mode <= SOCK_MODE_UDP_BROADCAST
                      ? P_GetStringFromDLLTable(IDS_SOCKET_MODE_FIRST + m_config.connection_mode)
                      : "?",
                  a[0], a[1], a[2], a[3], ip_port);
    return text;
}

void SocketChannel::save_settings() const
{
    if (!m_settings_read)
        return;
    sSOCK_CONFIG c = config();
    sPORT_PROTOCOL p = m_protocol;
    F_WriteSockConfig(&c, &p, m_socket);
}

int SocketChannel::receive(char* buffer, int size)
{
    if (m_server)
        return m_server->receive(buffer, size, 0);
    if (m_client)
        return m_client->receive(buffer, size, 0);
    if (m_udp)
        return m_udp->receive(buffer, size, 0);
    return 0;
}

void SocketChannel::take_what_came()
{
    char buffer[kReceiveBlock];
    for (int block = 0; block < kBlocksPerTurn && m_on; ++block) {
        // A dropped connection (-1) reconnects by itself; a turn ends at
        // the first receive that has nothing.
        const int length = receive(buffer, sizeof buffer);
        // Both 0 and a negative answer end the turn.
        if (length <= 0)
            return;
        const DWORD tick = F_GetTickCountEx();
        SYSTEMTIME local_time;
        GetLocalTime(&local_time);
        // Unlike a serial line, the stamp is the tick at receipt, with no character time taken
        // off.
        take_block(reinterpret_cast<const BYTE*>(buffer), static_cast<uint32_t>(length), static_cast<double>(tick),
                   local_time);
    }
}

void SocketChannel::on_ready(int, uint32_t) { take_what_came(); }

uint64_t SocketChannel::next_deadline() const
{
    // Only a TCP client that is on has a deadline, its next connection attempt; the other modes
    // wait for readiness alone.
    return m_on && m_client ? m_client->next_attempt_ms() : UINT64_MAX;
}

// At that deadline the same receive turn runs as on readiness.
void SocketChannel::on_deadline(uint64_t) { take_what_came(); }

}  // namespace helm::portserver
