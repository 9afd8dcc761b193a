/*
 * Plays an inertial system that speaks $PVRNK sentences. A table of settings keyed by keyword,
 * fixed system texts and numbered text lists are filled once at construction; after that each
 * received sentence asks or changes them, and motion sentences are generated from the clock.
 * handle routes TEXT__ sentences to handle_text and CONFIG sentences to handle_config. Both reply
 * through answer, which can swallow a set number of replies before anything reaches send. advance,
 * driven by the caller's millisecond clock, runs send_data rounds at the data period while data is
 * on, and the five-letter code picks the port counts that limit which IORS_ ports accept settings.
 */
#include "helm/talvor_sim/ins_simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace talvor_sim {
namespace {

// End marker sent in place of a text when the asked index lies outside the list; the list's count
// still goes with it, so the asker learns the list length.
constexpr const char* kEnd = "________________";

using helm::portlink::parse_int;
using helm::portlink::parse_real;

// Field shapes: d integer, 2/3/4/8 a number with that many decimals, c one
// letter, s a text without commas.
bool fits(char shape, std::string_view v)
{
    int32_t integer = 0;
    double number = 0;
    // Any text fits an s field, even an empty one; a c field needs exactly one character of any
    // kind.
    if (shape == 's')
        return true;
    if (shape == 'c')
        return v.size() == 1;
    if (shape == 'd')
        return parse_int(v, &integer);
    // Every shape other than s, c and d, the decimal digits included, only has to parse as a real
    // number.
    return parse_real(v, &number);
}

// Rewrites a parsed number with as many decimals as its digit shape names, so a stored field has
// one spelling: shape 3 turns "1.5" into "1.500". Letter shapes and numbers that fail to parse are
// kept as given.
std::string normalised(char shape, std::string_view v)
{
    double number = 0;
    if (shape < '2' || shape > '8' || !parse_real(v, &number))
        return std::string(v);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", shape - '0', number);
    return buffer;
}

// Serial, pulse and analog port counts for each inertial code; NBRIO_ reports them, and the serial
// count bounds the IORS_ ports.
struct Counts {
    const char* code;
    int serial, pulse, analog;
};
constexpr Counts kCounts[] = {{"SELVO", 3, 2, 0}, {"QUIL3", 3, 2, 4}, {"PELNO", 7, 2, 4}, {"GRAVO", 7, 2, 4},
                              {"QUIL7", 7, 2, 4}, {"TARNO", 3, 2, 0}, {"SUBQU", 6, 2, 0}};

}  // namespace

// A zero period becomes 1 ms, so that advance always moves its schedule forward.
InertialSimulator::InertialSimulator(std::string code, uint32_t data_period_ms)
    : m_code(std::move(code)), m_period_ms(data_period_ms == 0 ? 1 : data_period_ms)
{
    // Codes are matched whole, and the loop does not stop at a match; a code not in the table
    // changes no count.
    for (const Counts& c : kCounts) {
        if (m_code == c.code) {
            m_serial = c.serial;
            m_pulse = c.pulse;
            m_analog = c.analog;
        }
    }
    build();
}

