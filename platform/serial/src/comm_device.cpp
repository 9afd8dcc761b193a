/*
 * Presents a Linux tty as a Windows-style comm port. CommDevice::open locks and configures the
 * device. Later calls work under m_mutex on a 64 KiB ring buffer that holds bytes moved out of the
 * tty. wait_event, read and clear_error pull tty bytes into that ring and turn modem-line,
 * error-counter and output-drain changes into EV_* bits in m_events, handing out only bits of the
 * current mask. set_mask and abort_waits write the eventfd so a wait blocked in poll looks again
 * at once. write runs under its own mutex and sets m_tx_pending so a later wait can raise
 * EV_TXEMPTY.
 */
#include "comm_device.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "helm/kernel/error.h"
#include "helm/serial/port_names.h"
#include "line_settings.h"

namespace helm::serial::detail {

namespace {

// The events whose source is a modem line; they are sampled only when the tty answered TIOCMGET at
// open.
constexpr DWORD kLineEvents = EV_CTS | EV_DSR | EV_RLSD | EV_RING;
constexpr int kIdlePollMs = 250;  // how soon a wait sees its handle closed
constexpr int kLinePollMs = 20;   // modem lines, errors and EV_TXEMPTY cannot be polled for

// Translates TIOCMGET bits into the MS_* values a modem-status query reports, keeping only the
// four input lines; e.g. TIOCM_CTS|TIOCM_CD gives MS_CTS_ON|MS_RLSD_ON.
DWORD modem_bits(int tiocm)
{
    DWORD bits = 0;
    if (tiocm & TIOCM_CTS)
        bits |= MS_CTS_ON;
    if (tiocm & TIOCM_DSR)
        bits |= MS_DSR_ON;
    if (tiocm & TIOCM_RI)
        bits |= MS_RING_ON;
    if (tiocm & TIOCM_CD)
        bits |= MS_RLSD_ON;
    return bits;
}

// Maps an open() errno to a Windows code: permission and busy errors become ERROR_ACCESS_DENIED,
// an absent device ERROR_FILE_NOT_FOUND, and anything else goes through the generic errno
// translation.
DWORD open_error(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case EIO:  // a pseudo-terminal whose other side is closed
        return ERROR_FILE_NOT_FOUND;
    default:
        return kernel::error_from_errno(err);
    }
}

}  // namespace

// Returns 0 when the DCB can be applied. Out-of-range fields and refused combinations give
// ERROR_INVALID_PARAMETER. DSR output flow, DTR handshake and RTS toggle give ERROR_NOT_SUPPORTED.
DWORD check_dcb(const DCB& dcb)
{
    if (dcb.BaudRate < kLowestBaud || dcb.BaudRate > kHighestBaud || dcb.ByteSize < 5 || dcb.ByteSize > 8 ||
        dcb.Parity > SPACEPARITY || dcb.StopBits > TWOSTOPBITS)
        return ERROR_INVALID_PARAMETER;
    // 1.5 stop bits is accepted only with 5 data bits, and 2 stop bits only with 6 to 8; e.g.
    // ByteSize 8 with ONE5STOPBITS is refused.
    if ((dcb.StopBits == ONE5STOPBITS && dcb.ByteSize != 5) || (dcb.StopBits == TWOSTOPBITS && dcb.ByteSize == 5))
        return ERROR_INVALID_PARAMETER;
    // Software flow control needs distinct start and stop characters.
    if ((dcb.fOutX || dcb.fInX) && dcb.XonChar == dcb.XoffChar)
        return ERROR_INVALID_PARAMETER;
    if (dcb.fOutxDsrFlow || dcb.fDtrControl == DTR_CONTROL_HANDSHAKE || dcb.fRtsControl == RTS_CONTROL_TOGGLE)
        return ERROR_NOT_SUPPORTED;
    return 0;
}

// No flow flags and fParity 0, so check_dcb accepts the result as it stands.
DCB default_dcb()
{
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = CBR_9600;
    dcb.fBinary = 1;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.XonLim = 2048;
    dcb.XoffLim = 512;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    return dcb;
}

