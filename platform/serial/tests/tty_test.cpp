// CTTY over a real tty: a pseudo-terminal whose other side plays the device.
#include "helm/serial/tty.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "helm/kernel/error.h"
#include "helm/kernel/objects.h"
#include "helm/kernel/sync.h"
#include "helm/serial/pty_port.h"
#include "helm/test/support.h"

namespace {

using helm::serial::testing::PtyPort;
using helm::test::eventually;

// What the read thread saw, as a read thread of the I/O server would: it
// waits for comm events, reads only when every bit of the mask came, and
// ends on the stop event or a failed wait.
struct ReadLog {
    // mutex guards bytes, wakeups, wait_error and read_after_failure. ended is atomic, so tests
    // poll it without taking the lock.
    std::mutex mutex;
    std::string bytes;
    int wakeups = 0;           // waits that ended with the whole mask
    DWORD wait_error = 0;      // last error of the failed wait that ended it
    // This holds what ReadCommBlock returned when called after a failed wait; the device-gone test
    // expects -1.
    int read_after_failure = 0;
    std::atomic<bool> ended{false};
};

// The thread routine receives only the CTTY pointer, so the log is reached through this global.
// TtyLoop points it at its own log in SetUp and clears it in TearDown.
ReadLog* g_log = nullptr;

DWORD WINAPI read_thread(LPVOID parameter)
{
    auto* tty = static_cast<CTTY*>(parameter);
    ReadLog& log = *g_log;
    // The mask comes from the CTTY: EV_RXCHAR | EV_RXFLAG when it was built with an event
    // character.
    DWORD mask = tty->F_getEventMask();
    SetCommMask(tty->F_getHandle(), mask);
    tty->Purge();
    // The started event is set only once the mask is in place and the queues are purged.
    // gives_up_at_once never sets it, and its open fails.
    SetEvent(tty->F_getStartedEvent());
    DWORD result = 0;
    while (tty->F_isConnected()) {
        DWORD events = 0;
        BOOL ok = WaitCommEvent(tty->F_getHandle(), &events, nullptr);
        // The error is taken at once, before WaitForSingleObject can change it.
        DWORD error = GetLastError();
        // The stop event is checked with a zero timeout after every wait. A close that ends the
        // wait therefore leaves the loop before the failure would be logged.
        if (WaitForSingleObject(tty->F_getStopEvent(), 0) == WAIT_OBJECT_0)
            break;
        if (!ok) {
            std::lock_guard lock(log.mutex);
            log.wait_error = error;
            char buffer[16];
            log.read_after_failure = tty->ReadCommBlock(buffer, sizeof buffer);
            result = error;
            break;
        }
        // With EV_RXCHAR | EV_RXFLAG, a wait that brought only EV_RXCHAR is skipped and its bytes
        // stay queued. This is why no wakeup comes before the event character arrives.
        if ((events & mask) != mask)
            continue;
        char buffer[1024];
        // One read of at most 1024 bytes is made per wakeup. Bytes beyond that stay queued for a
        // later read.
        int n = tty->ReadCommBlock(buffer, sizeof buffer);
        std::lock_guard lock(log.mutex);
        ++log.wakeups;
        if (n > 0)
            log.bytes.append(buffer, static_cast<size_t>(n));
    }
    log.ended = true;
    return result;
}

// The I/O server's loop: a failed wait is not an exit of its own, only the
// stop event and the connected flag end it.
std::atomic<int> g_loop_turns{0};
// g_loop_turns counts each pass, so a test can tell whether failed waits make the loop spin. Apart
// from the stop event, the loop ends only when F_isConnected turns false.
DWORD WINAPI server_style_read_thread(LPVOID parameter)
{
    auto* tty = static_cast<CTTY*>(parameter);
    DWORD mask = tty->F_getEventMask();
    SetCommMask(tty->F_getHandle(), mask);
    tty->Purge();
    SetEvent(tty->F_getStartedEvent());
    while (tty->F_isConnected()) {
        ++g_loop_turns;
        DWORD events = 0;
        WaitCommEvent(tty->F_getHandle(), &events, nullptr);
        if (WaitForSingleObject(tty->F_getStopEvent(), 0) == WAIT_OBJECT_0)
            return GetLastError();
        if ((events & mask) != mask)
            continue;
        char buffer[1024];
        int n = tty->ReadCommBlock(buffer, sizeof buffer);
        if (n > 0) {
            std::lock_guard lock(g_log->mutex);
            g_log->bytes.append(buffer, static_cast<size_t>(n));
        }
    }
    g_log->ended = true;
    return 0;
}

// This routine returns without setting the started event, which makes OpenConnection fail.
DWORD WINAPI gives_up_at_once(LPVOID)
{
    return 2;
}

class TtyLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log = &log;
        ASSERT_TRUE(pty.ok());
    }
    void TearDown() override { g_log = nullptr; }

    // Copies are taken under the lock because the read thread appends concurrently.
    std::string received()
    {
        std::lock_guard lock(log.mutex);
        return log.bytes;
    }
    int wakeups()
    {
        std::lock_guard lock(log.mutex);
        return log.wakeups;
    }

    ReadLog log;
    // The tests open port 5 through CTTY, which must match this pseudo-terminal.
    PtyPort pty{5};
};

