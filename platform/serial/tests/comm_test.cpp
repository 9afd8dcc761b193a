// The Windows comm functions on a pseudo-terminal port.
#include "helm/serial/comm.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "helm/kernel/error.h"
#include "helm/kernel/objects.h"
#include "helm/kernel/threads.h"
#include "helm/serial/pty_port.h"
#include "helm/test/support.h"

namespace {

using helm::serial::testing::PtyPort;

// Each test gets a pseudo-terminal registered as port 7 and a handle opened on it. SetUp stops the
// test before its body if either is missing. TearDown closes the handle only while it is still
// valid, so a test that closes it itself must set it back to INVALID_HANDLE_VALUE.
class CommPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        // The port number must match the one given to pty. GetLastError is streamed so that a
        // failed open shows its code.
        handle = OpenCommPort(7, 0, 0);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE) << GetLastError();
    }
    void TearDown() override
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }

    PtyPort pty{7};
    HANDLE handle = INVALID_HANDLE_VALUE;
};

TEST_F(CommPort, EventsSeenBeforeTheWaitAreGivenAtOnce)
{
    // The mask names both events the test checks: the first is raised by incoming bytes, the
    // second by a write.
    ASSERT_TRUE(SetCommMask(handle, EV_RXCHAR | EV_TXEMPTY));
    ASSERT_TRUE(pty.write("abc"));
    // Waiting until ClearCommError counts all 3 bytes means EV_RXCHAR is already recorded before
    // WaitCommEvent is called. The wait that follows therefore has to return an event that was
    // pending before it began, not one it saw arrive.
    helm::test::eventually([&] {
        COMSTAT status{};
        return ClearCommError(handle, nullptr, &status) && status.cbInQue == 3;
    });
    DWORD events = 0;
    ASSERT_TRUE(WaitCommEvent(handle, &events, nullptr));
    // Nothing has been written yet, so EV_TXEMPTY must be absent even though the output queue is
    // empty.
    EXPECT_EQ(events, EV_RXCHAR);
    char buffer[8];
    // The 8-byte buffer takes all 3 queued bytes. The second call finds the queue empty and must
    // return 0 at once rather than block.
    EXPECT_EQ(helm::serial::read_comm(handle, buffer, sizeof buffer), 3);
    EXPECT_EQ(helm::serial::read_comm(handle, buffer, sizeof buffer), 0) << "a read never waits";

    EXPECT_EQ(helm::serial::write_comm(handle, "xy", 2, 1000), 2);
    // The first wait consumed EV_RXCHAR, so this one can report only the event raised by the
    // write.
    ASSERT_TRUE(WaitCommEvent(handle, &events, nullptr));
    EXPECT_EQ(events, EV_TXEMPTY) << "the written bytes left the queue";
    // Reading the device side proves the 2 bytes reached the line and did not merely leave the
    // port's queue.
    EXPECT_EQ(pty.read(2), "xy");
}

// Reads that find nothing queued take the line's bytes as they come: a
// short read leaves the rest for the next, and the events they bring are
// still given to the wait that follows.
TEST_F(CommPort, ReadsOfAnEmptyQueueKeepTheRestAndTheEvents)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(handle, &dcb));
    // With EvtChar set to '\n', the third byte of "ab\ncd" raises EV_RXFLAG as well as EV_RXCHAR.
    dcb.EvtChar = '\n';
    ASSERT_TRUE(SetCommState(handle, &dcb));
    ASSERT_TRUE(SetCommMask(handle, EV_RXCHAR | EV_RXFLAG));
    ASSERT_TRUE(pty.write("ab\ncd"));
    // Polling the port's descriptor waits for the bytes without calling WaitCommEvent, so neither
    // event is consumed before the final wait. The 5000 ms bound keeps a failure from hanging the
    // run.
    pollfd line{helm::serial::comm_poll_fd(handle), POLLIN, 0};
    ASSERT_EQ(poll(&line, 1, 5000), 1);
    char buffer[8] = {};
    // Only 3 of the 5 queued bytes are asked for. The read must stop after "ab\n" and leave "cd"
    // queued for the next read.
    ASSERT_EQ(helm::serial::read_comm(handle, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "ab\n");
    ASSERT_EQ(helm::serial::read_comm(handle, buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), "cd");
    DWORD events = 0;
    ASSERT_TRUE(WaitCommEvent(handle, &events, nullptr));
    // Both events arrived while reads were taking the bytes, and a single wait reports them
    // together.
    EXPECT_EQ(events, EV_RXCHAR | EV_RXFLAG);
}

