/*
 * Plays a Talvor of either model over $KV sentences. Configuration items, each tied to the
 * sentence head it must arrive under, are built once along with text lists and system texts;
 * received sentences then ask or set them, and navigation and status sentences follow the clock.
 * handle routes by address to handle_text_ask, to handle_item, or to the wake, reset and save
 * commands. Every reply passes through answer, which may drop it or hold it for a delay, and then
 * through transmit, which can add garbage, an overlong line or a bad checksum before writing.
 * advance releases held replies, runs the data rounds and records the time that later replies are
 * stamped with.
 */
#include "helm/talvor_sim/simulator.h"

#include <cmath>
#include <cstdio>

namespace talvor_sim {
namespace {

constexpr double kPi = 3.14159265358979323846;
// End marker answered in place of a text when the cursor lies outside the list or when no list
// exists.
constexpr const char* kEnd = "________________";

using helm::portlink::parse_address;
using helm::portlink::parse_int;
using helm::portlink::parse_real;

// Field shapes: d integer, 2/3/6 a number written with that many
// decimals, a an IPv4 address, s a text without commas, r the rest of the
// sentence (commas allowed).
bool field_fits(char shape, std::string_view v)
{
    int32_t integer = 0;
    double number = 0;
    uint8_t address[4];
    switch (shape) {
    case 'd': return parse_int(v, &integer);
    case '2':
    case '3':
    case '6': return parse_real(v, &number);
    case 'a': return parse_address(v, address);
    // The s and r shapes, and any unknown letter, accept every value.
    default: return true;
    }
}

std::string normalised(char shape, std::string_view v)
{
    double number = 0;
    // Only shapes 2, 3 and 6 are rewritten: shape 6 turns "1" into "1.000000", and every other
    // value keeps its spelling.
    if ((shape != '2' && shape != '3' && shape != '6') || !parse_real(v, &number))
        return std::string(v);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", shape - '0', number);
    return buffer;
}

// Fields `first` on of a sentence.
std::vector<std::string_view> fields_from(const Sentence& sentence, std::size_t first)
{
    // The views point into the sentence and must not outlive it.
    std::vector<std::string_view> out;
    for (std::size_t i = first; i < sentence.size(); ++i)
        out.push_back(sentence[i]);
    return out;
}

std::string hex8(uint32_t value)
{
    char buffer[16];
    // Writes eight uppercase hex digits, zero padded, so 0x11 gives 00000011.
    std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(value));
    return buffer;
}

}  // namespace

double heading_at(uint32_t ms)
{
    // The heading turns at 0.5 degrees per second starting from 45: at 10000 ms it is 50, and at
    // 630 s it wraps to 0.
    return std::fmod(45.0 + 0.5 * (ms / 1000.0), 360.0);
}

Simulator::Simulator(Model model, uint32_t data_period_ms)
    : m_model(model), m_period_ms(data_period_ms == 0 ? 1 : data_period_ms)
{
    build_configuration();
    build_texts();
}

