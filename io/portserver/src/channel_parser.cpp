#include "channel_parser.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace helm::portserver {

void copy_text_field(char* field, size_t size, const char* text)
{
    const size_t length = text ? strnlen(text, size - 1) : 0;
    if (length && text != field)
        std::memcpy(field, text, length);
    std::memset(field + length, 0, size - length);
}

namespace {

DWORD tick_of(double timeMs)
{
    // A time that is not a number, or beyond what a double holds exactly,
    // counts as 0. The tick is 32 bits and wraps, as the Timestamper's does.
    constexpr double kExact = 9007199254740992.0;  // 2^53
    if (!std::isfinite(timeMs) || timeMs <= -kExact || timeMs >= kExact)
        return 0;
    return static_cast<DWORD>(static_cast<uint64_t>(std::llround(timeMs)));
}

}  // namespace

ChannelParser::ChannelParser(int port, std::FILE* log, PortDump& dump, portlink::ChannelBlock& parsed)
    : m_port(port), m_log(log), m_dump(dump), m_parsed(parsed)
{
    m_cutter.set_framing(m_protocol.framing);
}

void ChannelParser::restart()
{
    m_cutter.reset();
    m_parsed_next = 0;
    m_context = {};
}

void ChannelParser::set_protocol(const sPORT_PROTOCOL& protocol)
{
    m_protocol = portlink::resolve_protocol(
        std::string_view(protocol.name, strnlen(protocol.name, sizeof protocol.name)),
        std::string_view(protocol.options, strnlen(protocol.options, sizeof protocol.options)));
    m_cutter.set_framing(m_protocol.framing);
}

void ChannelParser::on_block(const BYTE* bytes, uint32_t length, double timeMs, const SYSTEMTIME& localTime)
{
    if (!m_parsed.valid())
        return;
    m_cutter.feed(bytes, length, timeMs, localTime, m_ms_per_character,
                  [this](const char* frame, uint32_t frameLength, double frameTime, const SYSTEMTIME&) {
                      parse_frame(frame, frameLength, frameTime);
                  });
}

void ChannelParser::parse_frame(const char* frame, uint32_t length, double timeMs)
{
    const DWORD stamp = tick_of(timeMs);
    if (m_log)
        std::fprintf(m_log, "P=%d,T=%d,%.*s\r\n", m_port, static_cast<int>(stamp), static_cast<int>(length), frame);
    DWORD offsets[PARSE_MAX_RECORDS] = {m_parsed_next};
    int count = 0, bytes = 0;
    portlink::FrameContext context;
    context.frame = frame;
    context.length = length;
    context.time_stamp = stamp;
    context.port_context = &m_context;
    // The parse writes only into the scratch ring: a frame that fails to
    // parse leaves the ring as it was.
    if (portlink::parse_frame(portlink::builtin_parse_tables(), m_protocol, context,
                              {m_scratch.get(), MMF_RECORD_AREA_SIZE, offsets, &count, &bytes}) < 0 ||
        count <= 0 || count > PARSE_MAX_RECORDS || bytes <= 0 || offsets[0] >= MMF_RECORD_AREA_SIZE ||
        static_cast<DWORD>(bytes) > MMF_RECORD_AREA_SIZE - offsets[0])
        return;
    const DWORD begin = offsets[0], end = offsets[0] + static_cast<DWORD>(bytes);
    // The records that lay there lose their stamps, so that a reader still
    // holding one of them sees it gone before any of its bytes change.
    m_spans.release(begin, end, [this](DWORD offset, uint32_t) {
        if (offset <= MMF_RECORD_AREA_SIZE - PARSED_RECORD_HEAD_SIZE)
            std::memset(m_parsed.record_area() + offset + PARSED_RECORD_STAMP_OFFSET, 0, sizeof(uint32_t));
    });
    std::atomic_thread_fence(std::memory_order_release);
    std::memcpy(m_parsed.record_area() + begin, m_scratch.get() + begin, end - begin);
    for (int i = 0; i < count; ++i) {
        const DWORD next = i + 1 < count ? offsets[i + 1] : end;
        if (offsets[i] >= begin && next > offsets[i] && next <= end)
            m_spans.hold(offsets[i], next - offsets[i], 0);
    }
    portlink::announce_parsed_records(m_parsed, offsets, count);
    m_dump.parsed(stamp, m_parsed.record_area(), offsets, count);
    m_parsed_next = end;
}

}  // namespace helm::portserver