// Whether a thread of this process sits blocked in a system call other than
// a lock's (futex): a thread in WaitCommEvent does so only inside its wait.
bool blocked_in_wait(pid_t thread)
{
    // The first whitespace-separated field of this file is read. An unreadable file or the word
    // "running" gives false.
    std::ifstream calls("/proc/self/task/" + std::to_string(thread) + "/syscall");
    std::string first;
    if (!(calls >> first) || first == "running")
        return false;
    char* end = nullptr;
    // strtol must consume the whole field (end points at '\0') and give a non-negative number
    // other than SYS_futex. So "-1" gives false, and so does a field such as "12abc".
    const long number = std::strtol(first.c_str(), &end, 10);
    return end && *end == '\0' && number >= 0 && number != SYS_futex;
}

TEST_F(CommPort, MaskChangeAndCloseEndAWaitOfAnotherThread)
{
    // A mask is needed for the wait to block at all; with mask 0 WaitCommEvent fails at once, as
    // BadCallsFailWithCodes checks.
    ASSERT_TRUE(SetCommMask(handle, EV_RXCHAR));
    // -1 marks that WaitCommEvent has not returned yet, since every result checked later is TRUE
    // or FALSE. events starts at 99 so that the later check for 0 proves the wait wrote it.
    std::atomic<int> result{-1};
    std::atomic<pid_t> waiter_id{0};
    DWORD events = 99;
    // Each change or close is made once the other thread waits: before, it
    // would not be that wait's.
    auto waiting = [&] {
        // waiter_id stays 0 until the thread has stored its id, so the check cannot look at /proc
        // before there is a thread to look at.
        return helm::test::eventually([&] { return waiter_id && blocked_in_wait(waiter_id); }, 20000);
    };
    std::thread waiter([&] {
        // gettid gives the kernel thread id that names the thread's directory under
        // /proc/self/task.
        waiter_id = gettid();
        result = WaitCommEvent(handle, &events, nullptr);
    });
    EXPECT_TRUE(waiting());
    EXPECT_EQ(result, -1) << "no event, no end";
    // The mask passed is the same as the current one, yet the call still ends the wait. Any
    // SetCommMask call counts as a change.
    EXPECT_TRUE(SetCommMask(handle, EV_RXCHAR));
    waiter.join();
    EXPECT_EQ(result, TRUE);
    EXPECT_EQ(events, 0u) << "a changed mask ends the wait with no event";

    DWORD error = 0;
    // The id is cleared so that waiting() cannot accept the first thread's id, whose wait has
    // already ended.
    waiter_id = 0;
    std::thread closed_waiter([&] {
        waiter_id = gettid();
        result = WaitCommEvent(handle, &events, nullptr);
        // The error is read on the waiting thread itself, right after the call that failed.
        error = GetLastError();
    });
    EXPECT_TRUE(waiting());
    uint64_t start = helm::kernel::steady_ms();
    CloseHandle(handle);
    closed_waiter.join();
    // The handle is already closed, so it is marked invalid to keep TearDown from closing it a
    // second time.
    handle = INVALID_HANDLE_VALUE;
    EXPECT_EQ(result, FALSE);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    // The close itself ends the wait, not some later event (generous for a
    // loaded machine: the wait looks at its handle four times a second).
    EXPECT_LT(helm::kernel::steady_ms() - start, 10000u);
}