void Simulator::build_configuration()
{
    const bool t3 = m_model == Model::Talvor3;
    // The Talvor3 has ports A to C and the Talvor4 ports A to E. Items for other ports do not
    // exist, so asking RSCM_D on a Talvor3 is refused.
    const int ports = t3 ? 3 : 5;
    // Each item records the head it must arrive under, and handle_item refuses the same name under
    // any other head.
    auto add = [this](const std::string& name, const std::string& head, const std::string& shape,
                      std::vector<std::string> fields) {
        m_items[name] = Item{shape, std::move(fields)};
        m_heads[name] = head;
    };
    auto cnf = [&](const std::string& name, const std::string& shape, std::vector<std::string> fields) {
        add(name, "$KVCNF," + name, shape, std::move(fields));
    };
    for (int p = 0; p < ports; ++p) {
        const std::string L(1, static_cast<char>('A' + p));
        const std::string n = std::to_string(p);
        if (t3) {
            cnf("RSCM_" + L, "ddd", {"5", "1", "0"});
            cnf("RSIN_" + L, "ddd", {"1", std::to_string(1000 + p), "0"});
            cnf("RSOUT" + L, "dddds", {"3", "0", "100", "1", ""});
        } else {
            // Only port A starts with the fourth RSCM_ field set to 1.
            cnf("RSCM_" + L, "dddd", {"5", "1", "0", n == "0" ? "1" : "0"});
            cnf("RSIN_" + L, "dd", {"1", std::to_string(1000 + p)});
            cnf("RSOUT" + L, "ddddds", {"3", "0", "100", "1", "0", ""});
        }
        // The r shape takes all the values of a set, commas included, as one field.
        cnf("RSUDP" + L, "r", {""});
        cnf("EDIRI" + L, "d", {n});
        cnf("EDIRO" + L, "d", {std::to_string(p % 2)});
        // The middle field has shape a and must parse as an IPv4 address.
        cnf("ELCFI" + L, "dad", {"0", "192.168.0." + std::to_string(10 + p), std::to_string(8200 + p)});
        cnf("ELCFO" + L, "dad", {"1", "192.168.0." + std::to_string(20 + p), std::to_string(8300 + p)});
    }
    cnf("UTCINT", "dd", {"2", "1"});
    cnf("ETHIP", "daa", {"0", "192.168.0.100", "255.255.255.0"});
    if (t3) {
        cnf("IOIN_A", "3d", {"1.500", "1"});
        cnf("IOIN_B", "3d", {"2.500", "0"});
        cnf("IOOUTA", "3d", {"0.250", "2"});
        cnf("IOOUTB", "3d", {"0.750", "1"});
        for (int a = 0; a < 4; ++a)
            cnf(std::string("ANOUT") + static_cast<char>('A' + a), "3dd", {"10.000", std::to_string(a), "1"});
    } else {
        cnf("PPSIN_", "d6", {"1", "0.000000"});
        cnf("SYNCIN", "d6", {"0", "1.000000"});
        cnf("PULSIA", "d6", {"2", "0.500000"});
        cnf("PULSIB", "d6", {"1", "100.000000"});
        cnf("PULSOA", "d6", {"0", "10.000000"});
        cnf("PULSOB", "d6", {"1", "20.000000"});
    }
    // These items come under their own address, such as "$KVBIA,...". Sent as "$KVCNF,KVBIA,..."
    // they are refused, because the head differs.
    add("KVBIA", "$KVBIA", "333", {"0.100", "-0.200", "0.300"});
    add("KVLEV", "$KVLEV", "333", {"1.000", "2.000", "-3.000"});
    add("KVLVA", "$KVLVA", "333", {"4.000", "0.000", "0.000"});
    add("KVLVB", "$KVLVB", "333", {"0.000", "5.000", "0.000"});
    add("KVLVC", "$KVLVC", "333", {"0.000", "0.000", "6.000"});
    add("KVORI", "$KVORI", "d", {"3"});
    add("KVMAN", "$KVMAN", "22", {"12.50", "47.25"});
}

void Simulator::build_texts()
{
    const bool t3 = m_model == Model::Talvor3;
    auto list = [this](const std::string& name, int field, std::vector<std::string> texts) {
        // Lists are keyed by item name and then by field number, and each text's code is its
        // position in the list.
        auto& target = m_lists[name][field];
        for (std::size_t i = 0; i < texts.size(); ++i)
            target.push_back({static_cast<int>(i), texts[i]});
    };
    // The Talvor3 has no LOADCI or VERSCI, so single-field asks for those names are refused on it.
    m_info["SERNUM"] = t3 ? "T3-00042" : "T4-01234";
    m_info["LOADER"] = "DSP_LDR_2.1";
    m_info["VERSIO"] = "DSP_FW_5.7";
    if (!t3) {
        m_info["LOADCI"] = "MPC_LDR_1.0";
        m_info["VERSCI"] = "MPC_FW_3.3";
    }
    // Lists exist only under port A names, so asking for RSCM_B is not refused but answers count 0
    // with the end marker.
    list("RSCM_A", 0, {"4800", "9600", "19200", "38400", "57600", "115200"});
    list("RSCM_A", 1, {"None", "Odd", "Even"});
    list("RSCM_A", 2, {"1_stop", "2_stops"});
    if (!t3)
        list("RSCM_A", 3, {"RS232", "RS422"});
    list("RSIN_A", 0, {"None", "NMEA_GGA", "NMEA_VTG"});
    if (t3)
        list("RSIN_A", 2, {"Normal", "Aided"});
    list("RSOUTA", 0, {"None", "NMEA", "User_defined", "Binary"});
    list("RSOUTA", 1, {"Primary", "Arm_A", "Arm_B", "Arm_C"});
    list("RSOUTA", 3, {"Off", "Low", "High"});
    list("ELCFIA", 0, {"UDP", "TCP"});
    list("ELCFOA", 0, {"UDP", "TCP"});
    list("EDIRIA", 0, {"GPS", "Log", "Depth", "Other", "None"});
    list("EDIROA", 0, {"Repeater", "Autopilot"});
    list("UTCINT", 0, {"None", "ZDA", "GPS_PPS"});
    if (t3) {
        list("IOIN_A", 1, {"Off", "Rising", "Falling"});
        list("IOOUTA", 1, {"Off", "Pulse", "Level"});
        list("ANOUTA", 1, {"Roll", "Pitch", "Heave", "Heading"});
        list("ANOUTA", 2, {"0-10V", "4-20mA"});
    } else {
        list("PPSIN_", 0, {"Off", "Rising", "Falling"});
        list("SYNCIN", 0, {"Off", "Trigger"});
        list("PULSIA", 0, {"Off", "Trigger"});
        list("PULSIB", 0, {"Off", "Pulses_per_mile"});
        list("PULSOA", 0, {"Off", "Sync"});
        list("PULSOB", 0, {"Off", "Sync"});
    }
    // Status bits: code = tree group in bits 12 and up, event category (1
    // to 9, by bit) in bits 8 to 11, display mode in the low 4 bits. Two "Spare" bits that are
    // not neighbours test that equal texts are both kept. Each bit has a
    // group of its own, but bits 8 and 9, which share one (one item in the
    // status tree).
    auto status = [this](const std::string& name, int count, uint32_t group) {
        auto& target = m_lists[name][0];
        for (int i = 0; i < count; ++i) {
            const std::string text = (i == 3 || i == 7) ? "Spare" : name + "_bit_" + std::to_string(i);
            const uint32_t member = static_cast<uint32_t>(i == 9 ? 8 : i);
            // Worked example: STASYS bit 9 shares member 8 and gives ((0x20000 + 8) << 12) | (1 <<
            // 8) | 4 = 0x20008104.
            const uint32_t code = ((group + member) << 12) | ((1 + i % 9) << 8) | (2 + i % 7);
            target.push_back({static_cast<int>(code), text});
        }
    };
    // Groups are 0x10000 apart, which is more than any bit count, so codes of different names
    // never share a group.
    status("STAALG", 40, 0x10000);
    status("STASYS", 12, 0x20000);
    status("STASOR", 6, 0x30000);
    status("STA_HL", 4, 0x40000);
}

