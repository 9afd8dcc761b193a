// Client open, join, leave and read over blocks that a server object owns in
// the same process.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <cstring>
#include <thread>
#include <vector>

#include <windows.h>

#include "helm/portlink/channel_block.h"
#include "helm/portlink/channel_client.h"

using namespace helm::portlink;

namespace {

// Both blocks of one port as the server creates them, and a client's handle.
class ChannelClientTest : public ::testing::Test {
protected:
    void open_port(int port)
    {
        ASSERT_TRUE(m_parsed.create(port, BlockKind::parsed, "NMEA0183"));
        ASSERT_TRUE(m_raw.create(port, BlockKind::raw, "NMEA0183"));
        ASSERT_EQ(F_OpenSerialMMF(&m_client, port), 1);
    }
    void SetUp() override { open_port(7); }
    // Close returns 0 here, the same value it gives below for a handle that never opened, so the
    // result does not show whether anything was mapped.
    void TearDown() override { EXPECT_EQ(F_CloseSerialMMF(&m_client), 0); }

    // Copies only the first subscriber_count slots, in slot order, so a count of 0 gives an empty
    // vector without reading any slot, and the order returned is the order the tests expect joins
    // to fill.
    std::vector<DWORD> list(const ChannelBlock& block) const
    {
        const sMMF_HEADER& h = *block.header();
        std::vector<DWORD> ids(static_cast<size_t>(h.subscriber_count));
        if (!ids.empty())
            std::memcpy(ids.data(), h.subscribers, ids.size() * sizeof(DWORD));
        return ids;
    }

