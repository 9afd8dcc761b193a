/*
 * Plays a sensor in factory mode: LineDevice hands each sentence with a good checksum to handle,
 * which dispatches on its first field. Wake-up and version keys are answered with the system
 * information, SERI stores the serial and number, and IADR, PROG or bare "$" lines, and CHEC take
 * a firmware upload, decoding its words and keeping their running XOR. Any other key asks or sets
 * a parameter of the store the constructor fills with predictable values, with matrices one
 * element at a time. Every answer goes out through send.
 */
#include "helm/talvor_sim/factory_simulator.h"

#include <cmath>
#include <cstdio>

namespace talvor_sim {
namespace {

using helm::portlink::parse_hex32;
using helm::portlink::parse_int;
using helm::portlink::parse_real;

// A number of a sentence, 0 when it is not one.
double number_of(std::string_view text)
{
    // A text that does not parse counts as 0, so a set with a bad number stores 0.
    double value = 0;
    return parse_real(text, &value) ? value : 0;
}

// "QGMB" and "QAMB" begin like the matrices but hold three values, so they are excluded.
bool is_matrix(const std::string& key)
{
    return (key.rfind("QGM", 0) == 0 || key.rfind("QAM", 0) == 0) && key != "QGMB" && key != "QAMB";
}

// There is always a sign and always nine decimals: -0.5 gives "-0.500000000" and 2 gives
// "+2.000000000".
std::string signed_text(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%c%.9f", v < 0 ? '-' : '+', std::fabs(v));
    return buffer;
}

}  // namespace

FactorySimulator::FactorySimulator(int dsp_type) : m_dsp(dsp_type)
{
    const char* families[] = {"QGF", "QGB", "QGS", "CSF", "QAF", "QAB", "QAT", "CAF", "CAB", "CAT"};
    int n = 0;
    // Ten families with five suffixes give fifty keys; n makes each distinct, so "QGB0" (n = 6)
    // holds 6.125, -6.5 and 0.06.
    for (const char* f : families) {
        for (const char* suffix : {"_", "0", "1", "2", "3"}) {
            m_values[std::string(f) + suffix] = {n + 0.125, -(n + 0.5), n * 0.01};
            ++n;
        }
    }
    for (const char* m : {"QGM_", "QGM0", "QGM1", "QGM2", "QAM_", "QAM0", "QAM1", "QAM2"}) {
        std::vector<double> v(9, 0.0);
        // Indices 0, 4 and 8 are the diagonal and hold 1; element (0,1), at index 1, holds 0.002.
        for (int i = 0; i < 9; ++i)
            v[static_cast<std::size_t>(i)] = (i % 4 == 0 ? 1.0 : 0.001 * (i + 1));
        m_values[m] = v;
    }
    m_values["QGMB"] = {0.1, 0.2, 0.3};
    m_values["QAMB"] = {-0.1, -0.2, -0.3};
    m_values["CRT_"] = {1.0, 2.0, 3.0};
    m_values["ALGO"] = {2, 5, 0};
    m_values["CSOR"] = {0.25, 0.75, 0};
    m_values["HARD"] = {1, 2, 3};
    m_values["TFOG"] = {0.5, 1.5, 0};
    m_values["TACC"] = {2.5, 3.5, 0};
    m_values["TANA"] = {4.5, 5.5, 0};
    m_values["FREQ"] = {400, 100, 0};
    m_values["TFCT"] = {1.25, 2.25, 3.25};
    m_values["TMOD"] = {4, 5, 6};
    m_texts["NET_"] = {"192.168.0.77", "02:00:00:00:00:01", "8110", "8111"};
    m_texts["MODE"] = {"1", "12"};
}

std::vector<double> FactorySimulator::values(const std::string& key) const
{
    const auto found = m_values.find(key);
    return found == m_values.end() ? std::vector<double>() : found->second;
}

std::vector<std::string> FactorySimulator::texts(const std::string& key) const
{
    const auto found = m_texts.find(key);
    return found == m_texts.end() ? std::vector<std::string>() : found->second;
}

void FactorySimulator::answer_info()
{
    char number[16];
    std::snprintf(number, sizeof number, "%d", m_number);
    // DSP type 5 answers under "$CIPRG" with extra fields; any other type answers under "$KVST_",
    // with the serial and the number last.
    if (m_dsp == 5)
        send("$CIPRG,WA33,DSP-D,DSP-C," + m_serial + "," + number + ",VB-2.0,VA-1.0");
    else
        send("$KVST_,WA33,VB-2.0,VA-1.0," + m_serial + "," + number);
}

void FactorySimulator::answer_values(const std::string& head, const std::string& key)
{
    std::string out = head + "," + key;
    // A key in the text store is answered with its texts; handle calls this only for a key it has
    // found in one of the two stores.
    if (const auto t = m_texts.find(key); t != m_texts.end()) {
        for (const std::string& v : t->second)
            out += "," + v;
    } else {
        for (double v : m_values[key])
            out += "," + signed_text(v);
    }
    send(out);
}

void FactorySimulator::handle(const Sentence& f, uint32_t)
{
    const std::string head(f.address());
    // A bare "$" head is a program data line.
    if (f.size() < 1 || (head != "$KVST_" && head != "$CIPRG" && head != "$")) {
        refuse();
        return;
    }
    const std::string key(f[0]);
    if (key == "WAKE" || key == "WKP2" || key == "WKO3" || key == "VERS") {
        ++m_wake_ups;
        return answer_info();
    }
    int32_t number = 0;
    // A malformed SERI falls through and is refused, because "SERI" is in neither store.
    if (key == "SERI" && f.size() == 4 && parse_int(f[2], &number)) {
        m_serial = std::string(f[1]);
        m_number = number;
        return;
    }
    if (key == "MFIN" || key == "RAZ_" || key == "ININ")
        return;
    if (key == "PFIN" || key == "CHOK") {
        m_finished = true;
        return;
    }
    // A new upload starts at the hexadecimal address and clears the words and their XOR.
    if (key == "IADR") {
        m_address = 0;
        parse_hex32(f[1], &m_address);
        m_program.clear();
        m_xor = 0;
        return;
    }
    if (key == "CHEC") {
        ++m_blocks;
        char buffer[48];
        // The XOR covers every word since the last IADR, in eight hex digits.
        std::snprintf(buffer, sizeof buffer, "%s,CHOK,%08X", head.c_str(), static_cast<unsigned>(m_xor));
        return send(buffer);
    }
    if (head == "$" || key == "PROG") {
        // A bare "$" line carries its data from field 0, a PROG line after the key; the reply's
        // head follows the line's own.
        if (!take_program(f.rest(head == "$" ? 0 : 1))) {
            refuse();
            return;
        }
        return send(head == "$" ? "$KVST_,PROG,OK" : "$CIPRG,PROG,OK");
    }
    if (!m_values.count(key) && !m_texts.count(key)) {
        refuse();
        return;
    }
    std::vector<std::string_view> v;
    for (std::size_t i = 1; i < f.size(); ++i)
        v.push_back(f[i]);
    // A trailing empty field makes an ask: "$KVST_,QGM1,1,2," gives the values "1", "2" and "" and
    // asks for element (1,2).
    const bool ask = v.empty() || v.back().empty();
    if (is_matrix(key)) {
        // Ask: "r,c,"; set: row, column, element.
        if (v.size() != 3) {
            refuse();
            return;
        }
        const int row = static_cast<int>(number_of(v[0]));
        const int column = static_cast<int>(number_of(v[1]));
        if (row < 0 || row > 2 || column < 0 || column > 2) {
            refuse();
            return;
        }
        // The matrix is stored row by row, so row 1, column 2 is index 5.
        double& element = m_values[key][static_cast<std::size_t>(row * 3 + column)];
        if (!ask)
            element = number_of(v[2]);
        char buffer[96];
        // The answer always goes under "$KVST_", even for a "$CIPRG" ask.
        std::snprintf(buffer, sizeof buffer, "$KVST_,%s,+%d.000000000,+%d.000000000,%s", key.c_str(), row, column,
                      signed_text(element).c_str());
        return send(buffer);
    }
    if (!ask) {
        // A text set needs as many texts as are stored (four for NET_, two for MODE); a number set
        // needs exactly three values.
        if (m_texts.count(key)) {
            std::vector<std::string> stored;
            for (std::string_view s : v)
                stored.emplace_back(s);
            if (stored.size() != m_texts[key].size()) {
                refuse();
                return;
            }
            m_texts[key] = stored;
        } else {
            if (v.size() != 3) {
                refuse();
                return;
            }
            for (std::size_t i = 0; i < 3; ++i)
                m_values[key][i] = number_of(v[i]);
        }
    }
    // A set is answered like an ask, with the values as now stored.
    answer_values(head, key);
}

bool FactorySimulator::take_program(std::string_view data)
{
    // 32 words of four bytes with bit 7 set, then 32 hex digits that give
    // back each word's four bit-7 values.
    if (data.size() != 32 * 4 + 32)
        return false;
    for (int w = 0; w < 32; ++w) {
        const char digit = data[static_cast<std::size_t>(128 + w)];
        // Only digits and upper-case letters pass: 'a' gives 42 and is refused.
        const int high = digit >= 'A' ? digit - 'A' + 10 : digit - '0';
        if (high < 0 || high > 15)
            return false;
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b) {
            const unsigned c = static_cast<unsigned char>(data[static_cast<std::size_t>(w * 4 + b)]);
            if (!(c & 0x80u))
                return false;
            // Bit 3-b of the digit restores bit 7 of byte b, so 'A' (1010) sets it in bytes 0 and
            // 2; byte 0 is the word's lowest.
            const unsigned byte = (c & 0x7Fu) | (((static_cast<unsigned>(high) >> (3 - b)) & 1u) << 7);
            word |= static_cast<uint32_t>(byte) << (8 * b);
        }
        m_program.push_back(word);
        m_xor ^= word;
    }
    return true;
}

}  // namespace talvor_sim