bool Simulator::set_status_bit(const std::string& name, int word, int bit, bool on)
{
    const auto found = m_status.find(name);
    // STA_HL has one word and the other names two. Words are numbered from 1 and bits run from 0
    // to 31; anything else, or an unknown name, returns false.
    const int words = name == "STA_HL" ? 1 : 2;
    if (found == m_status.end() || word < 1 || word > words || bit < 0 || bit > 31)
        return false;
    uint32_t& value = found->second[static_cast<std::size_t>(word - 1)];
    const uint32_t mask = 1u << bit;
    value = on ? value | mask : value & ~mask;
    // Makes the next data round send the status words instead of waiting for the regular cadence.
    m_status_changed = true;
    return true;
}

uint32_t Simulator::status_word(const std::string& name, int word) const
{
    const auto found = m_status.find(name);
    // Unknown names, and words other than 1 and 2, read as 0.
    return found == m_status.end() || word < 1 || word > 2 ? 0 : found->second[static_cast<std::size_t>(word - 1)];
}

std::vector<std::string> Simulator::item(const std::string& name) const
{
    const auto found = m_items.find(name);
    // Returns a copy of the fields, or an empty vector for an unknown name.
    return found == m_items.end() ? std::vector<std::string>() : found->second.fields;
}

void Simulator::handle(const Sentence& f, uint32_t now_ms)
{
    const std::string address(f.address());
    if (address == "$KVTXT") {
        handle_text_ask(f);
    } else if (address == "$KVCNF" && f.size() >= 1) {
        handle_item(std::string(f[0]), fields_from(f, 1), "$KVCNF," + std::string(f[0]));
    } else if (address == "$KVST_" && f.size() >= 1 && f[0] == "WAKE") {
        // WAKE is answered only when it actually wakes the unit; a WAKE while awake gets no reply.
        if (m_asleep) {
            m_asleep = false;
            answer("$KVST_,AWAKE", now_ms);
        }
    } else if (address == "$KVST_" && f.size() >= 1 && f[0] == "RESET") {
        // Resets are counted without a reply.
        ++m_resets;
    } else if (address == "$KVSAV") {
        ++m_saves;
        answer("$KVSAV,OK", now_ms);
    } else if (address.size() > 1) {
        handle_item(address.substr(1), fields_from(f, 0), address);
    }
}

