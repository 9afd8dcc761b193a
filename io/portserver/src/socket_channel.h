// One socket of Portserver (sockets 1 to 5, ports 33 to 37): a TCP server,
// TCP client, UDP peer or UDP broadcast as its settings say, served by the
// port loop: what arrives is timestamped into the raw ring and cut, parsed
// and announced at once. Text that clients leave in the raw block is sent
// out without waiting for the peer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <windows.h>

#include "channel.h"
#include "helm/net/sockets.h"
#include "helm/portlink/server_interface.h"

namespace helm::portserver {

class SocketChannel final : public Channel {
public:
    // `settingsRead`: false when the settings could not be read (another
    // program held their lock); they are then not written back.
    SocketChannel(int socket, const sSOCK_CONFIG& config, const sPORT_PROTOCOL& protocol,
                  const ChannelSetting& setting, bool settingsRead = true);
    ~SocketChannel() override;

    // The blocks exist (their mutexes were not taken by someone else).
    bool present() const override { return m_parsed.valid() && m_raw.valid(); }
    // Makes the blocks when they could not be made before: a client of a
    // server that went away may have held them, and let them go since.
    // True when they exist.
    bool make_blocks();
    // 1 when the socket is set up (a TCP client also when its server is not
    // there yet: it keeps trying), else 0.
    int open() override;
    int close() override;
    // "TCP Client 192.168.1.9:8110".
    std::string settings_text() const override;
    void save_settings() const override;

    // Code 900: the whole record; an empty protocol name leaves the
    // protocol. An open socket is set up again with the new settings.
    void configure(const sSOCK_CONFIG& config, const char* protocol);
    sSOCK_CONFIG config() const;

    // PortLoop::Watcher.
    void on_ready(int fd, uint32_t events) override;
    uint64_t next_deadline() const override;
    void on_deadline(uint64_t now) override;

private:
    portlink::ChannelBlock& text_block() override { return m_raw; }
    int send(const char* bytes, int length) override;
    int receive(char* buffer, int size);
    void take_what_came();
    int ready_fd() const;
    void drop_socket();

    const int m_socket;
    const bool m_settings_read;
    sSOCK_CONFIG m_config{};
    std::unique_ptr<net::TcpServer> m_server;
    std::unique_ptr<net::TcpClient> m_client;
    std::unique_ptr<net::UdpPeer> m_udp;
};

}  // namespace helm::portserver
