/*
 * Runs one serial port as a channel of the port loop. The constructor probes the line and makes
 * the parsed and raw blocks, open() hands the line's descriptor to the loop, and on_ready and
 * on_deadline then drive reading, writing and quiet-line reports. Reads are timestamped back to
 * their first character and passed to take_block, while writes queue in m_output and drain as the
 * line takes them. Every read, send or time-out change moves m_quiet_at on through heard().
 */
#include "serial_channel.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "helm/kernel/objects.h"
#include "helm/outside/timestamper.h"
#include "helm/portlink/port_settings.h"
#include "helm/serial/comm.h"
#include "helm/serial/comm_dialog.h"

// Client rates are checked against portlink's bounds while the line library has its own, so the
// build stops if the two ranges differ.
static_assert(helm::portlink::kLowestLineRate == helm::serial::kLowestBaud &&
              helm::portlink::kHighestLineRate == helm::serial::kHighestBaud);

namespace helm::portserver {

namespace {

// A line counts as quiet this long after the channel is made, whatever its
// time-out, and then after each time-out with nothing heard.
constexpr uint64_t kFirstQuietMs = 5000;
constexpr int kReadBlock = 1024;
// Blocks read in one turn of the loop; a line that has more is read again
// at once, after the other ports had their turn.
constexpr int kBlocksPerTurn = 16;

}  // namespace

SerialChannel::SerialChannel(int port, const sCOM_CONFIG& config, const sPORT_PROTOCOL& protocol,
                             const ChannelSetting& setting)
    : Channel(port, setting),
      m_line_error(setting.line_error),
      m_timeout_message(portlink::channel_messages().serial_timeout)
{
    m_tty = config.trigger ? std::make_unique<CTTY>(config.trigger) : std::make_unique<CTTY>();
    m_tty->P_setPort(port);
    m_config = config;
    // Presence and on/off are this channel's to say, not the stored settings': both start at 0,
    // and present is set below from the probe.
    m_config.present = 0;
    m_config.on_off = 0;
    take_protocol(protocol.name, protocol.options);
    apply_line_settings();
    // The probe opens and closes the line at once; a port is present only when this open answers 1
    // and both blocks can then be made.
    if (m_tty->OpenPolled() == 1) {
        m_present = true;
        m_tty->CloseConnection();
    }
    if (m_present && !create_blocks())
        m_present = false;
    m_config.present = m_present ? 1 : 0;
    m_quiet_at = kernel::steady_ms() + kFirstQuietMs;
}

SerialChannel::~SerialChannel()
{
    if (m_on)
        close();
}

void SerialChannel::apply_line_settings()
{
    m_tty->P_setBaud(static_cast<DWORD>(m_config.baud));
    m_tty->P_setBit(static_cast<BYTE>(m_config.data_bits));
    m_tty->P_setParity(static_cast<BYTE>(m_config.parity));
    m_tty->P_setStop(static_cast<BYTE>(m_config.stop_bits));
}

bool SerialChannel::create_blocks()
{
    // Both blocks or neither: if either cannot be made, both are closed, so a port never keeps one
    // block without the other, and the constructor then clears m_present.
    if (!m_parsed.create(m_port, portlink::BlockKind::parsed, m_protocol.name) ||
        !m_raw.create(m_port, portlink::BlockKind::raw, m_protocol.name)) {
        m_parsed.close();
        m_raw.close();
        return false;
    }
    reset_headers(m_tty->F_getMsPerChar());
    return true;
}

int SerialChannel::open()
{
    if (!m_present)
        return 0;
    const int result = m_tty->OpenPolled();
    if (result != 1)
        return result;
    // Bytes left in the driver, the raw ring and any half-parsed sentence from an earlier session
    // are dropped, and the first block read is skipped, so nothing from before this open is
    // stamped as new.
    m_tty->Purge();
    m_raw_ring.reset();
    m_parser.restart();
    m_first_block = true;
    m_more = false;
    m_output.clear();
    const int fd = serial::comm_poll_fd(m_tty->F_getHandle());
    if (!wait_for_line(fd)) {
        // A line nobody waits for would be on and never read.
        m_tty->CloseConnection();
        if (m_line_error)
            m_line_error(m_port);
        return 0;
    }
    m_fd = fd;
    m_on = true;
    m_gone = false;
    reset_headers(m_tty->F_getMsPerChar());
    return 1;
}

bool SerialChannel::wait_for_line(int fd)
{
    return fd >= 0 && m_loop.watch(fd, EPOLLIN, this);
}

int SerialChannel::close()
{
    // The descriptor leaves the loop even when the library fails to close the line; the channel's
    // state is cleared only when it answers 1.
    if (m_fd >= 0)
        m_loop.unwatch(m_fd);
    const int result = m_tty->CloseConnection();
    if (result == 1) {
        m_fd = -1;
        m_on = false;
        m_more = false;
        m_output.clear();
        reset_headers(m_tty->F_getMsPerChar());
    }
    return result;
}

void SerialChannel::device_gone()
{
    // The port turns off as if a client had switched it off, so that
    // switching it on again tries the device again.
    close();
    m_gone = true;
    m_switched_on_by = 0;
    portlink::write_on_off(m_port, 0);
    if (m_state_changed)
        m_state_changed(m_port);
}

void SerialChannel::configure(const sCOM_CONFIG& changes, const char* protocol, const char* options)
{
    // Example: changes of baud 9600 with -1 everywhere else change only the rate, and leave the
    // other line settings and the quiet clock alone.
    if (changes.baud != -1)
        m_config.baud = changes.baud;
    if (changes.parity != -1)
        m_config.parity = changes.parity;
    if (changes.stop_bits != -1)
        m_config.stop_bits = changes.stop_bits;
    if (changes.data_bits != -1)
        m_config.data_bits = changes.data_bits;
    if (changes.timeout_ms != -1) {
        m_config.timeout_ms = changes.timeout_ms;
        heard(kernel::steady_ms());
    }
    take_protocol(protocol && *protocol ? protocol : m_protocol.name, options);
    apply_line_settings();
    reset_headers(m_tty->F_getMsPerChar());
}

void SerialChannel::take_line_settings(const sCOM_CONFIG& settings)
{
    if (m_on)
        return;
    m_config.baud = settings.baud;
    m_config.data_bits = settings.data_bits;
    m_config.parity = settings.parity;
    m_config.stop_bits = settings.stop_bits;
    apply_line_settings();
    reset_headers(m_tty->F_getMsPerChar());
}

bool configuration_is_valid(const sCOM_CONFIG& current, const sCOM_CONFIG& changes)
{
    using namespace portlink;
    // Each field falls back to the current value when the change is -1, so a partial command is
    // checked as the whole line it would make, stop code included, against the merged data bits.
    auto merged = [](int32_t change, int32_t now) { return change == -1 ? now : change; };
    const int32_t data_bits = merged(changes.data_bits, current.data_bits);
    return is_line_rate(merged(changes.baud, current.baud)) &&
           is_parity_code(merged(changes.parity, current.parity)) && is_data_bits(data_bits) &&
           is_stop_code(merged(changes.stop_bits, current.stop_bits), data_bits);
}

sCOM_CONFIG SerialChannel::config() const
{
    sCOM_CONFIG config = m_config;
    config.on_off = m_on ? 1 : 0;
    return config;
}

std::string SerialChannel::settings_text() const
{
    const int32_t baud = m_config.baud, parity = m_config.parity, data = m_config.data_bits,
                  stop = m_config.stop_bits;
    static const char* const kStops[] = {"1", "1.5", "2"};
    char text[64];
    // Parity 0 to 4 indexes "NOEMS" and stop code 0 to 2 indexes kStops, while anything else
    // prints '?'. Example: 9600 baud, parity 2, 7 data bits and stop code 1 give "9600,E,7,1.5".
    std::snprintf(text, sizeof text, "%d,%c,%d,%s", baud, parity >= 0 && parity <= 4 ? "NOEMS"[parity] : '?', data,
                  stop >= 0 && stop <= 2 ? kStops[stop] : "?");
    return text;
}

void SerialChannel::save_settings() const
{
    const sCOM_CONFIG c = config();
    F_WritePortConfig(&c, &m_protocol, m_port);
}

int SerialChannel::send(const char* bytes, int length)
{
    // Text that would push the queue past kMaxWaitingOutput is refused whole with -1, and none of
    // it is queued.
    if (m_output.size() + static_cast<size_t>(length) > kMaxWaitingOutput)
        return -1;
    m_output.append(bytes, static_cast<size_t>(length));
    // Sending counts as activity, so a port that only talks out is not reported quiet.
    heard(kernel::steady_ms());
    flush_output();
    // The whole length is reported even when part of it still waits in m_output for the line.
    return length;
}

void SerialChannel::flush_output()
{
    while (!m_output.empty()) {
        const int sent =
            serial::write_comm(m_tty->F_getHandle(), m_output.data(), static_cast<DWORD>(m_output.size()), 0);
        if (sent > 0) {
            m_output.erase(0, static_cast<size_t>(sent));
            continue;
        }
        // A time-out means the line is busy and the rest waits; any other error drops the whole
        // queue.
        if (GetLastError() != ERROR_TIMEOUT)
            m_output.clear();  // the device is gone: the read side turns the port off
        break;
    }
    // Writability is asked for only while text waits, so an idle line does not wake the loop with
    // EPOLLOUT.
    if (m_fd >= 0)
        m_loop.change(m_fd, m_output.empty() ? EPOLLIN : EPOLLIN | EPOLLOUT);
}

void SerialChannel::heard(uint64_t now)
{
    const int32_t timeout = m_config.timeout_ms;
    // A time-out of 0 or less means the port is never reported quiet.
    m_quiet_at = timeout > 0 ? now + static_cast<uint64_t>(timeout) : UINT64_MAX;
}

void SerialChannel::on_ready(int, uint32_t events)
{
    if (events & EPOLLOUT)
        flush_output();
    if (events & (EPOLLIN | EPOLLHUP | EPOLLERR))
        read_line();
}

// While bytes may still wait, a deadline of 0 is already due, so the rest of the line is read on
// the loop's next turn, ahead of the quiet clock.
uint64_t SerialChannel::next_deadline() const { return m_more ? 0 : m_quiet_at; }

void SerialChannel::on_deadline(uint64_t now)
{
    if (m_more) {
        read_line();
        if (now < m_quiet_at)
            return;
    }
    if (now < m_quiet_at)
        return;
    // Subscribers of both blocks hear of the time-out only while the port is on; either way the
    // next report waits a full time-out from now.
    if (m_on) {
        m_raw.post(m_timeout_message, static_cast<WPARAM>(m_port), 0);
        m_parsed.post(m_timeout_message, static_cast<WPARAM>(m_port), 0);
    }
    heard(now);
}

void SerialChannel::read_line()
{
    m_more = false;
    const double ms_per_character = m_parser.character_time();
    BYTE buffer[kReadBlock];
    for (int block = 0; block < kBlocksPerTurn && m_on; ++block) {
        const int length = m_tty->ReadCommBlock(reinterpret_cast<char*>(buffer), kReadBlock);
        // A negative length means the line failed: the port is turned off and reading stops.
        if (length < 0) {
            device_gone();
            return;
        }
        if (length == 0)
            return;
        const DWORD tick = F_GetTickCountEx();
        SYSTEMTIME local_time;
        GetLocalTime(&local_time);
        heard(kernel::steady_ms());
        if (m_first_block) {
            // What was on the line when the port opened may be the tail of
            // a sentence: the first block is not kept.
            m_first_block = false;
        } else {
            // The stamp is put back to when the block's first byte arrived: 100 bytes read at tick
            // 5000 at 1.04 ms a character are stamped 4896.
            take_block(buffer, static_cast<uint32_t>(length), static_cast<double>(tick) - length * ms_per_character,
                       local_time);
        }
        if (length < kReadBlock)
            return;
    }
    // Sixteen full blocks mean more may wait, so next_deadline() asks for another read at once,
    // but only while the port is still on.
    m_more = m_on;
}

bool run_comm_settings_dialog(HWND owner, const std::string& portName, sCOM_CONFIG& settings)
{
    // The configuration as the system gives it, in a buffer grown to the
    // size it asks for (bounded: the size is the system's to say).
    constexpr DWORD kFirstSize = 52, kLargestSize = 64 * 1024;
    std::vector<DWORD> buffer(kFirstSize / sizeof(DWORD));
    DWORD size = kFirstSize;
    auto* config = reinterpret_cast<COMMCONFIG*>(buffer.data());
    BOOL done = GetDefaultCommConfig(portName.c_str(), config, &size);
    // There is only one retry, and only for a size the system asks for that is larger than the
    // first and at most kLargestSize; otherwise the first failure stands.
    if (!done && GetLastError() == ERROR_INSUFFICIENT_BUFFER && size > kFirstSize && size <= kLargestSize) {
        // The size is rounded up to whole DWORDs: 70 bytes give 18 DWORDs, which is 72 bytes.
        buffer.resize((size + sizeof(DWORD) - 1) / sizeof(DWORD));
        config = reinterpret_cast<COMMCONFIG*>(buffer.data());
        done = GetDefaultCommConfig(portName.c_str(), config, &size);
    }
    if (done) {
        DCB& dcb = config->dcb;
        dcb.BaudRate = static_cast<DWORD>(settings.baud);
        dcb.ByteSize = static_cast<BYTE>(settings.data_bits);
        dcb.Parity = static_cast<BYTE>(settings.parity);
        dcb.StopBits = static_cast<BYTE>(settings.stop_bits);
        dcb.DCBlength = sizeof(DCB);
        dcb.XonLim = 100;
        dcb.XoffLim = 100;
        dcb.XonChar = 17;
        dcb.XoffChar = 19;
        // No flow control and no handshake lines.
        dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = 0;
        dcb.fDtrControl = dcb.fRtsControl = 0;
        dcb.fOutX = dcb.fInX = dcb.fNull = 0;
        dcb.fBinary = 1;
        dcb.fParity = 1;
        done = CommConfigDialog(portName.c_str(), owner, config);
    }
    if (!done) {
        const DWORD error = GetLastError();
        // A cancel returns false quietly; any other error is shown with the system's text, or with
        // its number when there is no text.
        if (error != ERROR_CANCELLED) {
            char text[512];
            if (!FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                               sizeof text, nullptr))
                std::snprintf(text, sizeof text, "Error %lu", static_cast<unsigned long>(error));
            MessageBox(owner, text, "Serial OnCommSettings", MB_OK);
        }
        return false;
    }
    settings.baud = static_cast<int32_t>(config->dcb.BaudRate);
    settings.data_bits = config->dcb.ByteSize;
    settings.parity = config->dcb.Parity;
    settings.stop_bits = config->dcb.StopBits;
    return true;
}

}  // namespace helm::portserver
