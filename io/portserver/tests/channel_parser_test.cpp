#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "channel_parser.h"
#include "helm/portlink/protocol_dispatch.h"

using helm::portlink::BlockKind;
using helm::portlink::ChannelBlock;
using helm::portserver::ChannelParser;

namespace {

// Port 5's parsed block and its processing side, as a channel holds them.
class ChannelParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::strcpy(m_protocol.name, "NMEA0183");
        P_UpdateFrame(&m_protocol);
        m_parser.set_protocol(m_protocol);
        ASSERT_TRUE(m_parsed.create(5, BlockKind::parsed, m_protocol.name));
    }

    // One block as the loop reads it; the time stamp of the newest raw
    // text record, or -1 when none was made.
    int64_t feed(const std::string& bytes, double stampMs)
    {
        const int32_t before = m_parsed.header()->last_record_offset;
        m_parser.on_block(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<uint32_t>(bytes.size()), stampMs,
                          SYSTEMTIME{});
        const int32_t offset = m_parsed.header()->last_record_offset;
        if (offset < 0 || offset == before)
            return -1;
        sRAW_TEXT_RECORD record;
        std::memcpy(&record, m_parsed.record_area() + offset, sizeof record);
        return record.time_stamp_ms;
    }

    sPORT_PROTOCOL m_protocol{};
    ChannelBlock m_parsed;
    helm::portserver::PortDump m_dump{5, ""};
    ChannelParser m_parser{5, nullptr, m_dump, m_parsed};
};

// The character time comes from the channel, whatever the header (which
// any client can write) says, and a time that is no usable number gives 0,
// not a wild tick.
TEST_F(ChannelParserTest, FrameTimesAreBounded)
{
    m_parser.set_character_time(2.0);
    m_parsed.header()->ms_per_character = std::numeric_limits<double>::quiet_NaN();
    // The sentence starts at byte 3 of its block: 3 characters after the stamp.
    EXPECT_EQ(feed("xx $KVTRO,1*00\r\n", 1000.0), 1006);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double stamp;
        int64_t expected;
    } cases[] = {
        {nan, 0}, {inf, 0}, {-inf, 0}, {1e300, 0}, {-1e300, 0},
        {4294967296.0 + 7, 7},  // the tick wraps at 32 bits
        {-1.0, 4294967295},
    };
    m_parser.set_character_time(0);
    for (const Case& c : cases)
        EXPECT_EQ(feed("$KVTRO,2*00\r\n", c.stamp), c.expected) << c.stamp;
}

// A reader told of a record holds its offset and stamp. Whatever the next
// laps of the ring write, it finds either that record, byte for byte, or
// its stamp gone: never other bytes under its stamp.
class ParsedRingLaps : public ChannelParserTest {
protected:
    struct Held {
        DWORD offset = 0;
        uint32_t stamp = 0;
        std::vector<BYTE> bytes;
    };

    void SetUp() override
    {
        std::strcpy(m_protocol.options, "NOCLOCK");
        ChannelParserTest::SetUp();
    }

    // The records the frame gave, as a reader told of them holds them.
    std::vector<Held> write(const std::string& frame)
    {
        feed(frame, 0);
        const int32_t last = m_parsed.header()->last_record_offset;
        uint32_t newest = 0;
        if (last >= 0)
            std::memcpy(&newest, m_parsed.record_area() + last + PARSED_RECORD_STAMP_OFFSET, sizeof newest);
        const uint32_t count = newest - m_last_stamp;  // stamps count up by one a record
        if (last < 0 || count == 0 || count > PARSE_MAX_RECORDS)
            return {};
        m_last_stamp = newest;
        // They lie one after another, from where the last frame ended or
        // from 0.
        auto lay = [&](DWORD from) {
            std::vector<Held> records(count);
            for (Held& h : records) {
                DWORD size = 0;
                if (from <= MMF_RECORD_AREA_SIZE - PARSED_RECORD_HEAD_SIZE)
                    std::memcpy(&size, m_parsed.record_area() + from + offsetof(sPARSED_RECORD, length), sizeof size);
                if (size < PARSED_RECORD_HEAD_SIZE || size > MMF_RECORD_AREA_SIZE - from)
                    return std::vector<Held>{};
                h.offset = from;
                std::memcpy(&h.stamp, m_parsed.record_area() + from + PARSED_RECORD_STAMP_OFFSET, sizeof h.stamp);
                h.bytes.assign(m_parsed.record_area() + from, m_parsed.record_area() + from + size);
                from += size;
            }
            return records;
        };
        std::vector<Held> records = lay(m_next);
        if (records.empty() || records.back().offset != static_cast<DWORD>(last))
            records = lay(0);
        if (records.empty())
            return {};
        m_next = records.back().offset + static_cast<DWORD>(records.back().bytes.size());
        return records;
    }
    std::vector<Held> text_record(size_t size, char fill = 'x')
    {
        // A raw text record is the frame's length + 30 bytes.
        return write("$PKVTR," + std::string(size - 30 - 9, fill) + "\r\n");
    }

