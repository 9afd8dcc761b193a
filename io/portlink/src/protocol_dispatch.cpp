/*
 * Turns one frame received on a port into parsed records, written either into a caller's ring of
 * bytes or into the fixed slots of an sPARSED_DATA. The protocol name and option string are first
 * resolved against the tables into a PortProtocol: the matched row, the framing, bitmasks of the
 * enabled sentence rules and of the sentences kept raw, and a clock flag. The row's action then
 * picks one of three paths: a fixed decoder, the NMEA switch that picks a decoder per sentence id,
 * or a raw text record. Ring writes place one contiguous block, zero and stamp the records, run
 * the decoder, and only then write the heads and report offsets, count and byte total. The C-style
 * P_ and F_ functions at the end wrap these with the built-in tables.
 */
#include "helm/portlink/protocol_dispatch.h"

#include <cstring>
#include <string_view>

#include "helm/portlink/protocol_table.h"

namespace helm::portlink {
namespace {

// Longest sentence address that sentence_id accepts; a longer one gives an empty id, so the frame
// stays raw text.
constexpr size_t kMaxAddress = 16;

// Copies a value into record bytes with memcpy, so packed and possibly misaligned fields are
// written without an aligned store.
template <class T>
void store(BYTE* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// An empty word never matches, so a row's unused second word cannot match every name.
bool contains(std::string_view text, std::string_view word) { return !word.empty() && text.find(word) != text.npos; }

// Null gives an empty view; otherwise at most PARSE_MAX_NAME characters are read, so an
// unterminated name is not scanned past that bound.
std::string_view bounded(const char* text)
{
    return text ? std::string_view(text, strnlen(text, PARSE_MAX_NAME)) : std::string_view();
}

std::string_view frame_text(const FrameContext& frame) { return {frame.frame, frame.length}; }

// Every output pointer must be set and the size positive; ring_ready refuses the call otherwise,
// before anything is written.
bool ring_usable(const RingTarget& ring)
{
    return ring.base && ring.offsets && ring.count && ring.bytes && ring.size > 0;
}

// Size and place of the records of one layout, reserved together so that
// they never split across the ring's end.
struct Reservation {
    int code = PARSE_OK;
    // Per-record sizes in layout order; total is their sum, the length of the one block the layout
    // takes.
    uint32_t sizes[PARSE_MAX_RECORDS] = {};
    uint32_t total = 0;
};

// Rejects an empty layout, one longer than PARSE_MAX_RECORDS, or any kind whose parsed_record_size
// is 0. Otherwise sums the sizes: kinds of 40 and 24 bytes give a total of 64.
Reservation reserve(const RecordLayout& layout)
{
    Reservation r;
    if (layout.count == 0 || layout.count > PARSE_MAX_RECORDS) {
        r.code = PARSE_BAD_ARGUMENT;
        return r;
    }
    for (int i = 0; i < layout.count; ++i) {
        r.sizes[i] = parsed_record_size(layout.kinds[i]);
        if (r.sizes[i] == 0) {
            r.code = PARSE_BAD_ARGUMENT;
            return r;
        }
        r.total += r.sizes[i];
    }
    return r;
}

// The callers write the head only once the record's body is complete.
void write_head(BYTE* record, BYTE kind, uint32_t length)
{
    store<WORD>(record + offsetof(sPARSED_RECORD, magic), PARSED_RECORD_MAGIC);
    record[offsetof(sPARSED_RECORD, kind)] = kind;
    store<DWORD>(record + offsetof(sPARSED_RECORD, length), length);
}

int write_raw_text(const FrameContext& frame, const RingTarget& ring)
{
    // text_length is a WORD, so a longer frame is refused rather than truncated.
    if (frame.length > UINT16_MAX)
        return PARSE_TOO_LARGE;
    const uint32_t size = raw_text_record_size(frame.length);
    // offsets[0] is read as the place handed to parsed_ring_place. A negative answer means the
    // record does not fit in ring.size bytes.
    const int64_t at = parsed_ring_place(ring.offsets[0], size, ring.size);
    if (at < 0)
        return PARSE_TOO_LARGE;
    BYTE* record = ring.base + at;
    store<DWORD>(record + offsetof(sRAW_TEXT_RECORD, time_stamp_ms), frame.time_stamp);
    store<WORD>(record + offsetof(sRAW_TEXT_RECORD, text_length), static_cast<WORD>(frame.length));
    if (frame.length > 0)
        std::memcpy(record + RAW_TEXT_HEAD_SIZE, frame.frame, frame.length);
    write_head(record, REC_RAW_TEXT, size);
    // offsets[0] is overwritten with the place actually used; count and bytes then report one
    // record of `size` bytes.
    ring.offsets[0] = static_cast<DWORD>(at);
    *ring.count = 1;
    *ring.bytes = static_cast<int>(size);
    return PARSE_OK;
}

int write_decoded(RecordDecoder decoder, const RecordLayout& layout, const FrameContext& frame,
                  const RingTarget& ring)
{
    const Reservation r = reserve(layout);
    if (r.code != PARSE_OK)
        return r.code;
    // The whole layout is placed at once, so a frame's records lie back to back. Sizes 40 and 24
    // placed at 100 give records at 100 and 140.
    const int64_t at = parsed_ring_place(ring.offsets[0], r.total, ring.size);
    if (at < 0)
        return PARSE_TOO_LARGE;
    BYTE* records[PARSE_MAX_RECORDS] = {};
    uint32_t offset = static_cast<uint32_t>(at);
    for (int i = 0; i < layout.count; ++i) {
        records[i] = ring.base + offset;
        // Zeroing makes any field the decoder leaves alone read as 0. The time stamp is set before
        // the decoder runs, so the decoder sees it.
        std::memset(records[i], 0, r.sizes[i]);
        store<DWORD>(records[i] + offsetof(sPARSED_RECORD, time_stamp_ms), frame.time_stamp);
        offset += r.sizes[i];
    }
    // records[i] has kind layout.kinds[i]; the decoder gets them in layout order.
    const int code = decoder(frame, records);
    // On failure no head, offset, count or bytes is written. count and bytes keep the zero that
    // ring_ready set, so the zeroed bytes in the ring go unreported.
    if (code != PARSE_OK)
        return code;
    offset = static_cast<uint32_t>(at);
    for (int i = 0; i < layout.count; ++i) {
        write_head(records[i], layout.kinds[i], r.sizes[i]);
        ring.offsets[i] = offset;
        offset += r.sizes[i];
    }
    *ring.count = layout.count;
    *ring.bytes = static_cast<int>(r.total);
    return PARSE_OK;
}

// Each record kind has one fixed slot in sPARSED_DATA. A kind without a slot gives null, which
// decode_into_slots turns into PARSE_BAD_ARGUMENT.
BYTE* slot_of(sPARSED_DATA& data, int kind)
{
    switch (kind) {
    case REC_ATTITUDE: return data.attitude;
    case REC_POSITION: return data.position;
    case REC_GPS_QUALITY: return data.gps_quality;
    case REC_DEPTH: return data.depth;
    case REC_HEADING_SPEED: return data.heading_speed;
    case REC_TRACKPOINT: return data.trackpoint;
    case REC_MS1000: return data.ms1000;
    case REC_ATS: return data.ats;
    case REC_TIME: return data.time;
    case REC_NAV_BLOCK: return data.nav_block;
    case REC_FOG: return data.fog;
    case REC_LAYBACK: return data.layback;
    default: return nullptr;
    }
}

// The slots keep what earlier frames wrote; only the masks start afresh.
int decode_into_slots(RecordDecoder decoder, const RecordLayout& layout, const FrameContext& frame,
                      sPARSED_DATA& data)
{
    // Here reserve only checks the layout and supplies the lengths for the heads; nothing is
    // placed.
    const Reservation r = reserve(layout);
    if (r.code != PARSE_OK)
        return r.code;
    BYTE* records[PARSE_MAX_RECORDS] = {};
    for (int i = 0; i < layout.count; ++i) {
        records[i] = slot_of(data, layout.kinds[i]);
        if (!records[i])
            return PARSE_BAD_ARGUMENT;
        // Clearing both masks before the decoder runs means that, after decoding, only fields this
        // frame touched show bits.
        store<DWORD>(records[i] + offsetof(sPARSED_RECORD, change_mask), 0);
        store<DWORD>(records[i] + offsetof(sPARSED_RECORD, valid_mask), 0);
        store<DWORD>(records[i] + offsetof(sPARSED_RECORD, time_stamp_ms), frame.time_stamp);
    }
    const int code = decoder(frame, records);
    if (code != PARSE_OK)
        return code;
    for (int i = 0; i < layout.count; ++i)
        write_head(records[i], layout.kinds[i], r.sizes[i]);
    return PARSE_OK;
}

// A frame counts as NMEA if it starts with '$' or ends with a line feed; an empty frame never
// does.
bool nmea_framed(const FrameContext& frame)
{
    return frame.length > 0 && (frame.frame[0] == '$' || frame.frame[frame.length - 1] == '\n');
}

// The decoder row for a sentence, or null when it is to stay raw text.
const SentenceRule* sentence_decoder(const ParseTables& tables, const PortProtocol& protocol,
                                     const FrameContext& frame)
{
    const std::string_view text = frame_text(frame);
    // No id, because there is no '$' or the address is too long, means raw text.
    const std::string_view id = sentence_id(text);
    if (id.empty())
        return nullptr;
    // A sentence whose id belongs to an option word that this protocol matched stays raw even if a
    // rule would decode it. An example is "HDT" when the name contains "NOHDT".
    for (size_t i = 0; i < tables.option_words.size(); ++i) {
        if ((protocol.raw_sentences & (1u << i)) && id == tables.option_words[i].id)
            return nullptr;
    }
    // The first rule in table order wins if its id matches, its bit in `sentences` is set, and its
    // first_field, when given, equals the sentence's first field exactly. "$GPHDT" on a "TALVOR
    // Standard" port therefore takes the HDT row limited to that name ahead of the plain one.
    for (size_t i = 0; i < tables.sentences.size(); ++i) {
        const SentenceRule& rule = tables.sentences[i];
        if (rule.id != id || !(protocol.sentences & (uint64_t{1} << i)))
            continue;
        if (!rule.first_field.empty() && sentence_first_field(text) != rule.first_field)
            continue;
        // A matching row without a decoder ends the search with raw text; later rows are not
        // tried.
        return rule.decoder ? &rule : nullptr;
    }
    return nullptr;
}

// The frame as its decoder sees it, with the protocol's name, options and
// clock flag.
FrameContext with_protocol(FrameContext frame, const PortProtocol& protocol)
{
    // These views point into protocol's strings, so the returned context must not outlive
    // `protocol`.
    frame.protocol = protocol.name;
    frame.options = protocol.options;
    frame.may_set_clock = protocol.may_set_clock;
    return frame;
}

int nmea_switch(const ParseTables& tables, const PortProtocol& protocol, const FrameContext& frame,
                const RingTarget& ring)
{
    // A frame that is not NMEA-framed is refused instead of being stored raw.
    if (!nmea_framed(frame))
        return PARSE_MALFORMED;
    if (const SentenceRule* rule = sentence_decoder(tables, protocol, frame))
        return write_decoded(rule->decoder, rule->records, frame, ring);
    return write_raw_text(frame, ring);
}

bool ring_ready(const FrameContext& frame, const RingTarget& ring)
{
    if (!ring_usable(ring))
        return false;
    *ring.count = 0;
    *ring.bytes = 0;
    // A null frame is accepted only with length 0.
    return frame.frame || frame.length == 0;
}

FrameContext make_context(const char* frame, DWORD length, const char* protocol, const char* options,
                          DWORD timeStamp, void* portContext, void* extra)
{
    FrameContext context;
    context.frame = frame;
    context.length = length;
    context.protocol = bounded(protocol);
    context.options = bounded(options);
    context.time_stamp = timeStamp;
    context.port_context = portContext;
    context.extra = extra;
    // "NOCLOCK" anywhere in the bounded options clears the flag. with_protocol later replaces it
    // with the flag resolve_protocol derives the same way.
    context.may_set_clock = !contains(context.options, "NOCLOCK");
    return context;
}

}  // namespace

// Returns the first row in table order where either word occurs as a substring of the protocol
// name, or of the options for rows placed on options. With no match it returns null, which leads
// to the raw text path.
const ProtocolRow* match_protocol_row(std::span<const ProtocolRow> rows, std::string_view protocol,
                                      std::string_view options)
{
    for (const ProtocolRow& row : rows) {
        const std::string_view where = row.place == WordPlace::options ? options : protocol;
        if (contains(where, row.words[0]) || contains(where, row.words[1]))
            return &row;
    }
    return nullptr;
}

// Only protocol-name rows with a positive rank count. Among the matches the lowest rank wins,
// whatever its table position: a name containing both "Seatex" (rank 1) and "NMEA" (rank 2) gets
// Seatex framing. No match gives a default Framing.
Framing framing_of(std::span<const ProtocolRow> rows, std::string_view protocol)
{
    const ProtocolRow* chosen = nullptr;
    for (const ProtocolRow& row : rows) {
        if (row.framing_rank <= 0 || row.place != WordPlace::protocol_name)
            continue;
        if ((contains(protocol, row.words[0]) || contains(protocol, row.words[1])) &&
            (!chosen || row.framing_rank < chosen->framing_rank))
            chosen = &row;
    }
    return chosen ? chosen->framing : Framing{};
}

PortProtocol resolve_protocol(const ParseTables& tables, std::string_view protocol, std::string_view options)
{
    PortProtocol resolved;
    // Both strings are cut to PARSE_MAX_NAME characters before matching, so words past that point
    // are never seen.
    resolved.name.assign(protocol.substr(0, PARSE_MAX_NAME));
    resolved.options.assign(options.substr(0, PARSE_MAX_NAME));
    const std::string_view name = resolved.name, words = resolved.options;
    resolved.row = match_protocol_row(tables.protocols, name, words);
    resolved.framing = framing_of(tables.protocols, name);
    // Bit i of raw_sentences stands for option word i; only the first 32 words get bits.
    for (size_t i = 0; i < tables.option_words.size() && i < 32; ++i) {
        const SentenceOptionWord& word = tables.option_words[i];
        if (contains(word.place == WordPlace::options ? words : name, word.word))
            resolved.raw_sentences |= 1u << i;
    }
    // Bit i of sentences enables rule i. A rule without name_word is enabled for every protocol;
    // one with a name_word only when the name contains it. Only the first 64 rules get bits.
    for (size_t i = 0; i < tables.sentences.size() && i < 64; ++i) {
        const std::string_view needed = tables.sentences[i].name_word;
        if (needed.empty() || contains(name, needed))
            resolved.sentences |= uint64_t{1} << i;
    }
    resolved.may_set_clock = !contains(words, "NOCLOCK");
    return resolved;
}

PortProtocol resolve_protocol(std::string_view protocol, std::string_view options)
{
    return resolve_protocol(builtin_parse_tables(), protocol, options);
}

std::string_view sentence_id(std::string_view frame)
{
    if (frame.empty() || frame[0] != '$')
        return {};
    // With no delimiter, find_first_of returns npos and the length becomes npos - 1. substr clamps
    // that to the rest of the frame, which then all becomes the address.
    const std::string_view address = frame.substr(1, frame.find_first_of(",*\r\n", 1) - 1);
    if (address.size() > kMaxAddress)
        return {};
    // A five-character address not starting with 'P' loses its two-letter talker, so "GPGGA" gives
    // "GGA". Addresses such as "PVRNK" or "PKEL" are kept whole.
    if (address.size() == 5 && address[0] != 'P')
        return address.substr(2);
    return address;
}

// "$PVRNK,ATITUD,1.0*hh" gives "ATITUD"; a frame without a comma gives an empty view.
std::string_view sentence_first_field(std::string_view frame)
{
    const size_t comma = frame.find(',');
    if (comma == frame.npos)
        return {};
    const std::string_view rest = frame.substr(comma + 1);
    return rest.substr(0, rest.find_first_of(",*\r\n"));
}

int parse_frame(const ParseTables& tables, const PortProtocol& protocol, FrameContext frame, const RingTarget& ring)
{
    if (!ring_ready(frame, ring))
        return PARSE_BAD_ARGUMENT;
    frame = with_protocol(frame, protocol);
    const ProtocolRow* row = protocol.row;
    // The NMEA switch is taken first; a decoder row is used only when it names a decoder.
    // Everything else goes to raw text: no row, a raw_text row, or a decoder row without a
    // decoder.
    if (row && row->action == RuleAction::nmea_switch)
        return nmea_switch(tables, protocol, frame, ring);
    if (row && row->action == RuleAction::decoder && row->decoder)
        return write_decoded(row->decoder, row->records, frame, ring);
    return write_raw_text(frame, ring);
}

int parse_in_memory(const ParseTables& tables, const FrameContext& frame, const RingTarget& ring)
{
    return parse_frame(tables, resolve_protocol(tables, frame.protocol, frame.options), frame, ring);
}

// Like parse_in_memory, but always takes the NMEA switch, whatever row the protocol matched.
int parse_nmea_in_memory(const ParseTables& tables, const FrameContext& frame, const RingTarget& ring)
{
    if (!ring_ready(frame, ring))
        return PARSE_BAD_ARGUMENT;
    const PortProtocol protocol = resolve_protocol(tables, frame.protocol, frame.options);
    return nmea_switch(tables, protocol, with_protocol(frame, protocol), ring);
}

int parse_into_buffer(const ParseTables& tables, const FrameContext& frame, sPARSED_DATA* data)
{
    // There is no ring here, so ring_ready is not called and the frame is checked directly.
    if (!data || (!frame.frame && frame.length > 0))
        return PARSE_BAD_ARGUMENT;
    const PortProtocol protocol = resolve_protocol(tables, frame.protocol, frame.options);
    const FrameContext context = with_protocol(frame, protocol);
    const ProtocolRow* row = protocol.row;
    // Slots have no raw text record, so every path that would store raw text returns
    // PARSE_MALFORMED instead.
    if (!row || row->action == RuleAction::raw_text)
        return PARSE_MALFORMED;
    if (row->action == RuleAction::decoder)
        return row->decoder ? decode_into_slots(row->decoder, row->records, context, *data) : PARSE_MALFORMED;
    if (!nmea_framed(context))
        return PARSE_MALFORMED;
    const SentenceRule* sentence = sentence_decoder(tables, protocol, context);
    return sentence ? decode_into_slots(sentence->decoder, sentence->records, context, *data) : PARSE_MALFORMED;
}

}  // namespace helm::portlink

using namespace helm::portlink;

void P_UpdateFrame(sPORT_PROTOCOL* protocol)
{
    if (!protocol)
        return;
    // The name is read only up to its array size, so an unterminated name stays in bounds. No
    // matching row leaves default Framing values in the fields below.
    const Framing framing =
        framing_of(protocol_rows(), std::string_view(protocol->name, strnlen(protocol->name, sizeof protocol->name)));
    protocol->fixed_frame_length = framing.fixed_length;
    protocol->start_mode = framing.start_count;
    protocol->start_character = framing.start[0];
    protocol->second_start_byte = framing.start[1];
    protocol->end_flag = framing.ends ? 1 : 0;
    protocol->end_character = framing.end;
    protocol->binary = framing.binary ? 1 : 0;
}

int F_ParseStringInMemory(const char* frame, DWORD length, const char* protocol, const char* options,
                          DWORD timeStamp, BYTE* ringBase, DWORD* offsets, int* count, int ringSize, int* bytes,
                          void* portContext, void* extra)
{
    // The braces fill the RingTarget as base, size, offsets, count, bytes.
    return parse_in_memory(builtin_parse_tables(),
                           make_context(frame, length, protocol, options, timeStamp, portContext, extra),
                           {ringBase, ringSize, offsets, count, bytes});
}

int F_ParseNMEAInMemory(const char* frame, DWORD length, const char* protocol, const char* options,
                        DWORD timeStamp, BYTE* ringBase, DWORD* offsets, int* count, int ringSize, int* bytes,
                        void* portContext, void* extra)
{
    return parse_nmea_in_memory(builtin_parse_tables(),
                                make_context(frame, length, protocol, options, timeStamp, portContext, extra),
                                {ringBase, ringSize, offsets, count, bytes});
}

int F_ParseString(const char* frame, DWORD length, const char* protocol, const char* options, sPARSED_DATA* data,
                  DWORD timeStamp, void* extra)
{
    // No port context is passed on this path.
    return parse_into_buffer(builtin_parse_tables(),
                             make_context(frame, length, protocol, options, timeStamp, nullptr, extra), data);
}
