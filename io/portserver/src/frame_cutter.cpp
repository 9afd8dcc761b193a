/*
 * Keeps one frame in progress across calls to feed. With no start bytes and no end character,
 * records are glued whole up to the fixed length. Otherwise bytes go one by one: first they must
 * match the start bytes, then they are collected until the end character, the fixed length or a
 * repeat of the start bytes closes the frame. Each closed frame goes to the sink NUL-terminated,
 * with the time of its first byte, and the cutter starts empty again.
 */
#include "frame_cutter.h"

#include <algorithm>
#include <cstring>

namespace helm::portserver {

void FrameCutter::set_framing(const portlink::Framing& framing)
{
    // A length of zero or less means none, and a larger one is cut to kMaxFrame; the start count
    // is held to 0 to 2.
    m_fixed = framing.fixed_length > 0 ? std::min<uint32_t>(static_cast<uint32_t>(framing.fixed_length), kMaxFrame) : 0;
    m_start_count = static_cast<uint32_t>(std::clamp(framing.start_count, 0, 2));
    m_start[0] = framing.start[0];
    m_start[1] = framing.start[1];
    m_end = framing.ends;
    m_end_character = framing.end;
    // A frame begun under the old framing is forgotten.
    m_length = 0;
}

void FrameCutter::append(BYTE byte) { m_frame[m_length++] = static_cast<char>(byte); }

void FrameCutter::start_frame(double timeMs, const SYSTEMTIME& localTime)
{
    m_time = timeMs;
    m_local_time = localTime;
}

bool FrameCutter::ends_with_start() const
{
    if (m_length < 2 * m_start_count)
        return false;
    return std::memcmp(m_frame + m_length - m_start_count, m_start, m_start_count) == 0;
}

void FrameCutter::feed(const BYTE* bytes, uint32_t length, double timeMs, const SYSTEMTIME& localTime,
                       double msPerCharacter, const Sink& sink)
{
    if (!bytes || length == 0)
        return;

    if (m_start_count == 0 && !m_end) {
        // Fixed-length frames with no marker: a record that would overrun
        // the frame is taken as a loss of step and dropped, so that the
        // next record starts a frame again.
        if (m_fixed == 0 || m_length >= m_fixed)
            return;
        // Example: with a fixed length of 8 and 6 bytes held, a record of 4 gives 10 > 8, so the 6
        // held bytes and the 4 new ones are all dropped.
        if (m_length + length > m_fixed) {
            m_length = 0;
            return;
        }
        if (m_length == 0)
            start_frame(timeMs, localTime);
        std::memcpy(m_frame + m_length, bytes, length);
        m_length += length;
        if (m_length == m_fixed) {
            m_frame[m_length] = '\0';
            sink(m_frame, m_length, m_time, m_local_time);
            m_length = 0;
        }
        return;
    }

    for (uint32_t i = 0; i < length; ++i) {
        const BYTE byte = bytes[i];
        // Example: in a record stamped 100 ms at 1 ms per character, byte 3 is at 103 ms.
        const double byte_time = timeMs + i * msPerCharacter;
        if (m_length < m_start_count) {
            if (byte != m_start[m_length]) {
                if (m_length == 0)
                    continue;
                // A partial start match that this byte breaks starts over; if this byte is itself
                // the first start byte, it begins a new match.
                m_length = 0;
                if (byte != m_start[0])
                    continue;
            }
            if (m_length == 0)
                start_frame(byte_time, localTime);
            append(byte);
            continue;
        }
        if (m_length == 0)
            start_frame(byte_time, localTime);  // no start marker: the first byte's time
        // The frame and this byte are dropped, and start matching begins afresh with the next
        // byte.
        if (m_length >= kMaxFrame) {
            m_length = 0;
            continue;
        }
        append(byte);

        if (m_end) {
            // At least one byte must come before the end character, so an end character that
            // arrives as a frame's first byte simply stays in it.
            if (m_length >= 2 && static_cast<BYTE>(m_frame[m_length - 1]) == m_end_character) {
                m_frame[m_length] = '\0';
                sink(m_frame, m_length, m_time, m_local_time);
                m_length = 0;
            }
        } else if (m_fixed > 0) {
            if (m_length == m_fixed) {
                m_frame[m_length] = '\0';
                sink(m_frame, m_length, m_time, m_local_time);
                m_length = 0;
            }
        } else if (ends_with_start()) {
            // The start bytes that close this frame open the next one.
            const uint32_t frame_length = m_length - m_start_count;
            const char saved = m_frame[frame_length];
            m_frame[frame_length] = '\0';
            sink(m_frame, frame_length, m_time, m_local_time);
            // The terminator overwrote the first start byte of the next frame, so that byte is put
            // back before the start bytes move to the front.
            m_frame[frame_length] = saved;
            std::memmove(m_frame, m_frame + frame_length, m_start_count);
            m_length = m_start_count;
            // Example: with two start bytes, the second at 105 ms and 1 ms per character, the new
            // frame is stamped 104 ms.
            start_frame(byte_time - (m_start_count - 1) * msPerCharacter, localTime);
        }
    }
}

}  // namespace helm::portserver