TEST_F(CommPort, BadCallsFailWithCodes)
{
    DWORD events;
    // The mask is still 0 after the open. With nothing to wait for, the wait fails instead of
    // blocking.
    EXPECT_FALSE(WaitCommEvent(handle, &events, nullptr)) << "mask 0";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ASSERT_TRUE(SetCommMask(handle, EV_RXCHAR));
    // The mask is valid now, so only the non-null overlapped pointer can cause the refusal: only
    // the blocking form of the wait is accepted.
    alignas(8) char fake_overlapped[32] = {};
    EXPECT_FALSE(WaitCommEvent(handle, &events, reinterpret_cast<LPOVERLAPPED>(fake_overlapped)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // This value was never returned by an open in this test. Each call on it fails: GetCommState
    // with ERROR_INVALID_HANDLE, and read_comm with -1.
    HANDLE not_a_port = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FFFFFF0));
    DCB dcb{};
    EXPECT_FALSE(GetCommState(not_a_port, &dcb));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(WaitCommEvent(not_a_port, &events, nullptr));
    EXPECT_EQ(helm::serial::read_comm(not_a_port, &dcb, 1), -1);

    DWORD modem = 0;
    EXPECT_FALSE(GetCommModemStatus(handle, &modem)) << "a pseudo-terminal has no modem lines";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));

    // Port 7 is held by the fixture's handle. A second open is refused with ERROR_ACCESS_DENIED
    // instead of sharing the port.
    EXPECT_EQ(OpenCommPort(7, 0, 0), INVALID_HANDLE_VALUE) << "already open";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Port numbers outside 1..32 are refused, the same range the port_names tests give.
    EXPECT_EQ(OpenCommPort(0, 0, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenCommPort(33, 0, 0), INVALID_HANDLE_VALUE);
}

TEST_F(CommPort, DcbIsCheckedAndApplied)
{
    DCB dcb{};
    ASSERT_TRUE(GetCommState(handle, &dcb));
    // These are the settings right after the open: 9600 baud and 8 data bits, and the tty side
    // reports the same baud.
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(pty.line().baud, 9600u);

    // Each row changes one field of a copy of the accepted DCB, so only that field can be at
    // fault. Out-of-range values expect ERROR_INVALID_PARAMETER, and so do equal XON and XOFF
    // characters with fOutX set. The DSR and handshake options expect ERROR_NOT_SUPPORTED.
    struct {
        void (*change)(DCB&);
        DWORD error;
    } refused[] = {
        {[](DCB& d) { d.BaudRate = 0; }, ERROR_INVALID_PARAMETER},
        {[](DCB& d) { d.BaudRate = 1; }, ERROR_INVALID_PARAMETER},
        {[](DCB& d) { d.BaudRate = helm::serial::kHighestBaud + 1; }, ERROR_INVALID_PARAMETER},
        {[](DCB& d) { d.BaudRate = 0x7FFFFFFF; }, ERROR_INVALID_PARAMETER},
        {[](DCB& d) { d.ByteSize = 9; }, ERROR_INVALID_PARAMETER},
        {[](DCB& d) { d.Parity = 5; }, ERROR_INVALID_PARAMETER},
        {[](DCB& d) { d.StopBits = ONE5STOPBITS; }, ERROR_INVALID_PARAMETER},
        {[](DCB& d) { d.fOutX = 1; d.XonChar = d.XoffChar = 0x11; }, ERROR_INVALID_PARAMETER},
        {[](DCB& d) { d.fOutxDsrFlow = 1; }, ERROR_NOT_SUPPORTED},
        {[](DCB& d) { d.fDtrControl = DTR_CONTROL_HANDSHAKE; }, ERROR_NOT_SUPPORTED},
        {[](DCB& d) { d.fRtsControl = RTS_CONTROL_TOGGLE; }, ERROR_NOT_SUPPORTED},
    };
    for (auto& r : refused) {
        DCB bad = dcb;
        r.change(bad);
        EXPECT_FALSE(SetCommState(handle, &bad));
        EXPECT_EQ(GetLastError(), r.error);
    }
    DCB now{};
    GetCommState(handle, &now);
    // After all eleven refusals, the state read back must be byte for byte the DCB read before
    // them.
    EXPECT_EQ(std::memcmp(&now, &dcb, sizeof dcb), 0) << "a refused DCB changes nothing";

    dcb.BaudRate = 31250;  // MIDI: no termios constant
    dcb.ByteSize = 7;
    dcb.Parity = SPACEPARITY;
    dcb.fOutX = dcb.fInX = 1;
    ASSERT_TRUE(SetCommState(handle, &dcb));
    PtyPort::Line line = pty.line();
    EXPECT_EQ(line.baud, 31250u);
    // SPACEPARITY shows on the tty as mark/space parity with the odd flag clear. MARKPARITY sets
    // both, as SettingsChangedWhileOpenApplyAtOnce checks.
    EXPECT_TRUE(line.mark_space && !line.odd);
    EXPECT_TRUE(line.xon_xoff);
    // Changing the line settings must not take the tty out of raw mode.
    EXPECT_TRUE(line.raw);
    GetCommState(handle, &now);
    EXPECT_EQ(now.ByteSize, 7);
    EXPECT_EQ(now.Parity, SPACEPARITY);
}

