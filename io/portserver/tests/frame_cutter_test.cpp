/*
 * Drives FrameCutter with records of bytes and their arrival times, and checks the frames it hands
 * back: their bytes, and the time of their first byte, counted from the record's time at one step
 * per character. The framing helper sets a fixed length, zero to two start bytes and an optional
 * end byte. The cut helper collects every frame the callback delivers. The cases cover markers
 * split across records, frames with no start marker, header-only framing, a broken start pair,
 * fixed length, and frames longer than kMaxFrame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame_cutter.h"

using helm::portserver::FrameCutter;

namespace {

// One delivered frame, with the time the callback was given for it.
struct Frame {
    std::string bytes;
    double time;
};

// starts tells how many of s0 and s1 are used; end tells whether endCharacter closes a frame.
helm::portlink::Framing framing(int fixed, int starts, BYTE s0, BYTE s1, bool end, BYTE endCharacter = '\n')
{
    helm::portlink::Framing f;
    f.fixed_length = fixed;
    f.start_count = starts;
    f.start[0] = s0;
    f.start[1] = s1;
    f.ends = end;
    f.end = endCharacter;
    return f;
}

// Feeds each record (bytes, time of its first byte) at 1 ms per character.
std::vector<Frame> cut(const helm::portlink::Framing& protocol, const std::vector<std::pair<std::string, double>>& records)
{
    // A new cutter for each call, so no partial frame carries over from one test to the next.
    FrameCutter cutter;
    cutter.set_framing(protocol);
    std::vector<Frame> frames;
    for (const auto& [bytes, time] : records)
        cutter.feed(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<uint32_t>(bytes.size()), time,
                    SYSTEMTIME{}, 1.0, [&](const char* frame, uint32_t length, double t, const SYSTEMTIME&) {
                        // The frame is terminated by a NUL just past its length, so the callback
                        // can also read it as a C string.
                        EXPECT_EQ(frame[length], '\0');
                        frames.push_back({std::string(frame, length), t});
                    });
    return frames;
}

TEST(FrameCutter, StartAndEndMarkers)
{
    const auto frames = cut(framing(0, 1, '$', 0, true),
                            {{"xx$HEHDT,1*00\r\n$KV", 100}, {"TRO,2*00\r", 200}, {"\n", 300}});
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, "$HEHDT,1*00\r\n");
    EXPECT_DOUBLE_EQ(frames[0].time, 102);  // the "$" is the record's third byte
    EXPECT_EQ(frames[1].bytes, "$KVTRO,2*00\r\n");
    // The second "$" is byte 15 of the first record, so its time is 100 + 15 = 115, though the
    // frame only ends two records later.
    EXPECT_DOUBLE_EQ(frames[1].time, 115);
}

TEST(FrameCutter, FrameWithoutStartMarkerTakesItsFirstByteTime)
{
    const auto frames = cut(framing(0, 0, 0, 0, true), {{"12.5m\r\n3.", 50}, {"0m\r\n", 80}});
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, "12.5m\r\n");
    EXPECT_DOUBLE_EQ(frames[0].time, 50);
    EXPECT_EQ(frames[1].bytes, "3.0m\r\n");
    // "3." starts at byte 7 of the first record, so its time is 50 + 7 = 57.
    EXPECT_DOUBLE_EQ(frames[1].time, 57);
}

TEST(FrameCutter, HeaderDelimitedFramesLoseNothing)
{
    // Two start bytes and no end: each header closes one frame and opens
    // the next.
    const std::string a = "\x10\x90" "aaaa", b = "\x10\x90" "bb", c = "\x10\x90" "cccc";
    // b starts 6 bytes into the first record, so its time is 6. The header at the end of the
    // second record only closes c; the frame it opens stays pending.
    const auto frames = cut(framing(0, 2, 0x10, 0x90, false), {{a + b, 0}, {c + "\x10\x90", 100}});
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].bytes, a);
    EXPECT_DOUBLE_EQ(frames[0].time, 0);
    EXPECT_EQ(frames[1].bytes, b);
    EXPECT_DOUBLE_EQ(frames[1].time, 6);
    EXPECT_EQ(frames[2].bytes, c);
    EXPECT_DOUBLE_EQ(frames[2].time, 100);
}

TEST(FrameCutter, BrokenStartRetriesTheByteAsFirstStart)
{
    const auto frames = cut(framing(8, 2, 'q', 'L', false), {{"qqLabcdefqL", 0}});
    ASSERT_EQ(frames.size(), 1u);
    // The second 'q' does not match 'L', so it is tried again as a first start. "qL" then opens at
    // byte 1 and eight bytes make the frame. The trailing "qL" stays pending.
    EXPECT_EQ(frames[0].bytes, "qLabcdef");
    EXPECT_DOUBLE_EQ(frames[0].time, 1);
}

TEST(FrameCutter, FixedLengthWithoutMarkers)
{
    // A record that would overrun the frame is a loss of step: dropped,
    // and the next record starts a frame again.
    const auto frames = cut(framing(4, 0, 0, 0, false), {{"ab", 10}, {"cd", 20}, {"abc", 30}, {"de", 40},
                                                          {"wxyz", 50}});
    // "abc" then "de" would be 3 + 2 = 5 bytes for a four-byte frame, so neither record yields a
    // frame.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, "abcd");
    EXPECT_DOUBLE_EQ(frames[0].time, 10);
    EXPECT_EQ(frames[1].bytes, "wxyz");
}

TEST(FrameCutter, OverlongFrameIsAbandoned)
{
    const std::string junk(FrameCutter::kMaxFrame + 10, 'x');
    const auto frames = cut(framing(0, 1, '$', 0, true), {{"$" + junk, 0}, {"\n$ok\n", 5000}});
    ASSERT_EQ(frames.size(), 1u);
    // The newline after the junk closes nothing; only the frame opened by the next "$" comes out.
    EXPECT_EQ(frames[0].bytes, "$ok\n");
}

}  // namespace