// Sets `error` to 0 on success, or to a Windows code with nullptr returned. The sequence is:
// resolve the path, open, take an exclusive flock and TIOCEXCL, create the wake eventfd, apply the
// default settings, flush both directions.
std::shared_ptr<CommDevice> CommDevice::open(int port, DWORD& error)
{
    std::string path = device_path(port);
    if (path.empty()) {
        error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    // O_NONBLOCK makes later reads and writes return EAGAIN instead of blocking, which wait_event
    // and write depend on; O_NOCTTY keeps the port from becoming the process's controlling
    // terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = open_error(errno);
        return nullptr;
    }
    // A path that opens but is not a tty, such as a regular file named in the map, is refused.
    if (!isatty(fd)) {
        ::close(fd);
        error = ERROR_GEN_FAILURE;
        return nullptr;
    }
    // A port belongs to one program at a time, as on Windows.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    // TIOCEXCL makes further opens of the tty fail for unprivileged processes; its result is not
    // checked, and the destructor undoes it with TIOCNXCL.
    ioctl(fd, TIOCEXCL);
    int wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd < 0) {
        error = kernel::error_from_errno(errno);
        ::close(fd);
        return nullptr;
    }
    // From here the device owns both descriptors, so a return below closes them through the
    // destructor.
    std::shared_ptr<CommDevice> device(new CommDevice(fd, wake_fd));
    DCB dcb = default_dcb();
    if (int err = apply_line_settings(fd, dcb)) {
        error = kernel::error_from_errno(err);
        return nullptr;
    }
    device->m_dcb = dcb;
    // Input and output left in the tty from before the open are discarded.
    flush_line(fd, true, true);
    error = 0;
    return device;
}

// Takes the first snapshot of modem lines and error counters so watch_lines_locked reports only
// later changes; a tty that refuses either ioctl never has those events sampled.
CommDevice::CommDevice(int fd, int wake_fd)
    : m_fd(fd), m_wake_fd(wake_fd), m_input(std::make_unique<std::array<unsigned char, kInputQueueSize>>())
{
    int lines = 0;
    m_has_modem_lines = ioctl(fd, TIOCMGET, &lines) == 0;
    if (m_has_modem_lines)
        m_lines = modem_bits(lines);
    serial_icounter_struct counts{};
    m_has_error_counts = ioctl(fd, TIOCGICOUNT, &counts) == 0;
    if (m_has_error_counts)
        m_error_counts = {counts.frame, counts.parity, counts.overrun, counts.brk, counts.buf_overrun};
}

// Waits at most 50 × 10 ms = 0.5 s for output to drain, then discards the rest, drops exclusive
// mode and closes, which also releases the flock.
CommDevice::~CommDevice()
{
    if (m_fd >= 0) {
        // Give what was written a moment to leave, then drop the rest: a
        // close must not wait for a line held by flow control.
        for (int i = 0; i < 50 && !m_gone && output_queue_length(m_fd) > 0; ++i)
            usleep(10000);
        flush_line(m_fd, true, true);
        ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
    }
    if (m_wake_fd >= 0)
        ::close(m_wake_fd);
}

// Adds 1 to the eventfd counter; a failed write is ignored, as one pending wake is enough to end a
// poll.
void CommDevice::wake()
{
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wake_fd, &one, sizeof one);
}

DCB CommDevice::state()
{
    std::lock_guard lock(m_mutex);
    return m_dcb;
}

// Validates before locking, then records the DCB only after the tty accepted it, so state()
// returns the last settings actually applied; EIO from the tty is reported as the device being
// gone.
DWORD CommDevice::set_state(const DCB& dcb)
{
    if (DWORD error = check_dcb(dcb))
        return error;
    std::lock_guard lock(m_mutex);
    if (m_gone)
        return ERROR_DEVICE_NOT_CONNECTED;
    if (int err = apply_line_settings(m_fd, dcb))
        return err == EIO ? ERROR_DEVICE_NOT_CONNECTED : kernel::error_from_errno(err);
    m_dcb = dcb;
    m_dcb.DCBlength = sizeof(DCB);
    return 0;
}