void InertialSimulator::build()
{
    // Registers one keyword with its shape and default fields; a repeated keyword replaces the
    // earlier item.
    auto add = [this](const std::string& keyword, const std::string& shape, std::vector<std::string> fields) {
        m_items[keyword] = Item{shape, std::move(fields)};
    };
    // Covers seven ports, A to G. Each keyword joins a five-letter prefix and the port letter, so
    // RSOUT with G gives RSOUTG. p % 6 and p % 3 cycle the defaults, which means port G starts
    // with field 0 of both RSCM_G and RSIN_G at 0.
    for (int p = 0; p < 7; ++p) {
        const std::string L(1, static_cast<char>('A' + p));
        add("RSCM_" + L, "dd", {std::to_string(p % 6), "0"});
        add("RSIN_" + L, "ddd", {std::to_string(p % 3), "1000", std::to_string(p)});
        add("RSOUT" + L, "ddddd", {"1", std::to_string(100 * (p + 1)), "0", "0", std::to_string(p)});
        // Ports A and B only send, C only receives, the others do both.
        add("IORS_" + L, "d", {p < 2 ? "1" : (p == 2 ? "2" : "3")});
    }
    for (int a = 0; a < 4; ++a)
        add(std::string("ANOUT") + static_cast<char>('A' + a), "3d3", {"10.000", std::to_string(a), "0.500"});
    for (int k = 0; k < 2; ++k) {
        const std::string L(1, static_cast<char>('A' + k));
        add("IOOUT" + L, "3d", {"0.250", "1"});
        add("IOIN_" + L, "3d", {"1.500", "2"});
    }
    int n = 0;
    // Defaults cycle 0, 1, 2: GPSKFM gets 0, LMNKFM 1, GP2KFM 2, DEPKFM 0, and so on to LOGWTM 0.
    for (const char* kw : {"GPSKFM", "LMNKFM", "GP2KFM", "DEPKFM", "LBLKFM", "LOGKFM", "LOGWTM"})
        add(kw, "d", {std::to_string(n++ % 3)});
    n = 0;
    for (const char* kw : {"UTCINT", "GPSINT", "LMNINT", "GP2INT", "DEPINT", "LOGINT", "LBLINT", "LOGSND"})
        add(kw, "d", {std::to_string(n++)});
    add("START_", "d", {"1"});
    add("ZUP___", "d", {"0"});
    add("ALTMDE", "d", {"2"});
    // Beacon items carry their beacon number, 0 to 2, in the keyword, as in USBLV_1; handle_config
    // rebuilds that keyword from the sentence's last field.
    for (int b = 0; b < 3; ++b) {
        const std::string B = std::to_string(b);
        add("USBKFM" + B, "d", {std::to_string(b + 1)});
        add("USBLV_" + B, "333", {"1.000", std::to_string(b) + ".500", "-2.000"});
        add("USBINT" + B, "ds", {std::to_string(b), "BCN" + B});
    }
    add("USBVIE", "d", {"1"});
    n = 0;
    for (const char* kw : {"GPSLV_", "LMNLV_", "GP2LV_", "DEPLV_", "LBLLV_", "LOGLV_"}) {
        add(kw, "333", {std::to_string(n) + ".125", "-1.000", "0.000"});
        ++n;
    }
    add("LOGCAL", "3334", {"1.000", "0.000", "0.500", "1.0025"});
    add("LOGTAM", "22", {"0.75", "180.00"});
    add("MANPOS", "883", {"47.12345678", "-3.98765432", "12.500"});
    add("UTMWGS", "cd333", {"N", "30", "500000.125", "5220000.250", "12.500"});
    add("BIAS__", "333", {"0.010", "-0.020", "0.030"});
    add("AXISOR", "d", {"4"});
    add("LEVARM", "333", {"1.000", "2.000", "-3.000"});
    for (const char* kw : {"SECLVA", "SECLVB", "SECLVC"})
        add(kw, "333", {"0.500", "0.500", "0.500"});
    add("DDRECK", "d", {"0"});

    // Fixed system texts, which handle_text answers with a count of one; the serial number embeds
    // the inertial code.
    m_info["SERNUM"] = "INS-" + m_code + "-0042";
    m_info["VERFRM"] = "FRM_4.2.1";
    m_info["VERLDR"] = "LDR_1.0";
    // Lists are keyed by keyword, a slash and the field number, and each text's code is its
    // position in the list.
    auto list = [this](const std::string& key, int field, std::vector<std::string> texts) {
        auto& target = m_lists[key + "/" + std::to_string(field)];
        for (std::size_t i = 0; i < texts.size(); ++i)
            target.push_back({static_cast<int>(i), texts[i]});
    };
    // Port lists are kept only once, under the letter X, so an ask must name RSCM_X. A key such as
    // RSCM_A finds no list and is refused.
    list("RSCM_X", 0, {"4800", "9600", "19200", "38400", "57600", "115200"});
    list("RSCM_X", 1, {"None", "Odd", "Even"});
    list("RSIN_X", 0, {"None", "GGA", "DVL", "Depth"});
    list("RSOUTX", 0, {"None", "NMEA", "Binary"});
    list("ANOUTX", 1, {"Roll", "Pitch", "Heave", "Heading"});
    list("IOIN_X", 1, {"Off", "Rising", "Falling"});
    list("IOOUTX", 1, {"Off", "Pulse"});
    list("ZUP___", 0, {"Off", "Auto"});
    list("START_", 0, {"Manual", "GPS", "Stored"});
    list("ALTMDE", 0, {"None", "Depth", "GPS"});
    list("UTCINT", 0, {"None", "Port_A", "Port_B", "Port_C"});
    list("GPSKFM", 0, {"Auto", "Always", "Never"});
    // Status bits: group in bits 12 and up, display mode in the low bits.
    // Two "Spare" bits apart test that equal texts are both kept.
    auto status = [this](const std::string& key, int count, uint32_t group) {
        auto& target = m_lists[key + "/0"];
        for (int i = 0; i < count; ++i) {
            const std::string text = (i == 2 || i == 5) ? "Spare" : key + "_bit_" + std::to_string(i);
            // Group numbers count down from the first bit. For STATUS (20 bits, group 0x10), bit 0
            // gets (0x10 + 20) << 12 | 2 = 0x24002 and bit 19 gets 0x11 << 12 | 7 = 0x11007; the
            // low part cycles from 2 to 8.
            const uint32_t code = ((group + static_cast<uint32_t>(count - i)) << 12) | (2 + i % 7);
            target.push_back({static_cast<int>(code), text});
        }
    };
    status("STATUS", 20, 0x10);
    status("ALGSTS", 9, 0x20);
    status("HT_STS", 4, 0x30);
}