    ChannelBlock m_parsed;
    ChannelBlock m_raw;
    // Zero-initialised, so closing or joining through a handle whose open failed still reads
    // defined fields.
    sMMF_CLIENT m_client{};
};

TEST_F(ChannelClientTest, CreatedHeaderIsReset)
{
    const sMMF_HEADER& h = *m_parsed.header();
    // 1438 is also the view offset of the first record: the record area starts right after the
    // header, and 1438 + 64098 = 65536 fills the view.
    EXPECT_EQ(+h.header_size, 1438);
    EXPECT_EQ(+h.last_record_offset, -1);
    EXPECT_EQ(+h.port, 7);
    EXPECT_STREQ(h.protocol, "NMEA0183");
    EXPECT_EQ(+h.subscriber_count, 0);
    // The client sees the very same bytes.
    EXPECT_EQ(std::memcmp(parsed_header(m_client), &h, sizeof h), 0);
}

TEST_F(ChannelClientTest, ResetKeepsSubscribersAndSetsTheRest)
{
    // The join happens before the reset so that the reset can be seen to keep the list, and 500 is
    // stored first so that reading -1 afterwards shows the reset wrote the offset.
    ASSERT_EQ(F_ConnectThreadToMMF(&m_client, 41, 2), 1);
    m_parsed.header()->last_record_offset = 500;
    m_parsed.reset("KVH", 0.52, true, 1234);
    const sMMF_HEADER& h = *m_parsed.header();
    EXPECT_EQ(+h.last_record_offset, -1);
    EXPECT_DOUBLE_EQ(+h.ms_per_character, 0.52);
    EXPECT_EQ(+h.on, 1);
    EXPECT_EQ(+h.server_thread_id, 1234u);
    EXPECT_STREQ(h.protocol, "KVH");
    EXPECT_EQ(list(m_parsed), std::vector<DWORD>{41});
}

TEST_F(ChannelClientTest, JoinsFillSlotsInOrderAndLeavingMovesTheRestDown)
{
    for (DWORD id : {11u, 12u, 13u})
        ASSERT_EQ(F_ConnectThreadToMMF(&m_client, id, 2), 1);
    // Slot n - 1 is read straight from the header bytes at 282 + 4 * n, so ids 11, 12 and 13 must
    // sit at bytes 286, 290 and 294: joins take slots in order and leave no gap.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(m_parsed.header());
    for (DWORD n = 1; n <= 3; ++n) {
        DWORD id;
        std::memcpy(&id, bytes + 282 + 4 * n, 4);
        EXPECT_EQ(id, 10 + n);
    }
    // The three ids joined with mode 2, so leaving 11 shifts 12 and 13 down one slot in the parsed
    // list and in the raw list alike.
    EXPECT_EQ(F_DisconnectThreadToMMF(&m_client, 11), 1);
    EXPECT_EQ(list(m_parsed), (std::vector<DWORD>{12, 13}));
    EXPECT_EQ(list(m_raw), (std::vector<DWORD>{12, 13}));
    // An id that is not listed leaves both lists as they are.
    EXPECT_EQ(F_DisconnectThreadToMMF(&m_client, 99), 1);
    EXPECT_EQ(list(m_raw), (std::vector<DWORD>{12, 13}));
}

TEST_F(ChannelClientTest, ModesJoinTheirOwnLists)
{
    // Mode 0 joins the parsed list only, mode 1 the raw list only and mode 2 both; mode 3 returns
    // 0 and joins neither list.
    EXPECT_EQ(F_ConnectThreadToMMF(&m_client, 21, 0), 1);
    EXPECT_EQ(F_ConnectThreadToMMF(&m_client, 22, 1), 1);
    EXPECT_EQ(F_ConnectThreadToMMF(&m_client, 23, 2), 1);
    EXPECT_EQ(F_ConnectThreadToMMF(&m_client, 24, 3), 0);
    EXPECT_EQ(list(m_parsed), (std::vector<DWORD>{21, 23}));
    EXPECT_EQ(list(m_raw), (std::vector<DWORD>{22, 23}));
}

TEST_F(ChannelClientTest, ThreadJoinedToTheRawBlockOnlyCanLeave)
{
    // Mode 1 puts 31 in the raw list alone, so the parsed list has nothing to remove.
    ASSERT_EQ(F_ConnectThreadToMMF(&m_client, 31, 1), 1);
    // The parsed list is empty: that is still reported, but the raw list is
    // visited all the same.
    EXPECT_EQ(F_DisconnectThreadToMMF(&m_client, 31), 0);
    EXPECT_TRUE(list(m_raw).empty());
}

TEST_F(ChannelClientTest, ThirtyThirdJoinIsRefusedAndTheTextAreaStaysIntact)
{
    // The text is set before the list fills, so a join that wrote past the 32nd slot would show up
    // as changed text.
    set_text_to_send(*m_parsed.header(), "$KVCNF,?*00\r\n");
    for (DWORD id = 1; id <= 32; ++id)
        ASSERT_EQ(F_ConnectThreadToMMF(&m_client, id, 0), 1) << id;
    EXPECT_EQ(F_ConnectThreadToMMF(&m_client, 33, 0), 0);
    EXPECT_EQ(+m_parsed.header()->subscriber_count, 32);
    EXPECT_STREQ(m_parsed.header()->text_to_send, "$KVCNF,?*00\r\n");
}

TEST_F(ChannelClientTest, DamagedCountIsBoundedByTheList)
{
    // A count far beyond the list is taken as a full list of 32: the join is refused.
    m_parsed.header()->subscriber_count = 5000;
    EXPECT_EQ(F_ConnectThreadToMMF(&m_client, 1, 0), 0);
    // Removing the id in the last slot brings the count to 31, which shows the damaged 5000 was
    // read as 32; the 0 comes only from the empty raw list.
    EXPECT_EQ(F_DisconnectThreadToMMF(&m_client, m_parsed.header()->subscribers[31]), 0);  // raw list empty
    EXPECT_EQ(+m_parsed.header()->subscriber_count, 31);
    // A negative count is taken as an empty list: the next join writes slot 0 and leaves the count
    // at 1.
    m_raw.header()->subscriber_count = -7;
    EXPECT_EQ(F_ConnectThreadToMMF(&m_client, 77, 1), 1);
    EXPECT_EQ(list(m_raw), std::vector<DWORD>{77});
    EXPECT_EQ(post_to_subscribers(*m_parsed.header(), WM_USER, 0, 0), 0);  // no such threads, no crash
}

TEST_F(ChannelClientTest, MutexHeldElsewhereTimesOutAndLeavesTheListAlone)
{
    // Opening the mutex by name reaches the one the client takes for the parsed list of port 7, as
    // the empty lists below show.
    HANDLE mutex = OpenMutex(MUTEX_ALL_ACCESS, FALSE, "ZQO_PARSED_MUTEX7");
    ASSERT_NE(mutex, nullptr);
    std::atomic<bool> held{false}, done{false};
    // The holder keeps the mutex until done is set, so the join in between can only time out.
    std::thread holder([&] {
        WaitForSingleObject(mutex, INFINITE);
        held = true;
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ReleaseMutex(mutex);
    });
    // The join must start only after the holder owns the mutex; otherwise it could take the mutex
    // first and succeed.
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(F_ConnectThreadToMMF(&m_client, 5, 2), 0);
    // The call waits at least 90 ms before giving up.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    EXPECT_TRUE(list(m_parsed).empty());
    EXPECT_TRUE(list(m_raw).empty());  // mode 2 stops at the first failure
    done = true;
    holder.join();
    // Once the holder releases it, the same join succeeds, so the timed-out call left no partial
    // entry behind.
    EXPECT_EQ(F_ConnectThreadToMMF(&m_client, 5, 2), 1);
    CloseHandle(mutex);
}

TEST_F(ChannelClientTest, AbandonedMutexIsRefusedOnceThenFreeAgain)
{
    HANDLE mutex = OpenMutex(MUTEX_ALL_ACCESS, FALSE, "ZQO_SERIAL_MUTEX7");
    ASSERT_NE(mutex, nullptr);
    // The thread ends while it owns the mutex, which leaves the mutex abandoned; the next wait on
    // it reports WAIT_ABANDONED.
    std::thread([&] { ASSERT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0); }).join();
    // Mode 1 takes the raw list's mutex; the wait reports it abandoned and the join is refused
    // with 0, although that wait handed the mutex to this thread.
    EXPECT_EQ(F_ConnectThreadToMMF(&m_client, 8, 1), 0);
    // The refusal did not keep the mutex: another thread can take it.
    std::thread([&] {
        // A wait with a zero timeout that succeeds on another thread proves that the refusing call
        // released the mutex.
        EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
        ReleaseMutex(mutex);
    }).join();
    EXPECT_EQ(F_ConnectThreadToMMF(&m_client, 8, 1), 1);
    EXPECT_EQ(list(m_raw), std::vector<DWORD>{8});
    CloseHandle(mutex);
}