    bool current(const Held& h) const
    {
        uint32_t stamp;
        std::memcpy(&stamp, m_parsed.record_area() + h.offset + PARSED_RECORD_STAMP_OFFSET, sizeof stamp);
        return stamp == h.stamp;
    }
    bool intact(const Held& h) const
    {
        return std::memcmp(m_parsed.record_area() + h.offset, h.bytes.data(), h.bytes.size()) == 0;
    }

    uint32_t m_last_stamp = 0;
    DWORD m_next = 0;
};

TEST_F(ParsedRingLaps, AReaderNeverKeepsItsStampOverNewBytes)
{
    // The first lap: 64-byte records at 0, 64, 128, ... 64000; the next
    // one goes to 0.
    const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
    const std::string bad_gga = "$GPGGA,12x519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    struct Case {
        const char* what;
        size_t first_size;  // the second lap's first record, a text record
        std::string next;   // the frame after it; "" for a 64-byte text record
        size_t records;     // what that frame gives
    } cases[] = {
        {"the parse wraps to 0 over an old record", 64, "", 1},
        {"an old record starts 1 byte into a new one", 127, "", 1},
        {"an old record starts 2 bytes into a new one", 126, "", 1},
        {"an old record starts in bytes a text record leaves unwritten", 118, "", 1},
        {"an old record starts in a new one's spare head bytes", 124, "", 1},
        {"an old record starts in a new one's text", 100, "", 1},
        {"a frame gives two records over old ones", 126, rmc, 2},
        {"a frame that does not parse writes nothing", 64, bad_gga, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Held> old;
        for (int i = 0; i < 1001; ++i)
            for (Held& h : text_record(64))
                old.push_back(std::move(h));
        ASSERT_EQ(old.size(), 1001u);
        ASSERT_EQ(old.back().offset, 64000u);

        std::vector<std::pair<DWORD, DWORD>> written;  // new ranges
        auto note = [&](const std::vector<Held>& records) {
            for (const Held& h : records)
                written.emplace_back(h.offset, h.offset + static_cast<DWORD>(h.bytes.size()));
        };
        const auto first = text_record(c.first_size, 'y');
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(first[0].offset, 0u) << "the second lap begins at 0";
        ASSERT_EQ(first[0].bytes.size(), c.first_size);
        note(first);
        const auto next = c.next.empty() ? text_record(64, 'z') : write(c.next);
        ASSERT_EQ(next.size(), c.records);
        note(next);

        for (const Held& h : old) {
            const DWORD end = h.offset + static_cast<DWORD>(h.bytes.size());
            bool covered = false;
            for (auto [from, to] : written)
                covered |= h.offset < to && from < end;
            if (covered)
                EXPECT_FALSE(current(h)) << "old record at " << h.offset << " kept its stamp over new bytes";
            else
                EXPECT_TRUE(current(h) && intact(h)) << "old record at " << h.offset << " was touched";
        }
        // The next case starts a fresh ring.
        m_parser.restart();
        m_next = 0;
        std::memset(m_parsed.record_area(), 0, MMF_RECORD_AREA_SIZE);
    }
}

}  // namespace