// Pending events are dropped and the generation bumped, so a wait in progress returns TRUE with no
// events once woken.
void CommDevice::set_mask(DWORD mask)
{
    {
        std::lock_guard lock(m_mutex);
        m_mask = mask;
        m_events = 0;
        ++m_mask_generation;
    }
    wake();
}

DWORD CommDevice::mask()
{
    std::lock_guard lock(m_mutex);
    return m_mask;
}

// m_aborted is never cleared, so this and every later wait fails with ERROR_OPERATION_ABORTED.
void CommDevice::abort_waits()
{
    {
        std::lock_guard lock(m_mutex);
        m_aborted = true;
    }
    wake();
}

bool CommDevice::gone_and_drained()
{
    // A hang-up is seen by the wait or the read that meets it; asking the
    // tty here as well would cost a read on every turn of a read loop.
    std::lock_guard lock(m_mutex);
    return m_gone && m_input_count == 0;
}

// Appends at head + count, wrapping modulo kInputQueueSize. Bytes beyond the free room are dropped
// and flagged as CE_RXOVER, plus EV_ERR when masked. E.g. 100 bytes free and 150 offered keeps 100
// and loses 50. pull_locked never offers more than the room.
void CommDevice::store_locked(const unsigned char* bytes, size_t count)
{
    size_t room = kInputQueueSize - m_input_count;
    size_t kept = std::min(room, count);
    for (size_t i = 0; i < kept; ++i)
        (*m_input)[(m_input_head + m_input_count + i) % kInputQueueSize] = bytes[i];
    m_input_count += kept;
    if (kept < count) {
        m_errors |= CE_RXOVER;
        m_events |= m_mask & EV_ERR;
    }
}

size_t CommDevice::read_tty_locked(unsigned char* dest, size_t room)
{
    for (;;) {
        ssize_t n = ::read(m_fd, dest, room);
        if (n > 0) {
            const auto count = static_cast<size_t>(n);
            // A short read means the tty is drained, so the next wait skips a read that would only
            // give EAGAIN.
            if (count < room)
                m_tty_empty = true;
            m_events |= m_mask & EV_RXCHAR;
            // EV_RXFLAG is raised when the event character is among the bytes just read.
            if ((m_mask & EV_RXFLAG) && std::memchr(dest, static_cast<unsigned char>(m_dcb.EvtChar), count))
                m_events |= EV_RXFLAG;
            return count;
        }
        // A signal arrived before any byte; the read is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_tty_empty = true;
            return 0;
        }
        // 0 is a hang-up (reads never return 0 otherwise, see VMIN); EIO a
        // pseudo-terminal whose other side closed or a device unplugged.
        m_gone = true;
        m_events |= m_mask & EV_ERR;
        return 0;
    }
}

// Reads in chunks of at most 4096 bytes or the free room, whichever is less, until a read comes up
// short or the ring is full. E.g. 10000 bytes waiting and an empty ring: 4096, 4096, then 1808 <
// 4096 ends the loop.
void CommDevice::pull_locked()
{
    unsigned char chunk[4096];
    while (!m_gone) {
        // A full queue leaves the rest in the tty, which holds the device
        // back (a pseudo-terminal's writer waits) or, on a real line,
        // counts what it cannot keep (an overflow, reported as CE_RXOVER).
        const size_t room = std::min(sizeof chunk, kInputQueueSize - m_input_count);
        if (room == 0)
            return;
        const size_t count = read_tty_locked(chunk, room);
        store_locked(chunk, count);
        if (count < room)
            return;
    }
}

// Scans every queued byte from the head, so the cost grows with the queue, up to 64 KiB per call.
bool CommDevice::queue_holds_event_char_locked() const
{
    const unsigned char wanted = static_cast<unsigned char>(m_dcb.EvtChar);
    for (size_t i = 0; i < m_input_count; ++i)
        if ((*m_input)[(m_input_head + i) % kInputQueueSize] == wanted)
            return true;
    return false;
}

