/*
 * Decodes $PVRNK sentences into the single sINSDATA record held in m_data and tells the main
 * window which kind of data changed. A table maps each accepted keyword to three field offsets in
 * the record, a value format and per-value magnitude limits. The decoder finds the matching row,
 * checks and parses all three fields, and only then copies them into place. A bare sleep sentence
 * only sets the wake-up flag. The constructor zeroes the record, and P_InitAllInsData can be
 * called again to reset it.
 */
#include "helm/sensorlink/C_Q_InsData.h"

#include <cmath>
#include <cstring>

#include "helm/portlink/protocol_dispatch.h"
#include "helm/portlink/sentence_fields.h"
#include "helm/sensorlink/window_post.h"
#include "helm/station/atoms.h"

using namespace helm::sensorlink;
using namespace helm::portlink;

namespace {

// How the three fields of a sentence are parsed and stored: reals written as float or double, or
// 32-bit words parsed from hexadecimal.
enum class Value : uint8_t { F32, F64, Hex };

// One row per accepted keyword; kind is what the main window receives as the message's last
// argument.
struct DataKind {
    const char* keyword;
    int kind;
    Value value;
    std::size_t offsets[3];  // of the three values in sINSDATA
    double limits[3];        // |value| allowed; 0 for no limit
};

#define AT(member) offsetof(sINSDATA, member)
// Limits are tested on absolute values, so a heading of 400 or a latitude of -91 rejects the whole
// sentence.
constexpr DataKind kKinds[] = {
    {"ATITUD", INS_DATA_ATTITUDE, Value::F32, {AT(Heading), AT(Roll), AT(Pitch)}, {360, 180, 90}},
    {"HEAVE_", INS_DATA_HEAVE, Value::F32, {AT(Surge), AT(Sway), AT(Heave)}, {0, 0, 0}},
    {"POSITI", INS_DATA_POSITION, Value::F64, {AT(Latitude), AT(Longitude), AT(Altitude)}, {90, 180, 0}},
    {"SPEED_", INS_DATA_SPEED, Value::F32, {AT(SpeedNorth), AT(SpeedEast), AT(SpeedUp)}, {0, 0, 0}},
    {"STATUS", INS_DATA_STATUS, Value::Hex, {AT(SystemStatus), AT(AlgoStatus), AT(HighLevelStatus)}, {0, 0, 0}},
};
#undef AT

}  // namespace

C_Q_InsData::C_Q_InsData()
{
    P_InitAllInsData();
}

void C_Q_InsData::P_InitAllInsData()
{
    std::memset(&m_data, 0, sizeof m_data);
}

UINT C_Q_InsData::F_GetInsDataMsg()
{
    return RegisterWindowMessage("VARNEK_INSDATA");
}

int C_Q_InsData::F_DecodeInsData(const char* sentence, uint32_t time_stamp_ms)
{
    if (sentence == nullptr)
        return -1;
    // A text with no terminator within 4096 characters is cut there, so the length scan never
    // reads past 4096 bytes.
    return F_DecodeInsData(std::string_view(sentence, strnlen(sentence, 4096)), time_stamp_ms);
}

int C_Q_InsData::F_DecodeInsData(std::string_view sentence, uint32_t time_stamp_ms)
{
    SentenceFields f;
    // The sentence must split cleanly, come from the $PVRNK address and carry at least a keyword
    // field.
    if (f.split(sentence, Checksum::tested_before) != PARSE_OK || f.address() != "$PVRNK" || f.size() < 1)
        return -1;
    // A bare SLEEP_ only marks the sensor as asleep and returns 1 rather than 0, so callers can
    // tell it from a data update; values and time stamp stay as they were.
    if (f[0] == "SLEEP_" && f.size() == 1) {
        m_data.WakeUpState = 1;
        return 1;
    }
    for (const DataKind& kind : kKinds) {
        if (f[0] != kind.keyword)
            continue;
        if (f.size() != 4)
            return -1;
        // Read all three first: a malformed sentence changes nothing.
        double values[3] = {};
        uint32_t words[3] = {};
        for (int i = 0; i < 3; ++i) {
            // Reals beyond 3.0e38 are refused as well, which keeps every value within float range
            // before the cast below.
            if (kind.value == Value::Hex) {
                if (!parse_hex32(f[1 + i], &words[i]))
                    return -1;
            } else if (!parse_real(f[1 + i], &values[i]) ||
                       (kind.limits[i] > 0 && std::fabs(values[i]) > kind.limits[i]) ||
                       std::fabs(values[i]) > 3.0e38) {
                return -1;
            }
        }
        unsigned char* base = reinterpret_cast<unsigned char*>(&m_data);
        for (int i = 0; i < 3; ++i) {
            unsigned char* at = base + kind.offsets[i];
            if (kind.value == Value::Hex) {
                std::memcpy(at, &words[i], sizeof words[i]);
            } else if (kind.value == Value::F64 && i < 2) {
                std::memcpy(at, &values[i], sizeof values[i]);
            } else {
                const float v = static_cast<float>(values[i]);
                std::memcpy(at, &v, sizeof v);
            }
        }
        // The record is stamped and marked awake only after a full update, and the main window
        // gets the row's kind as lParam.
        m_data.TimeStamp = time_stamp_ms;
        m_data.WakeUpState = 0;
        post_to_main_window(F_GetInsDataMsg(), 0, kind.kind);
        return 0;
    }
    // An unknown keyword is refused.
    return -1;
}
