// The factory model and system files: sealed INI texts (CR LF, bytes kept
// as they are, "[Secure]" last) of the edited settings, one section per
// key with its value under "Value" (matrices: "Row0" to "Row2"). Several
// numbers on one line are separated by tabs. A load reads the whole file
// into a copy first and takes it only when every entry is there and well
// formed, so a broken file never leaves half-loaded calibration behind.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cnf_file.h"
#include "helm/sensorlink/C_Q_CnfUsineCtrlCmd.h"
#include "helm/portlink/sentence_fields.h"
#include "usine_tables.h"

using namespace helm::sensorlink;
using namespace helm::sensorlink::cnf;
using helm::portlink::copy_text;
using helm::portlink::parse_int;
using helm::portlink::parse_real;

namespace {

// The model file's entries: the calibration triples, then the matrices,
// each in the record's order.
std::vector<const usine::Param*> model_rows(usine::Shape shape)
{
    std::vector<const usine::Param*> rows;
    for (std::size_t i = 0; i < usine::param_count(); ++i) {
        const usine::Param& p = usine::param(i);
        if (p.signs && p.shape == shape)
            rows.push_back(&p);
    }
    std::sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->base < b->base; });
    return rows;
}

// "%.08f" of each value, tab-separated. The buffer holds the widest double.
std::string doubles_line(std::initializer_list<double> values)
{
    std::string line;
    char text[400];
    for (double v : values) {
        std::snprintf(text, sizeof text, "%.08f", v);
        if (!line.empty())
            line.push_back('\t');
        line += text;
    }
    return line;
}

// Cuts `line` at its tabs: false unless it has exactly N fields.
template <std::size_t N>
bool split_tabs(std::string_view line, std::array<std::string_view, N>* out)
{
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t tab = line.find('\t');
        if ((tab == std::string_view::npos) != (i + 1 == N))
            return false;
        (*out)[i] = line.substr(0, tab);
        if (tab != std::string_view::npos)
            line.remove_prefix(tab + 1);
    }
    return true;
}

template <std::size_t N>
bool read_doubles(std::string_view line, const std::array<double*, N>& to)
{
    std::array<std::string_view, N> fields;
    std::array<double, N> values{};
    if (!split_tabs(line, &fields))
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (!parse_real(fields[i], &values[i]))
            return false;
    }
    for (std::size_t i = 0; i < N; ++i)
        *to[i] = values[i];
    return true;
}

bool read_int(std::string_view line, int32_t* to, int32_t low, int32_t high)
{
    int32_t value = 0;
    if (!parse_int(line, &value) || value < low || value > high)
        return false;
    *to = value;
    return true;
}

// A text kept on one line: control characters (a line end would split the
// entry) become blanks; Windows-1252 bytes stay.
std::string text_line(const char* text, std::size_t size)
{
    std::string out(text, strnlen(text, size));
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return out;
}

// A text that fits its field (with the terminator) and holds no control
// character; a longer one is refused rather than cut.
bool read_text(std::string_view line, char* to, std::size_t size)
{
    if (line.size() >= size)
        return false;
    for (char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    copy_text(line, to, size);
    return true;
}

// One key of the system file: `count` fields of a parameter's row from
// `first` on, on one line. The rows give the order the values travel in,
// and the keys follow it (ALGO: algorithm type, data-ready frequency;
// HARD: gyro, accelerometer, mechanics types; TMOD in its travel order).
struct SystemKey {
    const char* name;
    int id;
    std::size_t first;
    std::size_t count;
};

const SystemKey kSystemKeys[] = {
    {"TypeAlgo", USINE_ID_ALGO, 0, 1},   {"FreqDataReady", USINE_ID_ALGO, 1, 1}, {"TypeGyro", USINE_ID_HARD, 0, 1},
    {"TypeAcc", USINE_ID_HARD, 1, 1},    {"TypeMeca", USINE_ID_HARD, 2, 1},      {"TcFog", USINE_ID_TFOG, 0, 2},
    {"TcAcc", USINE_ID_TACC, 0, 2},      {"TcAna", USINE_ID_TANA, 0, 2},         {"TcFilter", USINE_ID_TFCT, 0, 3},
    {"TcModel", USINE_ID_TMOD, 0, 3},    {"Csor", USINE_ID_CSOR, 0, 2},          {"FreqAlgo", USINE_ID_FREQ, 0, 1},
    {"FreqOutput", USINE_ID_FREQ, 1, 1}, {"IpAdresse", USINE_ID_NET, 0, 1},      {"MacAdresse", USINE_ID_NET, 1, 1},
    {"IpPort1", USINE_ID_NET, 2, 1},     {"IpPort2", USINE_ID_NET, 3, 1},        {"DHCP Mode", USINE_ID_MODE, 0, 1},
    {"QCONN Mode", USINE_ID_MODE, 1, 1},
};

// A value as the system file writes it: single floats with every digit
// they need to come back unchanged, texts on one line.
std::string file_value(const table::Field& field, const unsigned char* item)
{
    const unsigned char* at = item + field.offset;
    switch (field.kind) {
    case table::Kind::Float: {
        float v;
        std::memcpy(&v, at, sizeof v);
        char text[64];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
        return text;
    }
    case table::Kind::Text: return text_line(reinterpret_cast<const char*>(at), field.size);
    default: {
        std::string out;
        table::append_field(&out, field, item);
        return out;
    }
    }
}

// A value of the system file: it must be the value itself, within its
// field (a flag 0 or 1, a word or a port 0 to 65535, a text that fits).
bool read_file_value(std::string_view text, const table::Field& field, unsigned char* item)
{
    unsigned char* at = item + field.offset;
    int32_t value = 0;
    switch (field.kind) {
    case table::Kind::Text: return read_text(text, reinterpret_cast<char*>(at), field.size);
    case table::Kind::Flag:
        if (!read_int(text, &value, 0, 1))
            return false;
        *at = static_cast<uint8_t>(value);
        return true;
    case table::Kind::Word16:
    case table::Kind::Port:
        return read_int(text, &value, 0, 0xFFFF) && table::read_field(text, field, item);
    default: return table::read_field(text, field, item);
    }
}

std::string section(const std::string& name, std::string_view key, const std::string& value)
{
    std::string out = "[" + name + "]\r\n";
    out.append(key);
    out += "=" + value + "\r\n";
    return out;
}

// The value of `key` in section `name`, or nullptr.
const std::string* find_value(const Sections& sections, const std::string& name, const char* key)
{
    const auto at = sections.find(lower(name));
    if (at == sections.end())
        return nullptr;
    const auto value = at->second.find(key);
    return value == at->second.end() ? nullptr : &value->second;
}

// 0 with the sections of a sealed file, or -1.
int read_file(const std::string& path, Sections* sections)
{
    std::string body;
    if (!read_sealed(path, &body))
        return -1;
    *sections = parse_ini(body);
    return 0;
}

}  // namespace

