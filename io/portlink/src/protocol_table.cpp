// The dispatch's tables: one row per protocol (its words, its framing, what
// its frames become) and one per decoded NMEA sentence. A decoder is added
// by naming it in its row: the rows below already hold the record kinds
// each protocol writes, and the dispatch turns a row without a decoder into
// the raw text path.
#include "helm/portlink/protocol_table.h"

#include <iterator>

#include "decoders.h"

namespace helm::portlink {
namespace {

using enum RuleAction;
using enum WordPlace;

constexpr RecordLayout one(uint8_t kind) { return RecordLayout{1, {kind}}; }
constexpr RecordLayout two(uint8_t first, uint8_t second) { return RecordLayout{2, {first, second}}; }

// The framings a protocol may have of its own.
constexpr Framing kNmeaLines{};  // "$" to LF, text
constexpr Framing kSeatexFrames{
    .fixed_length = 15, .start_count = 0, .start = {}, .ends = false, .end = 0, .binary = true};
constexpr Framing kColonLines{.start = {':', 0}};
constexpr Framing kSimradFrames{.start_count = 2, .start = {0x00, 0x90}, .ends = false, .end = 0, .binary = true};
constexpr Framing kPlainLines{.start_count = 0, .start = {}};
constexpr Framing kBangLines{.start = {'!', 0}};

// Table order is the order in which a frame's rule is looked for, which
// matters where names overlap: "NR230" after "ATS" and "NR202K", "SB_Deso"
// before "SB_NMEA", "TSS(Tss1)" before "TSS(Simrad)". The framing ranks
// give the order in which the framing words are tried: "Seatex" before
// "NMEA", so a Seatex name with "NMEA" in it is cut as Seatex frames.
// "NMEA", "ENERTEST" and "RAP" only frame: they come last, where a name
// they match takes the raw text path anyway.
constexpr ProtocolRow kProtocolRows[] = {
    {.words = {"NOPARSING"}, .place = options},
    {.words = {"Ribo"}},
    {.words = {"TRITECH"}, .framing_rank = 7, .framing = kPlainLines, .action = decoder, .decoder = decode_tritech,
     .records = one(REC_DEPTH)},
    {.words = {"LAYBACK"}, .framing_rank = 8, .framing = kPlainLines, .action = decoder, .decoder = decode_layback,
     .records = one(REC_LAYBACK)},
    {.words = {"REF_STATION"}, .action = nmea_switch},
    {.words = {"KERRO"}, .framing_rank = 3, .framing = kNmeaLines, .action = nmea_switch},
    {.words = {"Trackpoint"}, .action = decoder, .decoder = decode_trackpoint, .records = one(REC_TRACKPOINT)},
    {.words = {"Morvella"}, .action = decoder, .decoder = decode_morvella, .records = two(REC_POSITION, REC_DEPTH)},
    {.words = {"NMEA0183"}, .action = nmea_switch},
    {.words = {"NR202K"}, .action = decoder, .decoder = decode_nr202k,
     .records = two(REC_POSITION, REC_HEADING_SPEED)},
    {.words = {"ATS"}, .action = decoder, .decoder = decode_ats, .records = one(REC_ATS)},
    {.words = {"NR230"}, .action = nmea_switch},
    {.words = {"SB_Deso"}, .action = decoder, .decoder = decode_deso, .records = one(REC_DEPTH)},
    {.words = {"Marimatech_Deso25"}, .action = decoder, .decoder = decode_deso, .records = one(REC_DEPTH)},
    {.words = {"SB_NMEA"}, .action = nmea_switch},
    {.words = {"Echotrac_DBS"}, .action = nmea_switch},
    {.words = {"Echotrac_Deso25", "Knudsen_Deso20"}, .action = decoder, .decoder = decode_deso,
     .records = one(REC_DEPTH)},
    {.words = {"Knudsen_Elac"}, .action = decoder, .decoder = decode_elac, .records = one(REC_DEPTH)},
    {.words = {"Knudsen_$PKEL"}, .action = nmea_switch},
    {.words = {"Seatex"}, .framing_rank = 1, .framing = kSeatexFrames, .action = decoder, .decoder = decode_seatex,
     .records = one(REC_ATTITUDE)},
    {.words = {"TSS(Tss1)"}, .framing_rank = 5, .framing = kColonLines, .action = decoder, .decoder = decode_tss1,
     .records = one(REC_ATTITUDE)},
    {.words = {"TSS(Simrad)"}, .framing_rank = 6, .framing = kSimradFrames, .action = decoder,
     .decoder = decode_simrad, .records = one(REC_ATTITUDE)},
    {.words = {"TSS($PRDID)"}, .action = nmea_switch},
    {.words = {"TALVOR Standard"}, .framing_rank = 4, .framing = kNmeaLines, .action = nmea_switch},
    {.words = {"QUILLO Standard"}, .action = nmea_switch},
    {.words = {"Heading(NMEA)"}, .action = nmea_switch},
    {.words = {"KVH"}, .action = nmea_switch},
    {.words = {"Time(ZDA)"}, .action = nmea_switch},
    {.words = {"MS1000"}, .action = decoder, .decoder = decode_ms1000, .records = one(REC_MS1000)},
    {.words = {"NMEA"}, .framing_rank = 2, .framing = kNmeaLines},
    {.words = {"ENERTEST"}, .framing_rank = 9, .framing = kBangLines},
    {.words = {"RAP"}, .framing_rank = 10, .framing = kPlainLines},
};

// The sentences the NMEA switch decodes; every other sentence is kept as
// raw text. The first row that matches decides, so the HDT row of "TALVOR
// Standard" comes before the plain one.
constexpr SentenceRule kSentenceRules[] = {
    {.id = "GGA", .decoder = decode_gga, .records = one(REC_POSITION)},
    {.id = "GLL", .decoder = decode_gll, .records = one(REC_POSITION)},
    {.id = "RMC", .decoder = decode_rmc, .records = two(REC_POSITION, REC_HEADING_SPEED)},
    {.id = "GST", .decoder = decode_gst, .records = one(REC_GPS_QUALITY)},
    {.id = "GSA", .decoder = decode_gsa, .records = one(REC_GPS_QUALITY)},
    {.id = "HDT", .name_word = "TALVOR Standard", .decoder = decode_hdt_attitude, .records = one(REC_ATTITUDE)},
    {.id = "HDT", .decoder = decode_hdt, .records = one(REC_HEADING_SPEED)},
    {.id = "HDM", .decoder = decode_hdm, .records = one(REC_HEADING_SPEED)},
    {.id = "VTG", .decoder = decode_vtg, .records = one(REC_HEADING_SPEED)},
    {.id = "ZDA", .decoder = decode_zda, .records = one(REC_TIME)},
    {.id = "DBS", .decoder = decode_dbs, .records = one(REC_DEPTH)},
    {.id = "DBT", .decoder = decode_dbt, .records = one(REC_DEPTH)},
    {.id = "DPT", .decoder = decode_dpt, .records = one(REC_DEPTH)},
    {.id = "PKEL", .decoder = decode_pkel, .records = one(REC_DEPTH)},
    {.id = "PSER", .decoder = decode_pser, .records = one(REC_ATTITUDE)},
    {.id = "PVRNK", .first_field = "ATITUD", .decoder = decode_atitud, .records = one(REC_ATTITUDE)},
    {.id = "PVRNK", .first_field = "HEAVE_", .decoder = decode_heave, .records = one(REC_ATTITUDE)},
    {.id = "PVRNK", .first_field = "HEAVE", .decoder = decode_heave, .records = one(REC_ATTITUDE)},
    {.id = "PVRNK", .first_field = "POSITI", .decoder = decode_positi, .records = one(REC_POSITION)},
    {.id = "PDAS", .decoder = decode_pdas, .records = one(REC_POSITION)},
    {.id = "FOG", .decoder = decode_fog, .records = one(REC_FOG)},
    {.id = "OSM", .decoder = decode_osm, .records = one(REC_NAV_BLOCK)},
    {.id = "AGA", .decoder = decode_aga, .records = one(REC_NAV_BLOCK)},
    {.id = "RMN", .decoder = decode_rmn, .records = one(REC_NAV_BLOCK)},
    {.id = "MAG", .decoder = decode_mag, .records = one(REC_NAV_BLOCK)},
    {.id = "VLT", .decoder = decode_vlt, .records = one(REC_NAV_BLOCK)},
    {.id = "PIFM", .decoder = decode_pifm,
     .records = RecordLayout{4, {REC_POSITION, REC_HEADING_SPEED, REC_ATTITUDE, REC_DEPTH}}},
};
static_assert(std::size(kSentenceRules) <= 64, "PortProtocol keeps a bit per sentence rule");

constexpr SentenceOptionWord kSentenceOptionWords[] = {
    {"NOGGA", options, "GGA"},       {"NOGLL", options, "GLL"},       {"NORMC", protocol_name, "RMC"},
    {"NOHDT", protocol_name, "HDT"}, {"NOVTG", protocol_name, "VTG"},
};

}  // namespace

std::span<const ProtocolRow> protocol_rows() { return kProtocolRows; }
std::span<const SentenceRule> sentence_rules() { return kSentenceRules; }
std::span<const SentenceOptionWord> sentence_option_words() { return kSentenceOptionWords; }

ParseTables builtin_parse_tables() { return {protocol_rows(), sentence_rules(), sentence_option_words()}; }

}  // namespace helm::portlink