// Returns a copy of the stored fields, or an empty vector for an unknown keyword.
std::vector<std::string> InertialSimulator::item(const std::string& keyword) const
{
    const auto found = m_items.find(keyword);
    return found == m_items.end() ? std::vector<std::string>() : found->second.fields;
}

void InertialSimulator::handle(const Sentence& f, uint32_t)
{
    // The command and its keyword must both be present, and any other sentence address is refused.
    if (f.size() < 2 || f.address() != "$PVRNK") {
        refuse();
        return;
    }
    if (f[0] == "TEXT__")
        handle_text(f);
    else if (f[0] == "CONFIG")
        handle_config(f);
    else
        refuse();
}

void InertialSimulator::handle_text(const Sentence& f)
{
    const std::string key(f[1]);
    const std::string head = "$PVRNK,TEXT__," + key + ",";
    // The equipment ask is answered with the inertial code, whatever else the sentence holds.
    if (key == "EQP___")
        return answer(head + "1,0," + m_code);
    // System texts are answered with code 0 and count 1, whatever the number of fields.
    if (m_info.count(key))
        return answer(head + "0,1," + m_info[key]);
    int32_t index = 0;
    // A list ask needs exactly five fields, the fourth being a valid integer index.
    if (f.size() != 5 || !parse_int(f[3], &index)) {
        refuse();
        return;
    }
    // The field number is matched as text, so "01" does not find field 1.
    const auto found = m_lists.find(key + "/" + std::string(f[2]));
    if (found == m_lists.end()) {
        refuse();
        return;
    }
    const auto& texts = found->second;
    // Negative indexes count as out of range too. Index 6 on the six baud rates answers
    // "$PVRNK,TEXT__,RSCM_X,0,6," followed by the end marker.
    if (index < 0 || index >= static_cast<int>(texts.size()))
        return answer(head + "0," + std::to_string(texts.size()) + "," + kEnd);
    std::string text = texts[static_cast<std::size_t>(index)].second;
    // Spaces become underscores only in the copy that is sent; the stored text is unchanged.
    for (char& c : text) {
        if (c == ' ')
            c = '_';
    }
    // Asking RSCM_X field 1 at index 2 answers "$PVRNK,TEXT__,RSCM_X,2,3,Even". A STATUS bit sends
    // its code in decimal, for example 147458 for 0x24002.
    answer(head + std::to_string(texts[static_cast<std::size_t>(index)].first) + "," +
           std::to_string(texts.size()) + "," + text);
}