// A reader that falls behind loses nothing: the queue fills, the device
// is held back by the tty behind it, and once the reader takes its bytes
// every one of them comes, in order, with no overrun.
TEST_F(CommPort, AFullInputQueueHoldsTheDeviceBackAndDropsNothing)
{
    ASSERT_TRUE(SetCommMask(handle, EV_ERR));
    std::string sent;
    // 40 blocks of 4096 bytes make 163840 bytes. Each block repeats one letter, cycling 'a'..'z',
    // so a lost or reordered block shows in the final comparison.
    for (int i = 0; i < 40; ++i)
        sent += std::string(4096, static_cast<char>('a' + i % 26));
    std::atomic<bool> done{false};
    // The device writes on its own thread because pty.write blocks once the port stops taking
    // bytes.
    std::thread device([&] {
        pty.write(sent);
        done = true;
    });
    DWORD errors = 0;
    COMSTAT status{};
    EXPECT_TRUE(helm::test::eventually([&] {
        ClearCommError(handle, &errors, &status);
        // The queue is taken as full at 65536 bytes, well under the 163840 being sent, so the
        // writer must still be blocked at this point.
        return status.cbInQue >= 64u * 1024;
    })) << "the queue fills";
    EXPECT_FALSE(done.load()) << "the device is held back";
    std::string got;
    char buffer[4096];
    EXPECT_TRUE(helm::test::eventually([&] {
        // Each round drains the queue until read_comm returns 0 or less. eventually repeats the
        // round as the released device sends more.
        for (int n; (n = helm::serial::read_comm(handle, buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<size_t>(n));
        return got.size() >= sent.size();
    }));
    device.join();
    EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size() << " bytes, or not in order";
    ClearCommError(handle, &errors, &status);
    // CE_RXOVER clear means the port reported no overrun while the queue was full.
    EXPECT_EQ(errors & CE_RXOVER, 0u);
}

TEST(CommDefinitions, BuildCommDcbReadsBothForms)
{
    // Each row gives a text and the fields it must produce. The positional form is
    // "baud,parity,bits,stop[,flow]" with an optional "COMn:" prefix, and the other form is
    // key=value pairs. Flow 'x' sets fOutX, and 'p' or octs=on sets fOutxCtsFlow.
    struct {
        const char* text;
        DWORD baud;
        BYTE parity, bits, stop;
        bool xon, cts;
    } good[] = {
        {"19200,o,8,2", 19200, ODDPARITY, 8, TWOSTOPBITS, false, false},
        {"COM3: 115200,N,8,1", 115200, NOPARITY, 8, ONESTOPBIT, false, false},
        {"9600,e,7,1,x", 9600, EVENPARITY, 7, ONESTOPBIT, true, false},
        {"4800,m,5,1.5,p", 4800, MARKPARITY, 5, ONE5STOPBITS, false, true},
        {"baud=38400 parity=S data=6 stop=1", 38400, SPACEPARITY, 6, ONESTOPBIT, false, false},
        {"baud=250000 parity=n data=8 stop=1 octs=on rts=hs", 250000, NOPARITY, 8, ONESTOPBIT, false, true},
    };
    for (auto& g : good) {
        SCOPED_TRACE(g.text);
        DCB dcb{};
        ASSERT_TRUE(BuildCommDCB(g.text, &dcb));
        EXPECT_EQ(dcb.BaudRate, g.baud);
        EXPECT_EQ(dcb.Parity, g.parity);
        EXPECT_EQ(dcb.ByteSize, g.bits);
        EXPECT_EQ(dcb.StopBits, g.stop);
        EXPECT_EQ(dcb.fOutX != 0, g.xon);
        EXPECT_EQ(dcb.fOutxCtsFlow != 0, g.cts);
    }
    // The refused texts cover missing fields, an unknown parity letter, 9 data bits, stop 3, zero
    // or non-numeric baud, port 99, an unknown key, an empty value, an unknown flow letter, and a
    // baud beyond 32 bits.
    const char* bad[] = {"", "19200", "19200,o,8", "19200,q,8,1", "19200,n,9,1", "19200,n,8,3", "0,n,8,1",
                         "abc,n,8,1", "COM99: 9600,n,8,1", "baud=9600 speed=2", "baud=", "9600,n,8,1,z",
                         "99999999999,n,8,1"};
    for (const char* b : bad) {
        DCB dcb{};
        // The value 1234 is planted so the check can show that a refused text writes nothing into
        // the DCB, not even the baud.
        dcb.BaudRate = 1234;
        EXPECT_FALSE(BuildCommDCB(b, &dcb)) << b;
        EXPECT_EQ(dcb.BaudRate, 1234u) << "a refused text leaves the DCB";
    }
    // A 300-character text of digits alone is refused.
    std::string long_text(300, '1');
    DCB dcb{};
    EXPECT_FALSE(BuildCommDCB(long_text.c_str(), &dcb));
}

TEST(CommDefinitions, DefaultConfigAsksForItsSize)
{
    PtyPort pty(9);
    ASSERT_TRUE(pty.ok());
    alignas(COMMCONFIG) unsigned char buffer[64] = {};
    // 20 is less than sizeof(COMMCONFIG). The call fails with ERROR_INSUFFICIENT_BUFFER and writes
    // the size it needs back into size.
    DWORD size = 20;
    EXPECT_FALSE(GetDefaultCommConfig("COM9", reinterpret_cast<COMMCONFIG*>(buffer), &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, sizeof(COMMCONFIG));
    // The sizes 52 and 28 pin the layouts of COMMCONFIG and DCB, and the 64-byte buffer holds a
    // whole COMMCONFIG.
    EXPECT_EQ(sizeof(COMMCONFIG), 52u);
    size = sizeof buffer;
    ASSERT_TRUE(GetDefaultCommConfig("COM9", reinterpret_cast<COMMCONFIG*>(buffer), &size));
    auto* config = reinterpret_cast<COMMCONFIG*>(buffer);
    EXPECT_EQ(config->dcb.BaudRate, 9600u);
    EXPECT_EQ(config->dcb.DCBlength, 28u);
    // A name that is not a COM port is reported as not found.
    EXPECT_FALSE(GetDefaultCommConfig("LPT1", config, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