void CommDevice::announce_unread_locked()
{
    if (m_input_count == 0)
        return;
    // A Windows driver announces a byte once. A reader that takes 1024
    // bytes per event would then leave the rest of a burst in the queue
    // until the line speaks again, so bytes still unread are announced
    // again. With an event character, only when one is among them: a
    // reader that waits for the character must not spin on the bytes
    // before it.
    if (m_mask & EV_RXFLAG) {
        if (queue_holds_event_char_locked())
            m_events |= m_mask & (EV_RXCHAR | EV_RXFLAG);
    } else {
        m_events |= m_mask & EV_RXCHAR;
    }
}

// True when a masked event can only be found by sampling, which makes wait_event poll every
// kLinePollMs instead of kIdlePollMs.
bool CommDevice::watching_lines_locked() const
{
    return (m_has_modem_lines && (m_mask & kLineEvents)) || (m_has_error_counts && (m_mask & (EV_ERR | EV_BREAK))) ||
           (m_tx_pending && (m_mask & EV_TXEMPTY));
}

// Turns differences from the last snapshot into CE_* and masked EV_* bits. Snapshots are refreshed
// only while the matching events are masked, so a change made while unwatched is reported once
// they are watched again.
void CommDevice::watch_lines_locked()
{
    if (m_gone)
        return;
    if (m_has_modem_lines && (m_mask & kLineEvents)) {
        int tiocm = 0;
        if (ioctl(m_fd, TIOCMGET, &tiocm) == 0) {
            DWORD lines = modem_bits(tiocm);
            DWORD changed = lines ^ m_lines;
            DWORD events = 0;
            if (changed & MS_CTS_ON)
                events |= EV_CTS;
            if (changed & MS_DSR_ON)
                events |= EV_DSR;
            if (changed & MS_RLSD_ON)
                events |= EV_RLSD;
            // RING is reported only on the rising edge of the ring indicator; the other lines
            // report any change.
            if ((changed & MS_RING_ON) && (lines & MS_RING_ON))
                events |= EV_RING;
            m_events |= events & m_mask;
            m_lines = lines;
        }
    }
    if (m_has_error_counts && (m_mask & (EV_ERR | EV_BREAK))) {
        serial_icounter_struct c{};
        if (ioctl(m_fd, TIOCGICOUNT, &c) == 0) {
            std::array<int, 5> now{c.frame, c.parity, c.overrun, c.brk, c.buf_overrun};
            if (now[0] != m_error_counts[0])
                m_errors |= CE_FRAME;
            if (now[1] != m_error_counts[1])
                m_errors |= CE_RXPARITY;
            if (now[2] != m_error_counts[2])
                m_errors |= CE_OVERRUN;
            if (now[3] != m_error_counts[3]) {
                m_errors |= CE_BREAK;
                m_events |= m_mask & EV_BREAK;
            }
            if (now[4] != m_error_counts[4])
                m_errors |= CE_RXOVER;  // the tty's own buffer overflowed
            // A break alone raises EV_BREAK but not EV_ERR; frame, parity, overrun and tty-buffer
            // overflows raise EV_ERR.
            if (now[0] != m_error_counts[0] || now[1] != m_error_counts[1] || now[2] != m_error_counts[2] ||
                now[4] != m_error_counts[4])
                m_events |= m_mask & EV_ERR;
            m_error_counts = now;
        }
    }
    // The pending flag is cleared even when EV_TXEMPTY is not masked, so enabling it later reports
    // only writes made after this drain.
    if (m_tx_pending && output_queue_length(m_fd) == 0) {
        m_tx_pending = false;
        m_events |= m_mask & EV_TXEMPTY;
    }
}