TEST_F(ChannelClientTest, GettersRefuseOffsetsOutsideTheRecordArea)
{
    // The writer puts one raw record at ring offset 0, which is view offset 1438, with 12.0 as its
    // time.
    RawRingWriter writer(RawRing::serial);
    const BYTE data[] = "$HEHDT,1.0,T*00\r\n";
    ASSERT_EQ(writer.write(m_raw, 12.0, SYSTEMTIME{}, data, sizeof data - 1), 0);
    BYTE* area = m_parsed.record_area();
    const DWORD length = 64;
    // A parsed length of 64 at ring offset 0; the length field sits 10 bytes into a record.
    std::memcpy(area + 10, &length, 4);
    const DWORD too_long = 64000;
    // At ring offset 1000 the length is 64000, so that record would end at 1438 + 1000 + 64000 =
    // 66438, past the 65536-byte view.
    std::memcpy(area + 1000 + 10, &too_long, 4);

    struct Row {
        LPARAM offset;
        int parsed;
        int raw;
    } table[] = {
        {1438, 1, 1},            // the first record
        {0, 0, 0},               // the header
        {1437, 0, 0},
        {65536, 0, 0},
        {-1, 0, 0},
        {LPARAM(1) << 40, 0, 0},
        {1438 + 1000, 0, 1},     // parsed length runs past the view; raw length 0
        {65536 - 20, 0, 0},      // not even a head fits
        {65536 - 26, 0, 1},      // a raw head of length 0 that ends at the end
    };
    for (const Row& row : table) {
        // A non-null sentinel, so that the check below can see a refusing parsed getter write
        // nullptr back.
        BYTE* record = reinterpret_cast<BYTE*>(1);
        EXPECT_EQ(F_GetParsedMMFData(&m_client, row.offset, &record), row.parsed) << row.offset;
        EXPECT_EQ(record != nullptr, row.parsed == 1) << row.offset;
        EXPECT_EQ(F_GetRawMMFData(&m_client, row.offset, &record), row.raw) << row.offset;
    }
    BYTE* record = nullptr;
    ASSERT_EQ(F_GetRawMMFData(&m_client, 1438, &record), 1);
    // The raw data starts right after the 26-byte raw head.
    EXPECT_EQ(std::memcmp(record + 26, data, sizeof data - 1), 0);
}

