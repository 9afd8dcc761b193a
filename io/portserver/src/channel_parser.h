// The processing side of a port, the same for a serial port and a socket:
// each block read from the line is cut into frames by the protocol's
// framing; each frame is logged, parsed into the parsed ring with
// Portlink's dispatch and announced. The protocol is resolved (its row,
// framing and option words found) when it is set, not for each frame. The
// channel owns the blocks; everything here runs on the port loop's thread.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

#include <windows.h>

#include "frame_cutter.h"
#include "port_dump.h"
#include "helm/portlink/channel_block.h"
#include "helm/portlink/protocol_dispatch.h"
#include "helm/portlink/protocol_table.h"
#include "helm/portlink/server_interface.h"

namespace helm::portserver {

// Copies `text` (may be null) into a fixed text field, cut to fit, and
// zero-fills the rest of the field.
void copy_text_field(char* field, size_t size, const char* text);

class ChannelParser {
public:
    // `log` (may be null) receives a line per frame and `dump` each parsed
    // record.
    ChannelParser(int port, std::FILE* log, PortDump& dump, portlink::ChannelBlock& parsed);

    // The parsed ring, the frame and the parse context start over (the
    // port was opened).
    void restart();
    // The port's protocol (name and options); what comes next is cut and
    // parsed by it.
    void set_protocol(const sPORT_PROTOCOL& protocol);
    // The bytes of a block came this far apart on the line (a serial port's
    // character time; 0, the default, for a socket, whose blocks arrive
    // whole).
    void set_character_time(double msPerCharacter) { m_ms_per_character = msPerCharacter; }
    double character_time() const { return m_ms_per_character; }

    // One block as it was read: `timeMs` is the time of its first byte.
    void on_block(const BYTE* bytes, uint32_t length, double timeMs, const SYSTEMTIME& localTime);

private:
    void parse_frame(const char* frame, uint32_t length, double timeMs);

    const int m_port;
    std::FILE* const m_log;
    PortDump& m_dump;
    portlink::ChannelBlock& m_parsed;

    double m_ms_per_character = 0;
    portlink::PortProtocol m_protocol;
    FrameCutter m_cutter;
    DWORD m_parsed_next = 0;
    sPORT_PARSE_CONTEXT m_context{};
    // A frame is parsed here first, at the offsets it takes in the ring,
    // and copied into the ring only once it has parsed.
    std::unique_ptr<BYTE[]> m_scratch = std::make_unique<BYTE[]>(MMF_RECORD_AREA_SIZE);
    // The records the ring holds.
    portlink::RecordSpans m_spans;
};

}  // namespace helm::portserver