// Each turn refreshes the ring, lines and counters, and returns the masked events gathered so far,
// clearing them. With none, it unlocks and polls the tty and eventfd until the chosen timeout.
// FALSE follows an empty mask, abort_waits, a vanished device with nothing to report, or a timeout
// finding `self` no longer names this object.
BOOL CommDevice::wait_event(HANDLE self, DWORD& events)
{
    events = 0;
    std::unique_lock lock(m_mutex);
    // Cleared at entry so a read after a failed wait asks the tty again.
    m_fresh_from_wait = false;
    if (m_mask == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The generation at entry lets a set_mask from another thread end this wait.
    const uint64_t generation = m_mask_generation;
    for (;;) {
        if (m_aborted) {
            SetLastError(ERROR_OPERATION_ABORTED);
            return FALSE;
        }
        if (generation != m_mask_generation)
            return TRUE;  // the mask was changed: an empty event, as on Windows
        // While the tty is known empty its read is skipped; a poll that reports it readable clears
        // m_tty_empty again.
        if (!m_tty_empty)
            pull_locked();
        watch_lines_locked();
        announce_unread_locked();
        if (DWORD ready = m_events & m_mask) {
            m_events &= ~ready;
            events = ready;
            m_fresh_from_wait = m_tty_empty;
            return TRUE;
        }
        if (m_gone) {
            SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return FALSE;
        }
        int timeout = watching_lines_locked() ? kLinePollMs : kIdlePollMs;
        lock.unlock();
        // While the queue is full the tty is not read, so not waited on.
        const short tty_events = m_input_count < kInputQueueSize ? POLLIN : 0;
        pollfd fds[2] = {{m_fd, tty_events, 0}, {m_wake_fd, POLLIN, 0}};
        // The eventfd is read to zero its counter, so the next poll blocks until a new wake.
        int ready = poll(fds, 2, timeout);
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            uint64_t count;
            [[maybe_unused]] ssize_t n = ::read(m_wake_fd, &count, sizeof count);
        }
        // Only a timed-out poll checks the handle table, so a closed handle ends the wait within
        // one poll timeout.
        if (ready == 0 && kernel::lookup_handle(self).get() != this) {
            SetLastError(ERROR_OPERATION_ABORTED);
            return FALSE;
        }
        lock.lock();
        // Any revents, including POLLHUP or POLLERR, leads to a read on the next turn, and that
        // read is where a hang-up is noticed.
        if (ready > 0 && fds[0].revents != 0)
            m_tty_empty = false;
    }
}

// Takes bytes from the ring when it holds any, after topping it up from the tty unless a wait just
// did; otherwise reads straight into the caller's buffer. -1 with ERROR_DEVICE_NOT_CONNECTED only
// when nothing was read, the device is gone and `size` is non-zero; 0 means nothing is there now.
int CommDevice::read(void* buffer, DWORD size)
{
    std::lock_guard lock(m_mutex);
    auto* out = static_cast<unsigned char*>(buffer);
    size_t count = 0;
    if (m_input_count == 0 && !m_fresh_from_wait) {
        // Nothing queued: the tty's bytes go straight to the caller.
        if (!m_gone && size > 0)
            count = read_tty_locked(out, size);
    } else {
        if (!m_fresh_from_wait)
            pull_locked();
        count = std::min<size_t>(size, m_input_count);
        for (size_t i = 0; i < count; ++i)
            out[i] = (*m_input)[(m_input_head + i) % kInputQueueSize];
        // E.g. head 65530 after taking 10 bytes becomes (65530 + 10) % 65536 = 4.
        m_input_head = (m_input_head + count) % kInputQueueSize;
        m_input_count -= count;
    }
    m_fresh_from_wait = false;
    if (count == 0 && m_gone && size > 0) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return -1;
    }
    return static_cast<int>(count);
}

