// The tables behind the dispatch. A protocol or a sentence gets its decoder
// by filling in one row; the dispatch itself never names a protocol.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "helm/portlink/channel_memory.h"
#include "helm/portlink/protocol_dispatch.h"

namespace helm::portlink {

// What a decoder sees of one frame.
struct FrameContext {
    const char* frame = nullptr;
    uint32_t length = 0;
    std::string_view protocol;  // the port's protocol name
    std::string_view options;   // empty when the caller passed none
    uint32_t time_stamp = 0;
    void* port_context = nullptr;
    void* extra = nullptr;
    bool may_set_clock = true;  // false under "NOCLOCK"
};

// Fills the body and the masks of each record (records[i] points at the
// head of the i-th record of the row's kinds, zero-filled but for the time
// stamp) and returns PARSE_OK or a negative code. Magic, kind and length are
// written by the dispatch once the decoder has succeeded.
using RecordDecoder = int (*)(const FrameContext& frame, BYTE* const* records);

enum class WordPlace { protocol_name, options };
enum class RuleAction { raw_text, nmea_switch, decoder };

// The records one decoder writes, laid out one after another.
struct RecordLayout {
    uint8_t count = 0;
    uint8_t kinds[PARSE_MAX_RECORDS] = {};
};

// How a protocol's frames are cut from what a port receives: the framing
// fields of sPORT_PROTOCOL. The defaults are NMEA's: "$" to LF, text.
struct Framing {
    int32_t fixed_length = 0;  // bytes per frame of a fixed-length protocol; 0: delimited
    int32_t start_count = 1;   // start bytes, 0 to 2
    BYTE start[2] = {'$', 0};
    bool ends = true;          // a frame ends with `end`
    BYTE end = '\n';
    bool binary = false;
};

// One protocol: the words that name it, how its frames are cut, and what
// becomes of each frame. A row matches a name (or, for "NOPARSING", the
// options) that contains one of its words, case-sensitive.
//
// Two orders meet in the table, as the protocols were defined: the first
// row in table order that matches decides what a frame becomes, and among
// the rows with a framing of their own (framing_rank above 0) the matching
// one of the lowest rank gives the framing; a name no such row matches is
// cut by the defaults. They differ only for names that hold the words of
// two protocols. A decoder row whose decoder is still null takes the raw
// text path, so its frames are never lost.
struct ProtocolRow {
    std::string_view words[2] = {};
    WordPlace place = WordPlace::protocol_name;
    int framing_rank = 0;
    Framing framing = {};
    RuleAction action = RuleAction::raw_text;
    RecordDecoder decoder = nullptr;
    RecordLayout records = {};
};

// A sentence the NMEA switch decodes. `id` is matched with sentence_id();
// `first_field`, when set, must equal the sentence's first data field, and
// `name_word`, when set, must be in the protocol name. The first row that
// matches decides.
struct SentenceRule {
    std::string_view id = {};
    std::string_view first_field = {};
    std::string_view name_word = {};
    RecordDecoder decoder = nullptr;
    RecordLayout records = {};
};

// An option word that makes the NMEA switch keep a sentence as raw text.
struct SentenceOptionWord {
    std::string_view word;
    WordPlace place;
    std::string_view id;
};

struct ParseTables {
    std::span<const ProtocolRow> protocols;
    std::span<const SentenceRule> sentences;
    std::span<const SentenceOptionWord> option_words;
};

// A port's protocol name and options as the dispatch uses them: found once,
// when they are set, not for every frame.
struct PortProtocol {
    const ProtocolRow* row = nullptr;  // the row that decides; null: raw text
    Framing framing;
    uint64_t sentences = 0;           // bit i: sentence rule i may decode (its name word is there)
    uint32_t raw_sentences = 0;        // bit i: option word i keeps its sentence as raw text
    bool may_set_clock = true;         // false under "NOCLOCK"
    std::string name;                  // the name and options, read up to PARSE_MAX_NAME bytes
    std::string options;
};

// The tables the exported parse functions use.
std::span<const ProtocolRow> protocol_rows();
std::span<const SentenceRule> sentence_rules();
std::span<const SentenceOptionWord> sentence_option_words();
ParseTables builtin_parse_tables();

// The first row that matches, or null ("anything else": raw text).
const ProtocolRow* match_protocol_row(std::span<const ProtocolRow> rows, std::string_view protocol,
                                      std::string_view options);
// The framing a protocol name gives (see ProtocolRow).
Framing framing_of(std::span<const ProtocolRow> rows, std::string_view protocol);

PortProtocol resolve_protocol(const ParseTables& tables, std::string_view protocol, std::string_view options);
// Over the built-in tables.
PortProtocol resolve_protocol(std::string_view protocol, std::string_view options);

// A sentence's identifier: the address after "$" (up to ",", "*", CR or
// LF); for a talker sentence (five characters, not beginning with "P") its
// last three ("GPGGA" gives "GGA"); a proprietary one keeps its whole
// address ("PKEL"). Empty without a leading "$".
std::string_view sentence_id(std::string_view frame);
// The first data field of a sentence (between the first and second ",").
std::string_view sentence_first_field(std::string_view frame);

// Where the records of one frame go: the parsed ring and the offsets,
// count and size the caller gets back.
struct RingTarget {
    BYTE* base = nullptr;
    int32_t size = 0;
    DWORD* offsets = nullptr;
    int* count = nullptr;
    int* bytes = nullptr;
};

// One frame of a port whose protocol was resolved: its records into the
// ring. `frame` gives the bytes, time stamp, port context and extra; its
// protocol, options and clock flag are taken from `protocol`.
int parse_frame(const ParseTables& tables, const PortProtocol& protocol, FrameContext frame, const RingTarget& ring);

// The dispatch, the NMEA switch and the buffer variant over given tables,
// resolving the frame's protocol and options on each call (the exported
// functions call these with builtin_parse_tables()).
int parse_in_memory(const ParseTables& tables, const FrameContext& frame, const RingTarget& ring);
int parse_nmea_in_memory(const ParseTables& tables, const FrameContext& frame, const RingTarget& ring);
int parse_into_buffer(const ParseTables& tables, const FrameContext& frame, sPARSED_DATA* data);

}  // namespace helm::portlink