void Simulator::handle_text_ask(const Sentence& f)
{
    // The equipment ask is exactly EQP___ followed by two empty fields, and it answers with the
    // model code.
    if (f.size() == 3 && f[0] == "EQP___" && f[1].empty() && f[2].empty()) {
        // Replies here are stamped with m_last_now_ms. LineDevice::receive calls advance before it
        // handles a line, so that time is current.
        answer(std::string("$KVTXT,EQP___,E,1,0,") + model_code(), m_last_now_ms);
        return;
    }
    if (f.size() == 1 && m_info.count(std::string(f[0]))) {
        // The system information: one text, asked by its name alone.
        answer("$KVTXT," + std::string(f[0]) + ",E,0,1," + m_info[std::string(f[0])], m_last_now_ms);
        return;
    }
    int32_t field = 0, cursor = 0;
    // A list ask is the name, the letter E, a field number and a cursor: "$KVTXT,RSCM_A,E,1,2"
    // answers "$KVTXT,RSCM_A,E,2,3,Even".
    if (f.size() != 4 || f[1] != "E" || !parse_int(f[2], &field) || !parse_int(f[3], &cursor)) {
        refuse();
        return;
    }
    const std::string name(f[0]);
    const auto named = m_lists.find(name);
    const std::vector<Text>* texts = nullptr;
    if (named != m_lists.end()) {
        const auto at = named->second.find(field);
        if (at != named->second.end())
            texts = &at->second;
    }
    // An unknown name or field gives count 0, so the asker sees an empty list rather than a
    // refusal.
    const int count = texts != nullptr ? static_cast<int>(texts->size()) : 0;
    std::string body = "$KVTXT," + name + ",E,";
    if (texts != nullptr && cursor >= 0 && cursor < count)
        body += std::to_string((*texts)[cursor].code) + "," + std::to_string(count) + "," + (*texts)[cursor].text;
    else
        body += "0," + std::to_string(count) + "," + kEnd;
    answer(body, m_last_now_ms);
}

std::string Simulator::answer_of(const std::string& name, const std::string& head) const
{
    std::string body = head;
    // at() relies on the name existing. handle_item passes only names it has found, or the RSUDP
    // item that was built in the same port loop as its RSOUT item.
    for (const std::string& v : m_items.at(name).fields)
        body += "," + v;
    return body;
}

void Simulator::handle_item(const std::string& name, const std::vector<std::string_view>& values,
                            const std::string& head)
{
    const auto found = m_items.find(name);
    // A known name under the wrong head is refused like an unknown one.
    if (found == m_items.end() || m_heads[name] != head) {
        refuse();
        return;
    }
    Item& item = found->second;
    // An ask is exactly two empty values, whatever the item's shape.
    const bool ask = values.size() == 2 && values[0].empty() && values[1].empty();
    if (!ask) {
        const bool rest = item.shape == "r";
        // A set must match the shape's length, and every value must fit before any is stored, so a
        // refused set changes nothing.
        if (!rest && values.size() != item.shape.size()) {
            refuse();
            return;
        }
        for (std::size_t i = 0; !rest && i < values.size(); ++i) {
            if (!field_fits(item.shape[i], values[i])) {
                refuse();
                return;
            }
        }
        if (rest) {
            // Values a, b and c are stored as the single field "a,b,c", and this set is not
            // counted in m_sets.
            std::string joined;
            for (std::size_t i = 0; i < values.size(); ++i)
                joined += (i ? "," : "") + std::string(values[i]);
            item.fields = {joined};
            return;  // the definition is answered with its output protocol
        }
        for (std::size_t i = 0; i < values.size(); ++i)
            item.fields[i] = normalised(item.shape[i], values[i]);
        ++m_sets;
    }
    // RSUDP asks are answered directly and are not counted in m_answered.
    if (name.rfind("RSUDP", 0) == 0) {
        answer(answer_of(name, head), m_last_now_ms);
        return;
    }
    // When an RSOUT port's protocol field is 2 (User_defined in its list), that port's RSUDP
    // definition is sent before the RSOUT answer.
    if (name.rfind("RSOUT", 0) == 0 && item.fields[0] == "2") {
        const std::string udp = "RSUDP" + name.substr(5);
        answer(answer_of(udp, m_heads[udp]), m_last_now_ms);
    }
    // Only asks are counted here, although sets are answered too, with the stored fields.
    if (ask)
        ++m_answered;
    answer(answer_of(name, head), m_last_now_ms);
}

void Simulator::answer(const std::string& body, uint32_t now_ms)
{
    // Dropping comes before delaying, so a dropped answer is never queued.
    if (m_drop > 0) {
        --m_drop;
        return;
    }
    if (m_delay_ms > 0) {
        // The reply is held with its due time, and advance sends it once the clock reaches that
        // time.
        m_delayed.emplace_back(now_ms + m_delay_ms, body);
        return;
    }
    transmit(body);
}

