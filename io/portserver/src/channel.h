// One port of Portserver, a serial port (1 to 32) or a socket (33 to 37):
// what the server's window, its commands and its close see of it, and
// what both families share: the two shared blocks, the protocol, the
// processing side that cuts, parses and announces, the traces, and the
// text clients leave to be sent. A channel lives on its port loop's thread:
// every call to it is made there.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include <windows.h>

#include "channel_parser.h"
#include "helm/portlink/channel_block.h"
#include "helm/portlink/server_interface.h"
#include "port_dump.h"
#include "port_loop.h"

namespace helm::portserver {

// What a channel is given by the server.
struct ChannelSetting {
    PortLoop& loop;
    ChannelTrace trace;
    // Called (on the loop's thread) when a port changes state by itself: a
    // device that went away.
    std::function<void(int port)> state_changed;
    // Called (on the loop's thread) when a serial port opened but the loop
    // cannot wait for its line: the read side's error, for the operator.
    std::function<void(int port)> line_error;
};

class Channel : public PortLoop::Watcher {
public:
    ~Channel() override;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    int port() const { return m_port; }
    // The port exists here and has its blocks.
    virtual bool present() const = 0;
    bool is_on() const { return m_on; }
    // The port went off by itself (the device went away), and stays off
    // until it is switched on again.
    bool gone() const { return m_gone; }

    // 1 when the port is open (or, for a socket, set up), else 0; both
    // headers are reset.
    virtual int open() = 0;
    virtual int close() = 0;
    // Sends the text a client left in the port's block (bounded to its
    // area) and clears it: the count taken, 0 when there was none, -1 when
    // nothing can be sent.
    int write_text_to_send();

    // The line or socket settings as the window's list shows them.
    virtual std::string settings_text() const = 0;
    const sPORT_PROTOCOL& protocol() const { return m_protocol; }
    // Writes the live settings back to the settings file (the close).
    virtual void save_settings() const = 0;

    portlink::ChannelBlock& parsed_block() { return m_parsed; }
    portlink::ChannelBlock& raw_block() { return m_raw; }

    // The client thread (of another process) whose command switched the
    // port on; 0 when the settings file, the operator or a thread of the
    // server did, and once the port is off.
    void set_switched_on_by(DWORD thread) { m_switched_on_by = thread; }
    DWORD switched_on_by() const { return m_switched_on_by; }
    // A client that switched the port on and died while subscribed to it
    // (killed, it could not switch it off as it leaves) would keep the
    // port on for good: the port turns off, in the file too, as that
    // client would have switched it off, and its dead subscriptions go.
    // True when it did.
    bool drop_dead_switcher();

protected:
    Channel(int port, const ChannelSetting& setting);
    // Takes the protocol's name and options (empty when absent), sets its
    // framing fields and hands it to the processing side.
    void take_protocol(const char* name, const char* options);
    // The block clients leave their text in: the parsed block of a serial
    // port, the raw block of a socket.
    virtual portlink::ChannelBlock& text_block() = 0;
    // Sends bytes to the line or socket without waiting: -1 when they
    // cannot be taken.
    virtual int send(const char* bytes, int length) = 0;
    // Both headers as at an open or close.
    void reset_headers(double msPerCharacter);
    // One block that arrived: into the raw ring, announced, then cut,
    // parsed and announced.
    void take_block(const BYTE* bytes, uint32_t length, double timeMs, const SYSTEMTIME& localTime);

    const int m_port;
    PortLoop& m_loop;
    std::FILE* const m_log;
    PortDump m_dump;
    const std::function<void(int)> m_state_changed;
    bool m_on = false;
    bool m_gone = false;
    DWORD m_switched_on_by = 0;
    sPORT_PROTOCOL m_protocol{};

    portlink::ChannelBlock m_parsed;
    portlink::ChannelBlock m_raw;
    portlink::RawRingWriter m_raw_ring;
    ChannelParser m_parser{m_port, m_log, m_dump, m_parsed};
    UINT m_raw_message = 0;
};

}  // namespace helm::portserver