int C_Q_CnfUsineCtrlCmd::F_SaveFileCnfModele(CString path) const
{
    sUSINE_SETTINGS copy = m_cnf_ihm;
    std::string body;
    for (const usine::Param* p : model_rows(usine::Shape::Values)) {
        const sUSINE_TRIPLE& t = *usine::triple_of(&copy, *p);
        body += section(p->key, "Value", doubles_line({t.X, t.Y, t.Z}));
    }
    for (const usine::Param* p : model_rows(usine::Shape::Matrix)) {
        body += "[" + std::string(p->key) + "]\r\n";
        for (int r = 0; r < 3; ++r) {
            const double* row = usine::matrix_of(&copy, *p)->M[r];
            body += "Row" + std::to_string(r) + "=" + doubles_line({row[0], row[1], row[2]}) + "\r\n";
        }
    }
    return write_sealed(path.str(), body) ? 0 : -1;
}

int C_Q_CnfUsineCtrlCmd::F_LoadFileCnfModele(CString path)
{
    Sections sections;
    if (read_file(path.str(), &sections) != 0)
        return -1;
    sUSINE_SETTINGS loaded = m_cnf_ihm;
    for (const usine::Param* p : model_rows(usine::Shape::Values)) {
        const std::string* value = find_value(sections, p->key, "value");
        sUSINE_TRIPLE* t = usine::triple_of(&loaded, *p);
        if (value == nullptr || !read_doubles<3>(*value, {&t->X, &t->Y, &t->Z}))
            return -2;
    }
    for (const usine::Param* p : model_rows(usine::Shape::Matrix)) {
        for (int r = 0; r < 3; ++r) {
            const std::string key = "row" + std::to_string(r);
            const std::string* value = find_value(sections, p->key, key.c_str());
            double* row = usine::matrix_of(&loaded, *p)->M[r];
            if (value == nullptr || !read_doubles<3>(*value, {&row[0], &row[1], &row[2]}))
                return -2;
        }
    }
    m_cnf_ihm = loaded;
    return 0;
}

int C_Q_CnfUsineCtrlCmd::F_SaveFileCnfSystem(CString path) const
{
    std::string body;
    for (const SystemKey& key : kSystemKeys) {
        const usine::Param& p = *usine::param_for_id(key.id);
        std::string line;
        for (std::size_t i = key.first; i < key.first + key.count; ++i) {
            if (i > key.first)
                line.push_back('\t');
            line += file_value(p.layout[i], table::item_at(&m_cnf_ihm, p.base));
        }
        body += section(key.name, "Value", line);
    }
    return write_sealed(path.str(), body) ? 0 : -1;
}

int C_Q_CnfUsineCtrlCmd::F_LoadFileCnfSystem(CString path)
{
    Sections sections;
    if (read_file(path.str(), &sections) != 0)
        return -1;
    sUSINE_SETTINGS loaded = m_cnf_ihm;
    for (const SystemKey& key : kSystemKeys) {
        const std::string* value = find_value(sections, key.name, "value");
        if (value == nullptr)
            return -2;
        const usine::Param& p = *usine::param_for_id(key.id);
        std::string_view rest = *value;
        for (std::size_t i = key.first; i < key.first + key.count; ++i) {
            // Values on one line are separated by tabs: exactly `count` of them.
            const bool last = i + 1 == key.first + key.count;
            const std::size_t tab = rest.find('\t');
            if ((tab == std::string_view::npos) != last ||
                !read_file_value(rest.substr(0, tab), p.layout[i], table::item_at(&loaded, p.base)))
                return -2;
            if (!last)
                rest.remove_prefix(tab + 1);
        }
    }
    m_cnf_ihm = loaded;
    return 0;
}