TEST_F(ChannelClientTest, ReadRawTextChecksTheRecord)
{
    BYTE* area = m_parsed.record_area();
    const char text[] = "$HEHDT,12.5,T*1F\r\n";
    const WORD text_length = sizeof text - 1;
    sRAW_TEXT_RECORD head{};
    head.magic = PARSED_RECORD_MAGIC;
    head.kind = REC_RAW_TEXT;
    head.length = 64;
    head.text_length = text_length;
    // A raw text record at ring offset 0: its head is copied in, and its text starts 30 bytes in,
    // inside the 64 bytes the head declares.
    std::memcpy(area, &head, sizeof head);
    std::memcpy(area + 30, text, text_length);
    char out[128];
    // On success the call returns the text length and NUL-terminates the copy.
    EXPECT_EQ(read_raw_text(m_client, 1438, out, sizeof out), text_length);
    EXPECT_STREQ(out, text);
    // A buffer exactly the text's length is refused, because the terminator needs one more byte.
    EXPECT_EQ(read_raw_text(m_client, 1438, out, text_length), -1);  // no room for the NUL

    // 30 + 35 = 65 would run past the 64-byte record, so the text length is checked against the
    // record's own length.
    head.text_length = 35;  // beyond its record's length
    std::memcpy(area, &head, sizeof head);
    EXPECT_EQ(read_raw_text(m_client, 1438, out, sizeof out), -1);
    head.text_length = text_length;
    // With a valid head but another kind, the call refuses to read the record as text.
    head.kind = REC_DEPTH;
    std::memcpy(area, &head, sizeof head);
    EXPECT_EQ(read_raw_text(m_client, 1438, out, sizeof out), -1);
}

// Each announced record carries the stamp its message brings as extra
// information; once the ring has come round over it, a reader holding
// the old message is told so rather than given the new record's text.
TEST_F(ChannelClientTest, AnAnnouncedRecordIsReadOnlyWhileItIsThere)
{
    // Mode 0 puts this very thread in the parsed list, so each announcement is posted to this
    // test's own message queue.
    ASSERT_EQ(F_ConnectThreadToMMF(&m_client, GetCurrentThreadId(), 0), 1);
    auto write_text = [&](const char* text) {
        sRAW_TEXT_RECORD head{};
        head.magic = PARSED_RECORD_MAGIC;
        head.kind = REC_RAW_TEXT;
        head.length = 64;
        head.text_length = static_cast<WORD>(std::strlen(text));
        std::memcpy(m_parsed.record_area(), &head, sizeof head);
        std::memcpy(m_parsed.record_area() + 30, text, head.text_length);
        const DWORD offsets[] = {0};
        // Announcing ring offset 0 posts view offset 1438 as lParam.
        announce_parsed_records(m_parsed, offsets, 1);
    };
    auto take = [&](LPARAM* stamp) {
        MSG msg{};
        // PM_REMOVE takes the message off the queue, so each take sees only the latest
        // announcement.
        EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, channel_messages().new_parsed_data);
        EXPECT_EQ(msg.lParam, 1438);
        *stamp = GetMessageExtraInfo();
    };
    LPARAM first = 0, second = 0;
    write_text("$PKVTR,1*00");
    take(&first);
    EXPECT_NE(first, 0);
    char out[64];
    EXPECT_EQ(read_raw_text(m_client, 1438, out, sizeof out, first), 11);
    EXPECT_STREQ(out, "$PKVTR,1*00");
    EXPECT_TRUE(parsed_record_current(m_client, 1438, first));

    // Writing the same offset again comes with a new stamp; from then on the old stamp reads as
    // record_overwritten, while the new stamp reads the new text.
    write_text("$PKVTR,2*00");
    take(&second);
    EXPECT_NE(second, first);
    EXPECT_EQ(read_raw_text(m_client, 1438, out, sizeof out, first), record_overwritten);
    EXPECT_FALSE(parsed_record_current(m_client, 1438, first));
    EXPECT_EQ(read_raw_text(m_client, 1438, out, sizeof out, second), 11);
    EXPECT_STREQ(out, "$PKVTR,2*00");
    EXPECT_EQ(read_raw_text(m_client, 1438, out, sizeof out), 11) << "unchecked without a stamp";
    // Leaves, so that the test thread's id is not left in the parsed list.
    F_DisconnectThreadToMMF(&m_client, GetCurrentThreadId());
}