// Each byte is (7i + i/256) & 0xFF. Within a block of 256, 7i runs through every byte value
// because 7 is odd, and i/256 shifts each block. For example, i=1 gives 7, i=37 gives 3 (259 &
// 255), and i=256 gives 1.
std::string every_byte_value(size_t size)
{
    std::string bytes;
    for (size_t i = 0; i < size; ++i)
        bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// name becomes the test's suffix. ms_per_char is the bits per character times 1000 divided by the
// baud.
struct LineCase {
    const char* name;
    DWORD baud;
    BYTE parity, stop;
    const char* settings_text;
    const char* parity_text;
    const char* stop_text;
    double ms_per_char;
};

class TtyLoopSettings : public TtyLoop, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TtyLoopSettings, BytesArriveWholeBothWaysOnTheConfiguredLine)
{
    const LineCase& c = GetParam();
    CTTY tty;
    tty.P_setPort(5);
    tty.P_setBaud(c.baud);
    tty.P_setBit(8);
    tty.P_setParity(c.parity);
    tty.P_setStop(c.stop);
    // OpenConnection returns 1 on success, and 0 with the last error set on failure, as
    // OpenFailuresAreReportedAsCodes checks.
    ASSERT_EQ(tty.OpenConnection(read_thread), 1) << GetLastError();

    PtyPort::Line line = pty.line();
    EXPECT_EQ(line.baud, c.baud);
    EXPECT_EQ(line.odd, c.parity == ODDPARITY);
    DCB dcb{};
    ASSERT_TRUE(GetCommState(tty.F_getHandle(), &dcb));
    EXPECT_EQ(dcb.BaudRate, c.baud);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, c.parity);
    EXPECT_EQ(dcb.StopBits, c.stop);
    EXPECT_EQ(line.two_stop_bits, c.stop == TWOSTOPBITS);
    EXPECT_TRUE(line.raw);

    // The settings text is baud, parity letter, data bits and stop bits, for example
    // "19200,O,8,2".
    EXPECT_EQ(tty.F_getTexteSettings(), c.settings_text);
    EXPECT_EQ(tty.F_getTexteParity(), c.parity_text);
    EXPECT_EQ(tty.F_getTexteStop(), c.stop_text);
    EXPECT_EQ(tty.F_getTexteBaud(), std::to_string(c.baud));
    EXPECT_EQ(tty.F_getTextePort(), "COM5");
    EXPECT_NEAR(tty.F_getMsPerChar(), c.ms_per_char, 1e-9);

    // Every byte value, CR and LF among them, untranslated.
    const std::string inbound = every_byte_value(5000);
    ASSERT_TRUE(pty.write(inbound));
    ASSERT_TRUE(eventually([&] { return received().size() >= inbound.size(); })) << received().size() << " bytes came";
    EXPECT_EQ(received(), inbound);

    const std::string outbound = "$KVCNF,1,2*3F\r\n" + every_byte_value(3000);
    EXPECT_EQ(tty.WriteCom(outbound.data(), static_cast<int>(outbound.size())), static_cast<int>(outbound.size()));
    EXPECT_EQ(pty.read(outbound.size()), outbound);
    EXPECT_EQ(tty.WriteCom("$HEHDT,1.0,T*00\r\n", 0), 17) << "length 0 sends up to the NUL";
    EXPECT_EQ(pty.read(17), "$HEHDT,1.0,T*00\r\n");

    // log.ended being already true when this returns shows that the close waited for the read
    // thread to finish.
    EXPECT_EQ(tty.CloseConnection(), 1);
    EXPECT_TRUE(log.ended);
    EXPECT_FALSE(tty.F_isConnected());
    EXPECT_FALSE(tty.F_isThreadRunning());
    EXPECT_EQ(WaitForSingleObject(tty.F_getEndedEvent(), 0), WAIT_OBJECT_0);
}

