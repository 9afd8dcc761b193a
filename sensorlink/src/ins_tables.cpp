/*
 * Describes each inertial settings family as constant data and answers lookups on it. The field
 * arrays give each record type's fields in sentence order with their file keys. kParams ties each
 * CONFIG keyword to its command ids, where its items sit in sINS_SETTINGS, its received flag, its
 * layout and its file section, and kTextAsks lists the text asks. The lookups scan these arrays in
 * order and return the first match. The string helpers build an item's sentence keyword, its
 * section name and each field's key from the same rows.
 */
#include "ins_tables.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "helm/portlink/sentence_fields.h"

namespace helm::sensorlink::ins {
namespace {

#define FIELD(kind, digits, type, member, key) HELM_TABLE_FIELD(kind, digits, type, member, key)
// Offset of a member of sINS_SETTINGS; rows add n times an item's size to it to reach item n of an
// array member.
#define AT(member) offsetof(sINS_SETTINGS, member)
#define FIELDS(array) table::layout_of(array)

// Each array's order is the order the sentence carries the fields; the quoted key names the field
// in the configuration file.
constexpr Field kRscm[] = {FIELD(Int, 0, sINS_RSCM, Baudrate, "Baudrate"), FIELD(Int, 0, sINS_RSCM, Parity, "Parity")};
constexpr Field kRsin[] = {FIELD(Int, 0, sINS_RSIN, Protocol, "Protocol"), FIELD(Int, 0, sINS_RSIN, Param1, "Param1"),
                           FIELD(Int, 0, sINS_RSIN, Param2, "Param2")};
constexpr Field kRsout[] = {FIELD(Int, 0, sINS_RSOUT, Protocol, "Protocol"), FIELD(Int, 0, sINS_RSOUT, Rate, "Rate"),
                            FIELD(Int, 0, sINS_RSOUT, LeverArm, "LeverArm"), FIELD(Int, 0, sINS_RSOUT, Param1, "Param1"),
                            FIELD(Int, 0, sINS_RSOUT, Param2, "Param2")};
constexpr Field kAnalog[] = {FIELD(Float, 3, sINS_ANALOG, Scale, "Scale"),
                             FIELD(Int, 0, sINS_ANALOG, Variable, "Variable"),
                             FIELD(Float, 3, sINS_ANALOG, Offset, "Offset")};
constexpr Field kPulse[] = {FIELD(Float, 3, sINS_PULSE, Value, "Value"), FIELD(Int, 0, sINS_PULSE, Mode, "Mode")};
// The empty key is for keyed rows: field_key prefixes the row keyword, so the key in "[ModeKFM]"
// becomes "GPSKFM=" alone.
constexpr Field kMode[] = {FIELD(Int, 0, sINS_MODE, Mode, "")};
// Used by rows with a section of their own, where the key must be spelled out as "Mode".
constexpr Field kModeNamed[] = {FIELD(Int, 0, sINS_MODE, Mode, "Mode")};
constexpr Field kVector[] = {FIELD(Float, 3, sINS_VECTOR, X, "X"), FIELD(Float, 3, sINS_VECTOR, Y, "Y"),
                             FIELD(Float, 3, sINS_VECTOR, Z, "Z")};
// The three beacon families share one sINS_USBL_BEACON record; their rows tell them apart by their
// own valid flags (KfmValid, LvValid, IntValid).
constexpr Field kUsbKfm[] = {FIELD(Int, 0, sINS_USBL_BEACON, KfmMode, "KfmMode")};
constexpr Field kUsbLv[] = {FIELD(Float, 3, sINS_USBL_BEACON, LvX, "LvX"), FIELD(Float, 3, sINS_USBL_BEACON, LvY, "LvY"),
                            FIELD(Float, 3, sINS_USBL_BEACON, LvZ, "LvZ")};
constexpr Field kUsbInt[] = {FIELD(Int, 0, sINS_USBL_BEACON, Interface, "Interface"),
                             FIELD(Text, 0, sINS_USBL_BEACON, Code, "Code")};
// D is written with four decimals, A to C with three.
constexpr Field kLogCal[] = {FIELD(Float, 3, sINS_LOGCAL, A, "A"), FIELD(Float, 3, sINS_LOGCAL, B, "B"),
                             FIELD(Float, 3, sINS_LOGCAL, C, "C"), FIELD(Float, 4, sINS_LOGCAL, D, "D")};
constexpr Field kLogTam[] = {FIELD(Float, 2, sINS_LOGTAM, Speed, "Speed"),
                             FIELD(Float, 2, sINS_LOGTAM, Direction, "Direction")};
constexpr Field kManPos[] = {FIELD(Double, 8, sINS_MANPOS, Latitude, "Latitude"),
                             FIELD(Double, 8, sINS_MANPOS, Longitude, "Longitude"),
                             FIELD(Float, 3, sINS_MANPOS, Altitude, "Altitude")};
constexpr Field kUtm[] = {FIELD(Char, 0, sINS_UTMPOS, Hemisphere, "Hemisphere"), FIELD(Int, 0, sINS_UTMPOS, Zone, "Zone"),
                          FIELD(Double, 3, sINS_UTMPOS, Easting, "Easting"),
                          FIELD(Double, 3, sINS_UTMPOS, Northing, "Northing"),
                          FIELD(Float, 3, sINS_UTMPOS, Altitude, "Altitude")};

// Stride between consecutive sINS_MODE items of the Kfm and Interface arrays; each mode row holds
// one item, so its base already points at that item.
constexpr std::size_t kMode1 = sizeof(sINS_MODE);
constexpr std::size_t kModeValid = offsetof(sINS_MODE, Valid);
constexpr std::size_t kVecValid = offsetof(sINS_VECTOR, Valid);

// One item per row, so the stride stays 0; keyed rows share their section and tell their keys
// apart by keyword.
#define MODE_ROW(keyword, id, member, section, keyed) \
    {keyword, Index::Single, id, 1, member, 0, kModeValid, FIELDS(kMode), section, keyed}
#define NAMED_MODE_ROW(keyword, id, member, section) \
    {keyword, Index::Single, id, 1, member, 0, kModeValid, FIELDS(kModeNamed), section, false}
// Lever arm n of the LeverArm array, with id INS_ID_LV + n; all six share "[LvArm]", so keys read
// "GPSLV_X", "LMNLV_Y" and so on.
#define LV_ROW(keyword, n) \
    {keyword, Index::Single, INS_ID_LV + n, 1, AT(LeverArm) + n * sizeof(sINS_VECTOR), 0, kVecValid, FIELDS(kVector), "LvArm", true}

// Row order matters: param_for_id and param_for_keyword return the first matching row, and the
// configuration file writes sections in the order they first appear here. Letter and Beacon rows
// step through their items by stride; the file code caps their counts by the system's ports,
// outputs and beacons.
const Param kParams[] = {
    {"RSCM_", Index::Letter, INS_ID_RSCM, INS_MAX_RS_PORT, AT(RsCm), sizeof(sINS_RSCM), offsetof(sINS_RSCM, Valid),
     FIELDS(kRscm), "SerialCM%c", false},
    {"RSIN_", Index::Letter, INS_ID_RSIN, INS_MAX_RS_PORT, AT(RsIn), sizeof(sINS_RSIN), offsetof(sINS_RSIN, Valid),
     FIELDS(kRsin), "SerialIN%c", false},
    {"RSOUT", Index::Letter, INS_ID_RSOUT, INS_MAX_RS_PORT, AT(RsOut), sizeof(sINS_RSOUT),
     offsetof(sINS_RSOUT, Valid), FIELDS(kRsout), "SerialOUT%c", false},
    {"ANOUT", Index::Letter, INS_ID_ANOUT, INS_MAX_ANALOG_OUTPUT, AT(Analog), sizeof(sINS_ANALOG),
     offsetof(sINS_ANALOG, Valid), FIELDS(kAnalog), "Analog%c", false},
    {"IOOUT", Index::Letter, INS_ID_IOOUT, INS_MAX_PULSE_PORT, AT(PulseOut), sizeof(sINS_PULSE),
     offsetof(sINS_PULSE, Valid), FIELDS(kPulse), "PulseOut%c", false},
    {"IOIN_", Index::Letter, INS_ID_IOIN, INS_MAX_PULSE_PORT, AT(PulseIn), sizeof(sINS_PULSE),
     offsetof(sINS_PULSE, Valid), FIELDS(kPulse), "PulseIn%c", false},
    MODE_ROW("GPSKFM", INS_ID_KFM + 0, AT(Kfm) + 0 * kMode1, "ModeKFM", true),
    MODE_ROW("LMNKFM", INS_ID_KFM + 1, AT(Kfm) + 1 * kMode1, "ModeKFM", true),
    MODE_ROW("GP2KFM", INS_ID_KFM + 2, AT(Kfm) + 2 * kMode1, "ModeKFM", true),
    MODE_ROW("DEPKFM", INS_ID_KFM + 3, AT(Kfm) + 3 * kMode1, "ModeKFM", true),
    MODE_ROW("LBLKFM", INS_ID_KFM + 4, AT(Kfm) + 4 * kMode1, "ModeKFM", true),
    MODE_ROW("LOGKFM", INS_ID_KFM + 5, AT(Kfm) + 5 * kMode1, "ModeKFM", true),
    MODE_ROW("LOGWTM", INS_ID_KFM + 6, AT(Kfm) + 6 * kMode1, "ModeKFM", true),
    MODE_ROW("UTCINT", INS_ID_INT + 0, AT(Interface) + 0 * kMode1, "Port", true),
    MODE_ROW("GPSINT", INS_ID_INT + 1, AT(Interface) + 1 * kMode1, "Port", true),
    MODE_ROW("LMNINT", INS_ID_INT + 2, AT(Interface) + 2 * kMode1, "Port", true),
    MODE_ROW("GP2INT", INS_ID_INT + 3, AT(Interface) + 3 * kMode1, "Port", true),
    MODE_ROW("DEPINT", INS_ID_INT + 4, AT(Interface) + 4 * kMode1, "Port", true),
    MODE_ROW("LOGINT", INS_ID_INT + 5, AT(Interface) + 5 * kMode1, "Port", true),
    MODE_ROW("LBLINT", INS_ID_INT + 6, AT(Interface) + 6 * kMode1, "Port", true),
    MODE_ROW("LOGSND", INS_ID_INT + 7, AT(Interface) + 7 * kMode1, "Port", true),
    NAMED_MODE_ROW("START_", INS_ID_START, AT(StartMode), "StartMode"),
    NAMED_MODE_ROW("ZUP___", INS_ID_ZUP, AT(ZupMode), "ZupMode"),
    NAMED_MODE_ROW("ALTMDE", INS_ID_ALTMDE, AT(AltitudeMode), "AltitudMode"),
    {"USBKFM", Index::Beacon, INS_ID_USBKFM, INS_MAX_BEACON, AT(Beacon), sizeof(sINS_USBL_BEACON),
     offsetof(sINS_USBL_BEACON, KfmValid), FIELDS(kUsbKfm), "Usbl%d", false},
    {"USBLV_", Index::Beacon, INS_ID_USBLV, INS_MAX_BEACON, AT(Beacon), sizeof(sINS_USBL_BEACON),
     offsetof(sINS_USBL_BEACON, LvValid), FIELDS(kUsbLv), "Usbl%d", false},
    {"USBINT", Index::Beacon, INS_ID_USBINT, INS_MAX_BEACON, AT(Beacon), sizeof(sINS_USBL_BEACON),
     offsetof(sINS_USBL_BEACON, IntValid), FIELDS(kUsbInt), "Usbl%d", false},
    NAMED_MODE_ROW("USBVIE", INS_ID_USBVIE, AT(BeaconViewer), "BeaconViewer"),
    LV_ROW("GPSLV_", 0),
    LV_ROW("LMNLV_", 1),
    LV_ROW("GP2LV_", 2),
    LV_ROW("DEPLV_", 3),
    LV_ROW("LBLLV_", 4),
    LV_ROW("LOGLV_", 5),
    {"LOGCAL", Index::Single, INS_ID_LOGCAL, 1, AT(LogCal), 0, offsetof(sINS_LOGCAL, Valid), FIELDS(kLogCal),
     "LogCal", false},
    {"LOGTAM", Index::Single, INS_ID_LOGTAM, 1, AT(LogTam), 0, offsetof(sINS_LOGTAM, Valid), FIELDS(kLogTam),
     "ModeleCourrant", false},
    {"MANPOS", Index::Single, INS_ID_MANPOS, 1, AT(ManualPosition), 0, offsetof(sINS_MANPOS, Valid),
     FIELDS(kManPos), "Position", false},
    {"UTMWGS", Index::Single, INS_ID_UTMWGS, 1, AT(UtmPosition), 0, offsetof(sINS_UTMPOS, Valid), FIELDS(kUtm),
     "UtmPos", false},
    {"BIAS__", Index::Single, INS_ID_BIAS, 1, AT(Bias), 0, kVecValid, FIELDS(kVector), "Bias", false},
    NAMED_MODE_ROW("AXISOR", INS_ID_AXISOR, AT(AxisOrientation), "Axisor"),
    {"LEVARM", Index::Single, INS_ID_LEVARM, 1, AT(PrimaryLeverArm), 0, kVecValid, FIELDS(kVector), "PriLvArm",
     false},
    {"SECLV", Index::Letter, INS_ID_SECLV, INS_MAX_SECONDARY_ARM, AT(SecondaryLeverArm), sizeof(sINS_VECTOR),
     kVecValid, FIELDS(kVector), "SecLvArm%c", false},
};

// Only the first nb_fields entries of fields are used: RSCM_X asks positions 0 and 1, every other
// row only position 0.
const TextAsk kTextAsks[] = {
    {INS_ID_TXT_RSCM, "RSCM_X", INS_TXT_RSCM, {0, 1}, 2},
    {INS_ID_TXT_RSIN, "RSIN_X", INS_TXT_RSIN, {0, 0}, 1},
    {INS_ID_TXT_RSOUT, "RSOUTX", INS_TXT_RSOUT, {0, 0}, 1},
    {INS_ID_TXT_ANOUT, "ANOUTX", INS_TXT_ANOUT, {1, 0}, 1},
    {INS_ID_TXT_IOIN, "IOIN_X", INS_TXT_IOIN, {1, 0}, 1},
    {INS_ID_TXT_IOOUT, "IOOUTX", INS_TXT_IOOUT, {1, 0}, 1},
    {INS_ID_TXT_ZUP, "ZUP___", INS_TXT_ZUP, {0, 0}, 1},
    {INS_ID_TXT_START, "START_", INS_TXT_START, {0, 0}, 1},
    {INS_ID_TXT_ALTMDE, "ALTMDE", INS_TXT_ALTMDE, {0, 0}, 1},
    {INS_ID_TXT_UTCINT, "UTCINT", INS_TXT_UTCINT, {0, 0}, 1},
    {INS_ID_TXT_GPSKFM, "GPSKFM", INS_TXT_GPSKFM, {0, 0}, 1},
};

}  // namespace

// An id matches a row when first_id <= id < first_id + count, so for a Letter row the id also
// picks the item; nullptr when no row covers it.
const Param* param_for_id(int id)
{
    for (const Param& row : kParams) {
        if (id >= row.first_id && id < row.first_id + row.count)
            return &row;
    }
    return nullptr;
}

// A Letter row needs exactly one character after its keyword, taken as an index from 'A': "RSCM_C"
// gives index 2. A letter past the row's count returns nullptr at once without trying later rows.
// Other rows must match the whole keyword and report index 0; letter_index must be valid whenever
// a row matches.
const Param* param_for_keyword(std::string_view keyword, int* letter_index)
{
    for (const Param& row : kParams) {
        const std::string_view key(row.keyword);
        if (row.index == Index::Letter) {
            if (keyword.size() != key.size() + 1 || keyword.substr(0, key.size()) != key)
                continue;
            const int index = keyword.back() - 'A';
            if (index < 0 || index >= row.count)
                return nullptr;
            *letter_index = index;
            return &row;
        }
        if (keyword == key) {
            *letter_index = 0;
            return &row;
        }
    }
    return nullptr;
}

// Rows run from 0 to param_count() - 1; param does no bounds check.
std::size_t param_count()
{
    return std::size(kParams);
}

const Param& param(std::size_t i)
{
    return kParams[i];
}

// Linear scans; the first row with the id or keyword wins, nullptr otherwise.
const TextAsk* text_ask_for_id(int id)
{
    for (const TextAsk& row : kTextAsks) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

const TextAsk* text_ask_for_keyword(std::string_view keyword)
{
    for (const TextAsk& row : kTextAsks) {
        if (keyword == row.keyword)
            return &row;
    }
    return nullptr;
}

// Letter rows append their letter: RSCM_ with index 1 gives "RSCM_B". Beacon and Single rows keep
// the keyword alone.
std::string item_keyword(const Param& row, int index)
{
    std::string out(row.keyword);
    if (row.index == Index::Letter)
        out.push_back(static_cast<char>('A' + index));
    return out;
}

// Letter sections take the letter ("SerialCM%c", 0 gives "SerialCMA") and beacon sections the
// number ("Usbl%d", 0 gives "Usbl0"). Single sections go through "%s" so the name is never read as
// a format; snprintf cuts any name longer than the buffer.
std::string item_section(const Param& row, int index)
{
    char buffer[48];
    if (row.index == Index::Letter)
        std::snprintf(buffer, sizeof buffer, row.section, 'A' + index);
    else if (row.index == Index::Beacon)
        std::snprintf(buffer, sizeof buffer, row.section, index);
    else
        std::snprintf(buffer, sizeof buffer, "%s", row.section);
    return buffer;
}

// Keyed rows prefix their keyword so rows sharing a section keep distinct keys: "GPSLV_" with "X"
// gives "GPSLV_X", "GPSKFM" with "" gives "GPSKFM".
std::string field_key(const Param& row, const Field& field)
{
    return row.keyed ? std::string(row.keyword) + field.key : std::string(field.key);
}

}  // namespace helm::sensorlink::ins