// A raw reader told of a record (its offset and stamp) reads it while the
// ring has not come round over it, and is told it is gone once any of its
// bytes has been written again, also when another record now starts at its
// offset.
TEST_F(ChannelClientTest, AnAnnouncedRawRecordIsReadOnlyWhileItIsThere)
{
    RawRingWriter writer(RawRing::serial);
    std::vector<BYTE> data(1000);
    auto write = [&](BYTE fill) {
        std::fill(data.begin(), data.end(), fill);
        // The fill byte is also passed as the record's time, which lets the table below tell
        // records apart.
        const int64_t at = writer.write(m_raw, fill, SYSTEMTIME{}, data.data(), static_cast<uint32_t>(data.size()));
        EXPECT_GE(at, 0);
        // The ring offset is turned into a view offset by adding the header size, as readers
        // receive it.
        return std::pair<LPARAM, LPARAM>{at + MMF_HEADER_SIZE, writer.last_stamp()};
    };
    std::vector<BYTE> out(2000);
    auto read = [&](std::pair<LPARAM, LPARAM> record) {
        return read_raw_record(m_client, record.first, out.data(), out.size(), record.second);
    };
    const auto first = write(1);
    const auto second = write(2);
    const auto third = write(3);
    // 26 head bytes plus 1000 data bytes give 1026; out[26] is the first data byte and out[1025]
    // the last.
    ASSERT_EQ(read(first), 1026);
    EXPECT_EQ(out[26], 1);
    EXPECT_EQ(out[1025], 1);
    // 62 records of 1026 bytes fill the ring; the 63rd goes to 0, over the
    // first.
    for (BYTE fill = 4; fill <= 62; ++fill)
        write(fill);
    // After 62 records the ring holds 62 * 1026 = 63612 bytes, so the first record is still
    // untouched.
    EXPECT_EQ(read(first), 1026) << "not yet come round";
    // 63 * 1026 = 64638 would pass the 64098-byte ring, so the 63rd record is placed at 0.
    const auto lapped = write(63);
    ASSERT_EQ(lapped.first, first.first) << "the ring wraps where its placement says";
    // The next, longer, covers the second and the head of the third.
    data.resize(1500);
    // This 1526-byte record starts at 1026 and ends at 2552, so it covers all of the second record
    // (1026 to 2052) and the first 500 bytes of the third (2052 to 3078).
    write(64);
    struct Row {
        const char* what;
        std::pair<LPARAM, LPARAM> record;
        int result;
        BYTE fill;
    } table[] = {
        {"a record another now starts at", first, record_overwritten, 0},
        {"a record written over whole", second, record_overwritten, 0},
        {"a record written over in part", third, record_overwritten, 0},
        {"the new record", lapped, 1026, 63},
        {"another record's stamp", {lapped.first, second.second}, record_overwritten, 0},
        {"no stamp: not checked", {first.first, 0}, 1026, 63},
    };
    for (const Row& row : table) {
        EXPECT_EQ(read(row.record), row.result) << row.what;
        if (row.result > 0) {
            EXPECT_EQ(out[26], row.fill) << row.what;
        }
    }
    // A buffer one byte short of the 1026-byte record is refused with -1.
    EXPECT_EQ(read_raw_record(m_client, lapped.first, out.data(), 1025, lapped.second), -1) << "does not fit";
}

// A reader that races the writer round the ring never takes a half-written
// or stale record for the one it was told of: every record it reads whole
// is the announced one, byte for byte; the rest are told overwritten.
TEST_F(ChannelClientTest, ARawReaderRacingTheWriterReadsOnlyWholeRecords)
{
    struct Told {
        LPARAM offset, stamp;
        double time;
    };
    std::mutex mutex;
    std::deque<Told> told;
    std::atomic<bool> done{false};
    std::thread writer_thread([&] {
        RawRingWriter writer(RawRing::serial);
        std::vector<BYTE> data;
        for (int i = 1; i <= 200000; ++i) {
            // Lengths that vary, so that records start at ever other offsets.
            data.assign(static_cast<size_t>(20 + i % 300), static_cast<BYTE>(i));
            // Lengths 20 + i % 300 keep shifting where records start, so stale offsets often land
            // in the middle of newer records.
            const int64_t at = writer.write(m_raw, i, SYSTEMTIME{}, data.data(), static_cast<uint32_t>(data.size()));
            // Each offset is queued together with its stamp; capping the queue at 4096 drops the
            // oldest entries, so the reader falls behind and meets overwritten records.
            std::lock_guard lock(mutex);
            told.push_back({at + MMF_HEADER_SIZE, writer.last_stamp(), static_cast<double>(i)});
            if (told.size() > 4096)
                told.pop_front();
        }
        done = true;
    });
    // Sized for the longest record a 16-bit length allows, so a read never fails for lack of room.
    std::vector<BYTE> out(RAW_RECORD_HEAD_SIZE + 0xFFFF);
    uint64_t whole = 0, overwritten = 0, wrong = 0;
    for (;;) {
        Told next{};
        {
            // done is read before the lock is taken: it is set only after the last push, so seeing
            // it true and then an empty queue means nothing is left to read.
            const bool finished = done;
            std::lock_guard lock(mutex);
            if (told.empty() && finished)
                break;
            if (told.empty())
                continue;
            next = told.front();
            told.pop_front();
        }
        // The read happens outside the lock, so the writer keeps running and can overwrite the
        // record while it is being copied.
        const int copied = read_raw_record(m_client, next.offset, out.data(), out.size(), next.stamp);
        if (copied == record_overwritten) {
            ++overwritten;
            continue;
        }
        sRAW_RECORD head;
        std::memcpy(&head, out.data(), sizeof head);
        const auto fill = static_cast<BYTE>(static_cast<int>(next.time));
        // A record counts as whole only if the copied size matches its own head, its time and
        // length match the i it was announced with, and every data byte equals i's low byte.
        const bool same = copied == RAW_RECORD_HEAD_SIZE + head.length && head.time_stamp_ms == next.time &&
                          head.length == 20 + static_cast<int>(next.time) % 300 &&
                          std::all_of(out.begin() + RAW_RECORD_HEAD_SIZE, out.begin() + copied,
                                      [fill](BYTE b) { return b == fill; });
        ++(same ? whole : wrong);
    }
    writer_thread.join();
    EXPECT_EQ(wrong, 0u) << whole << " whole, " << overwritten << " overwritten";
    EXPECT_GT(whole, 0u);
}