// 19200,O,8,2 uses 1 start + 8 data + 1 parity + 2 stop = 12 bits, which is 0.625 ms per
// character. 115200,N,8,1 uses 10 bits, about 0.0868 ms.
INSTANTIATE_TEST_SUITE_P(Lines, TtyLoopSettings,
                         ::testing::Values(LineCase{"19200_O_8_2", 19200, ODDPARITY, TWOSTOPBITS, "19200,O,8,2", "Odd",
                                                    "2", 12 * 1000.0 / 19200},
                                           LineCase{"115200_N_8_1", 115200, NOPARITY, ONESTOPBIT, "115200,N,8,1",
                                                    "None", "1", 10 * 1000.0 / 115200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TtyLoop, EventCharacterWakesTheReaderOnlyWhenItArrives)
{
    // Giving an event character adds EV_RXFLAG to the mask, so a wakeup needs both events.
    CTTY tty('\n');
    tty.P_setPort(5);
    tty.P_setBaud(19200);
    EXPECT_EQ(tty.F_getEventMask(), EV_RXCHAR | EV_RXFLAG);
    ASSERT_EQ(tty.OpenConnection(read_thread), 1);

    ASSERT_TRUE(pty.write("$KVTRO,1"));
    // The pause gives the read thread time to wake wrongly before the checks that it did not.
    Sleep(300);
    EXPECT_EQ(wakeups(), 0) << "no full event before the event character";
    EXPECT_EQ(received(), "");

    ASSERT_TRUE(pty.write(",2*00\n"));
    ASSERT_TRUE(eventually([&] { return wakeups() == 1; }));
    EXPECT_EQ(received(), "$KVTRO,1,2*00\n") << "the whole sentence in one block, ending on the trigger";

    ASSERT_TRUE(pty.write("A\nB\n"));
    // 14 bytes from the sentence plus 4 from "A\nB\n" make 18.
    ASSERT_TRUE(eventually([&] { return received().size() == 18; }));
    EXPECT_EQ(received(), "$KVTRO,1,2*00\nA\nB\n");

    // A burst longer than one 1024-byte read still arrives whole.
    std::string burst(2500, 'x');
    burst += '\n';
    ASSERT_TRUE(pty.write(burst));
    // The 2501-byte burst needs more than one 1024-byte read, and it must still arrive in full: 18
    // + 2501 bytes.
    ASSERT_TRUE(eventually([&] { return received().size() == 18 + burst.size(); })) << received().size();
    EXPECT_EQ(tty.CloseConnection(), 1);
}

TEST_F(TtyLoop, DeviceThatDisappearsGivesTheReaderAnErrorNotAHang)
{
    CTTY tty;
    tty.P_setPort(5);
    ASSERT_EQ(tty.OpenConnection(read_thread), 1);
    ASSERT_TRUE(pty.write("last words"));
    ASSERT_TRUE(eventually([&] { return received() == "last words"; }));

    // unplug takes away the device side. The reader blocked in WaitCommEvent must then fail with
    // ERROR_DEVICE_NOT_CONNECTED.
    pty.unplug();
    ASSERT_TRUE(eventually([&] { return log.ended.load(); }, 3000)) << "the waiting reader must wake";
    {
        std::lock_guard lock(log.mutex);
        EXPECT_EQ(log.wait_error, static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
        EXPECT_EQ(log.read_after_failure, -1);
    }
    EXPECT_EQ(WaitForSingleObject(tty.F_getEndedEvent(), 2000), WAIT_OBJECT_0);
    // Once the device is gone, writes fail with -1 and ERROR_DEVICE_NOT_CONNECTED, and reads with
    // -1. Closing still returns 1.
    EXPECT_EQ(tty.WriteCom("x", 1), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    char buffer[8];
    EXPECT_EQ(tty.ReadCommBlock(buffer, sizeof buffer), -1);
    EXPECT_EQ(tty.CloseConnection(), 1);

    // Reopening a vanished device fails plainly.
    EXPECT_EQ(tty.OpenConnection(read_thread), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(TtyLoop, VanishedDeviceEndsALoopThatRetriesFailedWaits)
{
    CTTY tty;
    tty.P_setPort(5);
    ASSERT_EQ(tty.OpenConnection(server_style_read_thread), 1);
    ASSERT_TRUE(pty.write("tail"));
    // A pseudo-terminal's hang-up drops what the port side has not taken
    // yet, so the device goes only once its bytes are through.
    ASSERT_TRUE(eventually([&] { return received() == "tail"; }));
    // Turns are counted only from the unplug, and fewer than 20 more are allowed before the loop
    // ends.
    int turns_before = g_loop_turns.load();
    pty.unplug();
    ASSERT_TRUE(eventually([&] { return log.ended.load(); }, 3000)) << "the loop spins or hangs";
    EXPECT_LT(g_loop_turns.load() - turns_before, 20) << "no busy loop over the failed waits";
    EXPECT_FALSE(tty.F_isConnected());
    EXPECT_EQ(tty.CloseConnection(), 1);
}

TEST_F(TtyLoop, SettingsChangedWhileOpenApplyAtOnce)
{
    CTTY tty;
    tty.P_setPort(5);
    ASSERT_EQ(tty.OpenConnection(read_thread), 1);
    tty.P_setBaud(250000);  // no termios constant for it
    tty.P_setParity(MARKPARITY);
    tty.P_setFlowControl(TTY_FLOW_RTSCTS);
    PtyPort::Line line = pty.line();
    EXPECT_EQ(line.baud, 250000u);
    // MARKPARITY sets both the mark/space and odd flags, while SPACEPARITY leaves odd clear.
    EXPECT_TRUE(line.mark_space && line.odd);
    EXPECT_TRUE(line.rts_cts);

    tty.P_setBit(5);  // with 1 stop bit: valid
    tty.P_setStop(ONE5STOPBITS);
    EXPECT_TRUE(pty.line().two_stop_bits) << "1.5 stop bits are CSTOPB with 5 data bits";
    DCB dcb{};
    ASSERT_TRUE(GetCommState(tty.F_getHandle(), &dcb));
    EXPECT_EQ(dcb.ByteSize, 5);
    EXPECT_EQ(dcb.StopBits, ONE5STOPBITS);

    tty.P_setBit(8);  // 8 data bits with 1.5 stop bits is refused: the line keeps 5
    ASSERT_TRUE(GetCommState(tty.F_getHandle(), &dcb));
    EXPECT_EQ(dcb.ByteSize, 5);
    // The refused change to 8 data bits leaves the rest of the line untouched, the baud included.
    EXPECT_EQ(dcb.BaudRate, 250000u);
    EXPECT_EQ(tty.CloseConnection(), 1);
}

TEST_F(TtyLoop, OpenFailuresAreReportedAsCodes)
{
    // Each row makes one setting invalid. Every one must fail at open with the code given,
    // including 5 data bits with 2 stop and 8 data bits with 1.5 stop.
    struct {
        const char* what;
        int port;
        DWORD baud;
        BYTE bits, parity, stop;
        int flow;
        DWORD error;
    } cases[] = {
        {"unmapped port without device", 31, 9600, 8, NOPARITY, ONESTOPBIT, TTY_FLOW_NONE, ERROR_FILE_NOT_FOUND},
        {"port 0", 0, 9600, 8, NOPARITY, ONESTOPBIT, TTY_FLOW_NONE, ERROR_INVALID_PARAMETER},
        {"port 33", 33, 9600, 8, NOPARITY, ONESTOPBIT, TTY_FLOW_NONE, ERROR_INVALID_PARAMETER},
        {"baud 0", 5, 0, 8, NOPARITY, ONESTOPBIT, TTY_FLOW_NONE, ERROR_INVALID_PARAMETER},
        {"1 baud", 5, 1, 8, NOPARITY, ONESTOPBIT, TTY_FLOW_NONE, ERROR_INVALID_PARAMETER},
        {"INT_MAX baud", 5, 0x7FFFFFFF, 8, NOPARITY, ONESTOPBIT, TTY_FLOW_NONE, ERROR_INVALID_PARAMETER},
        {"9 data bits", 5, 9600, 9, NOPARITY, ONESTOPBIT, TTY_FLOW_NONE, ERROR_INVALID_PARAMETER},
        {"4 data bits", 5, 9600, 4, NOPARITY, ONESTOPBIT, TTY_FLOW_NONE, ERROR_INVALID_PARAMETER},
        {"parity 5", 5, 9600, 8, 5, ONESTOPBIT, TTY_FLOW_NONE, ERROR_INVALID_PARAMETER},
        {"stop code 3", 5, 9600, 8, NOPARITY, 3, TTY_FLOW_NONE, ERROR_INVALID_PARAMETER},
        {"5 bits, 2 stop", 5, 9600, 5, NOPARITY, TWOSTOPBITS, TTY_FLOW_NONE, ERROR_INVALID_PARAMETER},
        {"8 bits, 1.5 stop", 5, 9600, 8, NOPARITY, ONE5STOPBITS, TTY_FLOW_NONE, ERROR_INVALID_PARAMETER},
        {"unknown flow", 5, 9600, 8, NOPARITY, ONESTOPBIT, 7, ERROR_INVALID_PARAMETER},
    };
    // Mapping port 31 to a missing path makes ERROR_FILE_NOT_FOUND independent of the machine's
    // own /dev/ttyS30.
    setenv("HELM_COM31", "/nonexistent/tty", 1);
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTTY tty;
        tty.P_setPort(c.port);
        tty.P_setBaud(c.baud);
        tty.P_setBit(c.bits);
        tty.P_setParity(c.parity);
        tty.P_setStop(c.stop);
        tty.P_setFlowControl(c.flow);
        EXPECT_EQ(tty.OpenConnection(read_thread), 0);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_FALSE(tty.F_isConnected());
        EXPECT_EQ(tty.CloseConnection(), 1) << "closing what never opened is no failure";
    }
    unsetenv("HELM_COM31");

    CTTY first, second;
    first.P_setPort(5);
    second.P_setPort(5);
    ASSERT_EQ(first.OpenConnection(read_thread), 1);
    // Opening the same CTTY twice gives ERROR_BUSY, while a second CTTY on the same port gets
    // ERROR_ACCESS_DENIED.
    EXPECT_EQ(first.OpenConnection(read_thread), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
    EXPECT_EQ(second.OpenConnection(read_thread), 0) << "a port belongs to one owner";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(first.CloseConnection(), 1);

    CTTY quitter;
    quitter.P_setPort(5);
    // The routine ends without signalling that it started. The open fails, leaves the handle null,
    // and releases the port, which second then opens.
    EXPECT_EQ(quitter.OpenConnection(gives_up_at_once), 0) << "a routine that ends before it waits";
    EXPECT_EQ(quitter.F_getHandle(), nullptr);
    EXPECT_EQ(second.OpenConnection(read_thread), 1) << "the failed attempt left the port free";
    EXPECT_EQ(second.CloseConnection(), 1);
}

TEST_F(TtyLoop, ProbeOpenThenCloseAtOnceNeverHangs)
{
    // The I/O server probes each port so; the routine may not even have
    // reached its first wait when the close comes.
    for (int i = 0; i < 20; ++i) {
        CTTY tty;
        tty.P_setPort(5);
        uint64_t start = helm::kernel::steady_ms();
        ASSERT_EQ(tty.OpenConnection(read_thread), 1);
        ASSERT_EQ(tty.CloseConnection(), 1);
        // Each open and close pair must finish within 1000 ms.
        EXPECT_LT(helm::kernel::steady_ms() - start, 1000u);
        // read_thread sets ended on the shared log, so it is cleared before the next round.
        log.ended = false;
    }
}

}  // namespace

// A program that serves many ports from one poll opens each without a read
// thread and waits for the port's descriptor itself.
TEST(TtyPolled, BytesArriveThroughThePortsDescriptorAndAHangUpIsSeen)
{
    // This test is outside the TtyLoop fixture and g_log is null, which works because OpenPolled
    // starts no read thread.
    PtyPort pty{6};
    ASSERT_TRUE(pty.ok());
    CTTY tty;
    tty.P_setPort(6);
    tty.P_setBaud(19200);
    ASSERT_EQ(tty.OpenPolled(), 1);
    EXPECT_EQ(tty.OpenPolled(), 0) << "already open";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
    const int fd = helm::serial::comm_poll_fd(tty.F_getHandle());
    ASSERT_GE(fd, 0);
    // comm_poll_fd returns -1 for a null handle instead of a descriptor.
    EXPECT_EQ(helm::serial::comm_poll_fd(nullptr), -1);

    auto wait_for = [&](short events) {
        pollfd p{fd, events, 0};
        // wait_for returns the revents bits, or 0 when poll times out after 5000 ms or fails.
        return poll(&p, 1, 5000) == 1 ? p.revents : 0;
    };
    char buffer[64];
    // A polled read on an empty queue returns 0 at once.
    EXPECT_EQ(tty.ReadCommBlock(buffer, sizeof buffer), 0) << "nothing yet, and no wait";
    ASSERT_TRUE(pty.write("$HEHDT,1*00\r\n"));
    ASSERT_TRUE(wait_for(POLLIN) & POLLIN);
    std::string got;
    // The 13 bytes may come over several reads, so reads are repeated until all of them are
    // collected.
    ASSERT_TRUE(eventually([&] {
        const int n = tty.ReadCommBlock(buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, static_cast<size_t>(n));
        return got.size() >= 13;
    }));
    EXPECT_EQ(got, "$HEHDT,1*00\r\n");
    EXPECT_TRUE(wait_for(POLLOUT) & POLLOUT);
    EXPECT_EQ(helm::serial::write_comm(tty.F_getHandle(), "ok\r\n", 4, 0), 4);
    EXPECT_EQ(pty.read(4), "ok\r\n");

    pty.unplug();
    // After the hang-up, any of POLLHUP, POLLIN or POLLERR is accepted as the sign.
    EXPECT_TRUE(wait_for(POLLIN) & (POLLHUP | POLLIN | POLLERR));
    EXPECT_EQ(tty.ReadCommBlock(buffer, sizeof buffer), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    // The failed read marks the CTTY disconnected, and the close after it still returns 1 and
    // clears the handle.
    EXPECT_FALSE(tty.F_isConnected());
    EXPECT_EQ(tty.CloseConnection(), 1);
    EXPECT_EQ(tty.F_getHandle(), nullptr);
}