void InertialSimulator::handle_config(const Sentence& f)
{
    const std::string key(f[1]);
    const std::string head = "$PVRNK,CONFIG," + key;
    if (key == "WAKEUP") {
        m_asleep = false;
        return answer(head + ",OK");
    }
    if (key == "SAVE__") {
        ++m_saves;
        return answer(head + ",OK");
    }
    // A reset is only counted, and no answer goes back.
    if (key == "RESET_") {
        ++m_resets;
        return;
    }
    // These commands are accepted without any effect or answer.
    if (key == "RAZNAV" || key == "GONAV_" || key == "CVSTAT")
        return;
    if (key == "USBNBB")
        return answer(head + "," + std::to_string(m_beacons));
    // Reports the port counts taken from kCounts, in the order serial, pulse, analog.
    if (key == "NBRIO_")
        return answer(head + "," + std::to_string(m_serial) + "," + std::to_string(m_pulse) + "," +
                      std::to_string(m_analog));
    // Beacon settings carry the beacon as their last field.
    const bool beacon = key == "USBKFM" || key == "USBLV_" || key == "USBINT";
    std::string name = key;
    std::vector<std::string_view> values;
    for (std::size_t i = 2; i < f.size(); ++i)
        values.push_back(f[i]);
    // The last field names the beacon: "USBLV_,1.0,2.0,3.0,1" sets USBLV_1 from three values. An
    // unknown beacon number finds no item and is refused.
    if (beacon) {
        if (values.empty()) {
            refuse();
            return;
        }
        name += std::string(values.back());
        values.pop_back();
    }
    const auto found = m_items.find(name);
    // IORS_ ports beyond the code's serial count are refused: SELVO has 3 serial ports, so IORS_D
    // (index 3) is refused.
    if (found == m_items.end() || (key.rfind("IORS_", 0) == 0 && key[5] - 'A' >= m_serial)) {
        refuse();
        return;
    }
    Item& item = found->second;
    // An ask is any sentence whose values are all empty, and that includes one with no values at
    // all, because all_of is true over an empty range.
    const bool is_ask = std::all_of(values.begin(), values.end(), [](std::string_view v) { return v.empty(); });
    // DDRECK skips the shape check entirely; only its first value is kept, exactly as given.
    if (!is_ask && key != "DDRECK") {
        // A set must give one value per shape letter, and every value must fit before any is
        // stored, so a refused set leaves the item unchanged.
        if (values.size() != item.shape.size()) {
            refuse();
            return;
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!fits(item.shape[i], values[i])) {
                refuse();
                return;
            }
        }
        for (std::size_t i = 0; i < values.size(); ++i)
            item.fields[i] = normalised(item.shape[i], values[i]);
        ++m_sets;
    } else if (key == "DDRECK" && !is_ask) {
        item.fields[0] = std::string(values.empty() ? std::string_view("0") : values[0]);
        ++m_sets;
    }
    // Asks and sets are both answered with the item's current fields.
    std::string out = head;
    for (const std::string& v : item.fields)
        out += "," + v;
    // Beacon keywords are six letters long, so substr(6) gives back the beacon number as the last
    // field.
    if (beacon)
        out += "," + name.substr(6);
    answer(out);
}

void InertialSimulator::answer(const std::string& body)
{
    // Only answers are counted down here; data sentences call send directly and are never dropped.
    if (m_drop > 0) {
        --m_drop;
        return;
    }
    send(body);
}

void InertialSimulator::advance(uint32_t now_ms)
{
    if (!m_data_on)
        return;
    // The first call with data on starts the schedule at that moment, so the first round goes out
    // at once.
    if (!m_data_started) {
        m_data_started = true;
        m_next_data_ms = now_ms;
    }
    int rounds = 0;
    // The signed difference keeps the comparison right across clock wrap. Each call runs at most
    // 100 rounds, so a long stall is caught up over several calls. With a 100 ms period and now
    // 250 ms past due, rounds go at due, due+100 and due+200, and the next falls due 50 ms later.
    while (static_cast<int32_t>(now_ms - m_next_data_ms) >= 0 && rounds++ < 100) {
        send_data(m_next_data_ms);
        m_next_data_ms += m_period_ms;
    }
}

void InertialSimulator::send_data(uint32_t at_ms)
{
    // Asleep rounds send only SLEEP_ and are not counted in m_rounds.
    if (m_asleep) {
        send("$PVRNK,SLEEP_");
        return;
    }
    // Values follow the round's scheduled time, not the time of the call. At 10 s the first ATITUD
    // field is 90 + 20 = 110.000, and it wraps at 360.
    const double t = at_ms / 1000.0;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "$PVRNK,ATITUD,%.3f,%.3f,%.3f", std::fmod(90.0 + 2.0 * t, 360.0),
                  5.0 * std::sin(t / 4.0), 2.0 * std::sin(t / 6.0));
    send(buffer);
    std::snprintf(buffer, sizeof buffer, "$PVRNK,HEAVE_,%.3f,%.3f,%.3f", 0.2 * std::sin(t / 5.0),
                  0.1 * std::cos(t / 5.0), 0.8 * std::sin(t / 3.0));
    send(buffer);
    // Position, speed and status go out on the first counted round and on every tenth one after
    // it, which is once a second with a 100 ms period.
    if (m_rounds % 10 == 0) {
        std::snprintf(buffer, sizeof buffer, "$PVRNK,POSITI,%.8f,%.8f,%.3f", 47.1 + t * 1e-6, -3.9 + t * 1e-6, 0.0);
        send(buffer);
        std::snprintf(buffer, sizeof buffer, "$PVRNK,SPEED_,%.3f,%.3f,%.3f", 5.0, 0.5, 0.0);
        send(buffer);
        send("$PVRNK,STATUS,00000001,00000010,00000000");
    }
    ++m_rounds;
}

}  // namespace talvor_sim
