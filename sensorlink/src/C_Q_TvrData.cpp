/*
 * Decodes the sensor's data sentences into the single record m_data and tells the main window what
 * changed by posting F_GetTvrDataMsg with a kind code. Each address has a fixed field count, and
 * values are parsed into locals first, so a rejected sentence leaves m_data untouched. Every
 * accepted data sentence also stamps the time and marks the sensor awake.
 */
#include "helm/sensorlink/C_Q_TvrData.h"

#include <cstring>

#include "helm/portlink/protocol_dispatch.h"
#include "helm/portlink/sentence_fields.h"
#include "helm/sensorlink/window_post.h"
#include "helm/station/atoms.h"

using namespace helm::sensorlink;
using namespace helm::portlink;

namespace {

// Parses all count fields before storing any of them, so one bad field leaves every output
// untouched. count must be at most 4, the size of values.
bool scan_floats(const SentenceFields& fields, std::size_t first, float* const* out, std::size_t count)
{
    float values[4] = {};
    for (std::size_t i = 0; i < count; ++i) {
        if (!parse_real(fields[first + i], &values[i]))
            return false;
    }
    for (std::size_t i = 0; i < count; ++i)
        *out[i] = values[i];
    return true;
}

// Describes one $KVSTS status sentence: its name in the first field, how many hex words follow,
// and the record members those words go to. second is null for a one-word sentence.
struct StatusSentence {
    const char* name;
    int kind;
    std::size_t words;
    uint32_t sTVRDATA::*first;
    uint32_t sTVRDATA::*second;
};

constexpr StatusSentence kStatusSentences[] = {
    {"STASYS", TVR_DATA_STATUS_SYS, 2, &sTVRDATA::SystemStatus1, &sTVRDATA::SystemStatus2},
    {"STAALG", TVR_DATA_STATUS_ALG, 2, &sTVRDATA::AlgoStatus1, &sTVRDATA::AlgoStatus2},
    {"STASOR", TVR_DATA_STATUS_SOR, 2, &sTVRDATA::SensorStatus1, &sTVRDATA::SensorStatus2},
    {"STA_HL", TVR_DATA_STATUS_HL, 1, &sTVRDATA::HighLevelStatus, nullptr},
};

}  // namespace

C_Q_TvrData::C_Q_TvrData()
{
    P_InitAllTvrData();
}

// Zeroes every value, including WakeUpState, so the sensor counts as awake until a SLEEP sentence
// arrives.
void C_Q_TvrData::P_InitAllTvrData()
{
    std::memset(&m_data, 0, sizeof m_data);
}

UINT C_Q_TvrData::F_GetTvrDataMsg()
{
    return RegisterWindowMessage("VARNEK_TVRDATA");
}

void C_Q_TvrData::post(int kind)
{
    post_to_main_window(F_GetTvrDataMsg(), 0, kind);
}

int C_Q_TvrData::F_DecodeTvrData(const char* sentence, uint32_t time_stamp_ms)
{
    if (sentence == nullptr)
        return -1;
    // Bounded at 4096 characters, like the configuration decoder.
    return F_DecodeTvrData(std::string_view(sentence, strnlen(sentence, 4096)), time_stamp_ms);
}

// Returns 1 for a wake state change, 0 when data was stored and posted, and -1 for anything
// rejected.
int C_Q_TvrData::F_DecodeTvrData(std::string_view sentence, uint32_t time_stamp_ms)
{
    SentenceFields f;
    if (f.split(sentence, Checksum::tested_before) != PARSE_OK)
        return -1;
    const std::string_view address = f.address();
    const std::size_t n = f.size();
    sTVRDATA& d = m_data;

    // Wake state sentences neither stamp the time nor post a message.
    if (address == "$KVST_") {
        if (n == 1 && f[0] == "SLEEP")
            d.WakeUpState = 1;
        else if (n == 1 && f[0] == "AWAKE")
            d.WakeUpState = 0;
        else
            return -1;
        return 1;
    }

    int kind = 0;
    if (address == "$HEHDT") {
        float heading = 0;
        if (n != 2 || f[1] != "T" || !parse_real(f[0], &heading))
            return -1;
        // The heading before this one is kept, so receivers can compare the two.
        d.PreviousHeading = d.Heading;
        d.Heading = heading;
        kind = TVR_DATA_HEADING;
    } else if (address == "$KVTRO") {
        float* out[] = {&d.Roll, &d.Pitch};
        if (n != 2 || !scan_floats(f, 0, out, 2))
            return -1;
        kind = TVR_DATA_ATTITUDE;
    } else if (address == "$KVLIN") {
        float* out[] = {&d.Heave, &d.Surge, &d.Sway};
        if (n != 3 || !scan_floats(f, 0, out, 3))
            return -1;
        kind = TVR_DATA_HEAVE;
    } else if (address == "$KVSPD") {
        float* out[] = {&d.SpeedSurge, &d.SpeedSway, &d.SpeedHeave};
        if (n != 3 || !scan_floats(f, 0, out, 3))
            return -1;
        kind = TVR_DATA_SPEEDS;
    } else if (address == "$KVCMP") {
        double latitude = 0;
        float speed = 0;
        // Latitude must lie within -90 to 90, so a value such as 91.5 rejects the whole sentence.
        if (n != 2 || !parse_real(f[0], &latitude) || latitude < -90 || latitude > 90 || !parse_real(f[1], &speed))
            return -1;
        d.Latitude = latitude;
        d.SpeedKnots = speed;
        kind = TVR_DATA_LAT_SPEED;
    } else if (address == "$KVINF") {
        uint32_t user = 0;
        int32_t hours = 0, minutes = 0;
        float seconds = 0;
        // Hours must be 0 to 23 and minutes 0 to 59. Seconds run from 0 up to, but not including,
        // 61. The first field is a hex user word.
        if (n != 4 || !parse_hex32(f[0], &user) || !parse_int(f[1], &hours) || hours < 0 || hours > 23 ||
            !parse_int(f[2], &minutes) || minutes < 0 || minutes > 59 || !parse_real(f[3], &seconds) ||
            seconds < 0 || seconds >= 61)
            return -1;
        d.UserStatus = user;
        d.UtcHours = static_cast<uint16_t>(hours);
        d.UtcMinutes = static_cast<uint16_t>(minutes);
        d.UtcSeconds = seconds;
        d.TimeStamp = time_stamp_ms;
        d.WakeUpState = 0;
        // This one sentence feeds two kinds, so two messages are posted here and the common tail
        // below is skipped.
        post(TVR_DATA_USER_WORD);
        post(TVR_DATA_UTC_TIME);
        return 0;
    } else if (address == "$KVSTS") {
        const StatusSentence* match = nullptr;
        for (const StatusSentence& s : kStatusSentences) {
            // The names are distinct, so at most one entry can match.
            if (n >= 1 && f[0] == s.name)
                match = &s;
        }
        uint32_t words[2] = {};
        if (match == nullptr || n != 1 + match->words)
            return -1;
        for (std::size_t i = 0; i < match->words; ++i) {
            if (!parse_hex32(f[1 + i], &words[i]))
                return -1;
        }
        d.*(match->first) = words[0];
        if (match->second != nullptr)
            d.*(match->second) = words[1];
        kind = match->kind;
    } else {
        return -1;
    }
    // Any accepted data sentence means the sensor is awake.
    d.TimeStamp = time_stamp_ms;
    d.WakeUpState = 0;
    post(kind);
    return 0;
}