// Writes until all bytes are out or the deadline passes. A partial write that then times out or
// fails returns the byte count with the error set; -1 only when nothing was written. Any other
// failure, including a zero return, marks the device gone.
int CommDevice::write(const void* data, DWORD size, DWORD timeout_ms)
{
    std::lock_guard write_lock(m_write_mutex);
    const uint64_t deadline = kernel::deadline_after(timeout_ms);
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    DWORD error = 0;
    while (done < size) {
        ssize_t n = ::write(m_fd, bytes + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            uint64_t now = kernel::steady_ms();
            if (now >= deadline) {
                error = ERROR_TIMEOUT;
                break;
            }
            pollfd fd{m_fd, POLLOUT, 0};
            // Each poll is capped at 1000 ms so the deadline is checked again; e.g. 4500 ms left
            // waits 1000 ms per turn.
            poll(&fd, 1, static_cast<int>(std::min<uint64_t>(deadline - now, 1000)));
            continue;
        }
        error = ERROR_DEVICE_NOT_CONNECTED;
        std::lock_guard lock(m_mutex);
        m_gone = true;
        break;
    }
    if (done > 0) {
        std::lock_guard lock(m_mutex);
        // A later wait raises EV_TXEMPTY once the tty's output queue reaches zero.
        m_tx_pending = true;
    }
    if (error) {
        SetLastError(error);
        if (done == 0)
            return -1;
    }
    return static_cast<int>(done);
}

// Only PURGE_RXCLEAR and PURGE_TXCLEAR are looked at; the ring is emptied for the first, and the
// tty queues are flushed only while the device is present.
void CommDevice::purge(DWORD flags)
{
    std::lock_guard lock(m_mutex);
    bool input = flags & PURGE_RXCLEAR;
    bool output = flags & PURGE_TXCLEAR;
    if (input) {
        m_input_head = 0;
        m_input_count = 0;
    }
    if (!m_gone)
        flush_line(m_fd, input, output);
}

// Pulls input and samples lines first so errors and counts are current, then returns and clears
// the CE_* bits. cbInQue adds the ring to what the kernel still holds, and a negative queue length
// counts as 0. FALSE only once the device is gone and the ring is empty, with the outputs filled
// even then.
BOOL CommDevice::clear_error(DWORD* errors, COMSTAT* status)
{
    std::lock_guard lock(m_mutex);
    pull_locked();
    watch_lines_locked();
    if (errors)
        *errors = m_errors;
    m_errors = 0;
    if (status) {
        *status = COMSTAT{};
        int kernel_in = m_gone ? 0 : input_queue_length(m_fd);
        int kernel_out = m_gone ? 0 : output_queue_length(m_fd);
        status->cbInQue = static_cast<DWORD>(m_input_count + std::max(kernel_in, 0));
        status->cbOutQue = static_cast<DWORD>(std::max(kernel_out, 0));
    }
    if (m_gone && m_input_count == 0) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return FALSE;
    }
    return TRUE;
}

// Reads the lines directly, since m_lines is refreshed only while line events are masked.
BOOL CommDevice::modem_status(DWORD& status)
{
    status = 0;
    if (!m_has_modem_lines) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    int tiocm = 0;
    if (ioctl(m_fd, TIOCMGET, &tiocm) != 0) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return FALSE;
    }
    status = modem_bits(tiocm);
    return TRUE;
}

// Maps each escape code to one ioctl or tcflow call; EINVAL or ENOTTY means the tty lacks that
// control and becomes ERROR_NOT_SUPPORTED.
BOOL CommDevice::escape(DWORD function)
{
    int rc;
    int line;
    switch (function) {
    case SETRTS: line = TIOCM_RTS; rc = ioctl(m_fd, TIOCMBIS, &line); break;
    case CLRRTS: line = TIOCM_RTS; rc = ioctl(m_fd, TIOCMBIC, &line); break;
    case SETDTR: line = TIOCM_DTR; rc = ioctl(m_fd, TIOCMBIS, &line); break;
    case CLRDTR: line = TIOCM_DTR; rc = ioctl(m_fd, TIOCMBIC, &line); break;
    // The break is held until CLRBREAK.
    case SETBREAK: rc = ioctl(m_fd, TIOCSBRK); break;
    case CLRBREAK: rc = ioctl(m_fd, TIOCCBRK); break;
    case SETXOFF: rc = tcflow(m_fd, TCOOFF); break;
    case SETXON: rc = tcflow(m_fd, TCOON); break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (rc != 0) {
        SetLastError(errno == EINVAL || errno == ENOTTY ? ERROR_NOT_SUPPORTED : kernel::error_from_errno(errno));
        return FALSE;
    }
    return TRUE;
}

}  // namespace helm::serial::detail