void Simulator::transmit(const std::string& body)
{
    // transmit carries data sentences as well as answers, so garbage, overlong lines and bad
    // checksums affect both.
    if (m_garbage)
        write("\x01\xFEgarbage#,,\r\n");
    if (m_overlong > 0) {
        --m_overlong;
        // The overlong line goes out through send, which gives it a valid checksum, ahead of the
        // real sentence.
        send("$KVTXT," + std::string(700, 'X'));
    }
    std::string sentence = with_checksum(body);
    if (m_corrupt > 0) {
        --m_corrupt;
        // The sentence ends with "*XY\r\n", so this is the checksum's second digit. It becomes 1
        // if it was 0 and 0 otherwise, so it always changes: *4A turns into *40.
        char& digit = sentence[sentence.size() - 3];
        digit = digit == '0' ? '1' : '0';
    }
    write(sentence);
}

void Simulator::advance(uint32_t now_ms)
{
    // Kept as the time stamp for replies made while the next lines are handled.
    m_last_now_ms = now_ms;
    // Held replies go out from the front of the queue as their due times pass; the signed
    // difference survives clock wrap.
    while (!m_delayed.empty() && static_cast<int32_t>(now_ms - m_delayed.front().first) >= 0) {
        transmit(m_delayed.front().second);
        m_delayed.pop_front();
    }
    if (!m_data_on)
        return;
    // With no round run yet and no schedule set, the schedule starts now, so the first round goes
    // out at once.
    if (m_data_rounds == 0 && m_next_data_ms == 0)
        m_next_data_ms = now_ms;
    int rounds = 0;
    // Each call runs at most 100 rounds, and a longer backlog is worked off on later calls.
    while (static_cast<int32_t>(now_ms - m_next_data_ms) >= 0 && rounds++ < 100) {
        send_data(m_next_data_ms);
        m_next_data_ms += m_period_ms;
    }
}

void Simulator::send_data(uint32_t at_ms)
{
    // The round is counted before the sleep check, so asleep rounds still advance the status
    // cadence.
    ++m_data_rounds;
    if (m_asleep) {
        transmit("$KVST_,SLEEP");
        return;
    }
    const double t = at_ms / 1000.0;
    char b[160];
    std::snprintf(b, sizeof b, "$HEHDT,%.3f,T", heading_at(at_ms));
    transmit(b);
    // The two fields swing with periods of 9 s and 6 s.
    std::snprintf(b, sizeof b, "$KVTRO,%.3f,%.3f", 8.0 * std::sin(2 * kPi * t / 9.0), 3.0 * std::sin(2 * kPi * t / 6.0 + 1.0));
    transmit(b);
    // KVLIN moves with an 8 s period. KVSPD holds the time derivatives of its second, third and
    // first fields, in that order.
    const double w = 2 * kPi / 8.0;
    std::snprintf(b, sizeof b, "$KVLIN,%.3f,%.3f,%.3f", 1.5 * std::sin(w * t), 0.2 * std::sin(w * t + 0.5),
                  0.3 * std::cos(w * t));
    transmit(b);
    std::snprintf(b, sizeof b, "$KVSPD,%.3f,%.3f,%.3f", 0.2 * w * std::cos(w * t + 0.5), -0.3 * w * std::sin(w * t),
                  1.5 * w * std::cos(w * t));
    transmit(b);
    std::snprintf(b, sizeof b, "$KVCMP,%.6f,%.2f", 47.5 + t * 1e-5, 12.0);
    transmit(b);
    // The clock starts at noon: t = 3725.5 s gives a day time of 46925.5 s and the fields
    // 13,02,05.500.
    const double day = std::fmod(43200.0 + t, 86400.0);
    const int hours = static_cast<int>(day / 3600);
    const int minutes = static_cast<int>(std::fmod(day, 3600.0) / 60);
    std::snprintf(b, sizeof b, "$KVINF,%s,%02d,%02d,%06.3f", hex8(0x00000011).c_str(), hours, minutes,
                  std::fmod(day, 60.0));
    transmit(b);
    // The status words once a second, and at once after a change.
    if (m_data_rounds % 10 == 1 || m_status_changed) {
        m_status_changed = false;
        // STA_HL sends one word, and every other name sends two.
        for (const auto& [name, words] : m_status)
            transmit("$KVSTS," + name + "," + hex8(words[0]) + (name == "STA_HL" ? "" : "," + hex8(words[1])));
    }
}

}  // namespace talvor_sim
