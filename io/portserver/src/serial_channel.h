// One serial port of Portserver: its CTTY, opened without a read thread
// and read by the port loop when its descriptor turns readable; what
// arrives is timestamped into the raw ring and cut, parsed and announced at
// once. Text clients leave goes out without waiting for the line (what the
// line cannot take at once waits for it to be writable), a quiet line is
// reported to the subscribers, and a device that goes away turns the port
// off.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <windows.h>

#include "channel.h"
#include "helm/portlink/channel_block.h"
#include "helm/portlink/server_interface.h"
#include "helm/serial/tty.h"

namespace helm::portserver {

// The values of a code-100 command are -1 (unchanged) or in range, and
// together with the port's `current` settings make a line that can be
// set: a rate a line carries (50 to 4,000,000 baud), parity
// NOPARITY..SPACEPARITY, 5 to 8 data bits, a stop code those bits allow.
bool configuration_is_valid(const sCOM_CONFIG& current, const sCOM_CONFIG& changes);

// The operator's dialog of a port's line settings (the window's thread):
// shows `config` for the port named `portName` ("COM3") and, on OK, puts
// its baud, data bits, parity and stop bits back. A failure other than a
// cancel is shown in a message box over `owner`. True when OK was pressed.
bool run_comm_settings_dialog(HWND owner, const std::string& portName, sCOM_CONFIG& config);

class SerialChannel : public Channel {
public:
    // Text waiting for the line beyond this is refused.
    static constexpr size_t kMaxWaitingOutput = 64 * 1024;

    // Probes the port with its settings; a port that opens is present and
    // gets its blocks.
    SerialChannel(int port, const sCOM_CONFIG& config, const sPORT_PROTOCOL& protocol, const ChannelSetting& setting);
    ~SerialChannel() override;

    bool present() const override { return m_present; }
    // The library's answer (1 on success); 0 also when the loop cannot wait
    // for the line, which is then closed again and reported.
    int open() override;
    int close() override;
    // "19200,O,8,2": baud, parity, data bits, stop bits.
    std::string settings_text() const override;
    void save_settings() const override;

    // Code 100: -1 in baud, parity, stop bits, data bits or time-out, and an
    // empty protocol name, leave that setting; the options are always taken.
    // An open port takes the new line settings at once.
    void configure(const sCOM_CONFIG& changes, const char* protocol, const char* options);
    // The operator's dialog: only while the port is off.
    void take_line_settings(const sCOM_CONFIG& settings);
    // "COM3".
    std::string port_name() const { return m_tty->F_getTextePort(); }

    // The live settings, as written back to the settings file.
    sCOM_CONFIG config() const;

    // PortLoop::Watcher.
    void on_ready(int fd, uint32_t events) override;
    uint64_t next_deadline() const override;
    void on_deadline(uint64_t now) override;

protected:
    // Has the loop wait for the open line's descriptor; false when it cannot.
    virtual bool wait_for_line(int fd);

private:
    portlink::ChannelBlock& text_block() override { return m_parsed; }
    int send(const char* bytes, int length) override;
    void read_line();
    void flush_output();
    void device_gone();
    bool create_blocks();
    void apply_line_settings();
    void heard(uint64_t now);

    std::unique_ptr<CTTY> m_tty;
    bool m_present = false;
    sCOM_CONFIG m_config{};
    int m_fd = -1;            // the line's descriptor while the port is on
    bool m_first_block = true;
    bool m_more = false;      // bytes may wait that the last turn left
    std::string m_output;     // text the line has not taken yet
    uint64_t m_quiet_at = 0;  // when the line counts as quiet, UINT64_MAX never
    const std::function<void(int)> m_line_error;
    UINT m_timeout_message = 0;
};

}  // namespace helm::portserver