TEST(ChannelClient, OpenFailsWithoutTheServersBlocks)
{
    sMMF_CLIENT client;
    // 0x5A in every byte shows which fields the failed open writes.
    std::memset(&client, 0x5A, sizeof client);
    EXPECT_EQ(F_OpenSerialMMF(&client, 3), 0);
    // The port is kept even though the open fails, and the view is cleared, so the close that
    // follows has nothing to release.
    EXPECT_EQ(client.port, 3u);
    EXPECT_EQ(client.parsed.view, nullptr);
    EXPECT_EQ(F_CloseSerialMMF(&client), 0);
    // These ports fail as well, and so does a null handle.
    for (int port : {0, 38, -1})
        EXPECT_EQ(F_OpenSerialMMF(&client, port), 0) << port;
    EXPECT_EQ(F_OpenSerialMMF(nullptr, 3), 0);
}

TEST(ChannelClient, CloseOfANeverOpenedHandleTouchesNothing)
{
    sMMF_CLIENT client{};
    // On a zeroed handle every call returns 0 and changes nothing.
    EXPECT_EQ(F_CloseSerialMMF(&client), 0);
    EXPECT_EQ(F_ConnectThreadToMMF(&client, 1, 2), 0);
    EXPECT_EQ(F_DisconnectThreadToMMF(&client, 1), 0);
    BYTE* record = nullptr;
    EXPECT_EQ(F_GetParsedMMFData(&client, 1438, &record), 0);
}

TEST(ChannelClient, MappingSmallerThanABlockIsRefused)
{
    // Someone holds the name with a mapping of one page.
    HANDLE small = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "ZQO_PARSED_MMF9");
    // The parsed block's name for port 9 is already taken by a 4096-byte mapping.
    ASSERT_NE(small, nullptr);
    sMMF_CLIENT client{};
    // The client refuses the mapping because it is smaller than a block, and leaves the view null.
    EXPECT_EQ(F_OpenSerialMMF(&client, 9), 0);
    EXPECT_EQ(client.parsed.view, nullptr);
    EXPECT_EQ(F_CloseSerialMMF(&client), 0);
    ChannelBlock server;
    // The server cannot create the block either while that name is taken.
    EXPECT_FALSE(server.create(9, BlockKind::parsed, "NMEA0183"));
    CloseHandle(small);
}

TEST(ChannelClient, SocketBlockRefusedWhenItsMutexExists)
{
    HANDLE squatter = CreateMutex(nullptr, FALSE, "ZQO_SOCKET_MMF_RAW2_MUTEX");
    ASSERT_NE(squatter, nullptr);
    ChannelBlock block;
    // An existing mutex under the block's mutex name makes create fail.
    EXPECT_FALSE(block.create(34, BlockKind::raw, "nmea"));
    CloseHandle(squatter);
    // After that mutex is closed, create succeeds, and the header stores the protocol upper-cased.
    ASSERT_TRUE(block.create(34, BlockKind::raw, "nmea0183"));
    EXPECT_STREQ(block.header()->protocol, "NMEA0183");
    EXPECT_EQ(+block.header()->port, 34);
}

}  // namespace
