/*
 * Converts between sentence fields and values stored at byte offsets in a settings record, as
 * described by each Field's kind, offset, size and digits. append_field writes a value as text,
 * read_field parses text into its place, and store_number writes a double into a numeric field
 * after range checks. All values are copied with memcpy, so the offsets need no alignment.
 */
#include "command_table.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "helm/portlink/sentence_fields.h"

namespace helm::sensorlink::table {
namespace {

using helm::portlink::copy_text;
using helm::portlink::parse_address;
using helm::portlink::parse_int;
using helm::portlink::parse_real;

// memcpy reads a value from any offset without the alignment and aliasing rules that a cast
// pointer would have to meet.
template <class T>
T load(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T>
void save(unsigned char* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// digits sets the number of places after the point; for example, 1.5 with 3 digits gives 1.500.
void append_fixed(std::string* out, double value, int digits)
{
    // The widest double in fixed notation is some 310 digits.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    out->append(buffer);
}

void append_int(std::string* out, long long value)
{
    out->append(std::to_string(value));
}

}  // namespace

// Bytes below 0x20, DEL, '$' and '*' become spaces, and so do commas unless they are allowed, so a
// text cannot end or split a sentence. For example, "A,B*" becomes "A B " when commas are not
// allowed. Bytes from 0x80 up are kept.
std::string sentence_safe(std::string_view text, bool allow_commas)
{
    std::string out(text);
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '$' || c == '*' || c == 0x7F || (!allow_commas && c == ','))
            c = ' ';
    }
    return out;
}

void append_field(std::string* out, const Field& field, const unsigned char* item)
{
    const unsigned char* at = item + field.offset;
    switch (field.kind) {
    case Kind::Int: append_int(out, load<int32_t>(at)); break;
    case Kind::Float: append_fixed(out, static_cast<double>(load<float>(at)), field.digits); break;
    case Kind::Double: append_fixed(out, load<double>(at), field.digits); break;
    // Writes the four bytes in dotted decimal, so bytes 10, 0, 0, 1 become 10.0.0.1.
    case Kind::Address:
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                out->push_back('.');
            append_int(out, at[i]);
        }
        break;
    case Kind::Char: out->append(sentence_safe(std::string_view(reinterpret_cast<const char*>(at), 1), false)); break;
    case Kind::Text:
    case Kind::Rest: {
        const char* text = reinterpret_cast<const char*>(at);
        // strnlen bounds the text by field.size, so a full buffer with no terminator is read only
        // within the field.
        out->append(sentence_safe(std::string_view(text, strnlen(text, field.size)), field.kind == Kind::Rest));
        break;
    }
    case Kind::Port: append_int(out, load<uint16_t>(at)); break;
    case Kind::Flag: append_int(out, *at != 0 ? 1 : 0); break;
    // Writes only the low 16 bits of the 32-bit member.
    case Kind::Word16: append_int(out, load<uint32_t>(at) & 0xFFFFu); break;
    // Writes a zero with the field's digits, whatever the record holds.
    case Kind::Zero: append_fixed(out, 0.0, field.digits); break;
    }
}

// Returns false when the text does not parse, is out of range for a Port, or is not one allowed
// character for a Char.
bool read_field(std::string_view text, const Field& field, unsigned char* item)
{
    unsigned char* at = item + field.offset;
    switch (field.kind) {
    case Kind::Int:
    case Kind::Port:
    case Kind::Flag:
    case Kind::Word16: {
        int32_t value = 0;
        if (!parse_int(text, &value))
            return false;
        // Word16 keeps the low 16 bits of any integer, so 70000 becomes 4464, while Port rejects
        // values outside 0 to 65535. A Flag stores 1 for any non-zero value.
        if (field.kind == Kind::Int)
            save(at, value);
        else if (field.kind == Kind::Flag)
            *at = value != 0 ? 1 : 0;
        else if (field.kind == Kind::Word16)
            save(at, static_cast<uint32_t>(value) & 0xFFFFu);
        else if (value < 0 || value > 0xFFFF)
            return false;
        else
            save(at, static_cast<uint16_t>(value));
        return true;
    }
    case Kind::Float: {
        float value = 0;
        if (!parse_real(text, &value))
            return false;
        save(at, value);
        return true;
    }
    case Kind::Double:
    // A Zero field must still parse as a number, but nothing is stored.
    case Kind::Zero: {
        double value = 0;
        if (!parse_real(text, &value))
            return false;
        if (field.kind == Kind::Double)
            save(at, value);
        return true;
    }
    case Kind::Address: return parse_address(text, at);
    case Kind::Char:
        // Accepts exactly one character, which must not be a control character, a comma, '*' or
        // '$'.
        if (text.size() != 1 || text[0] == ',' || text[0] == '*' || text[0] == '$' ||
            static_cast<unsigned char>(text[0]) < 0x20)
            return false;
        *at = static_cast<unsigned char>(text[0]);
        return true;
    case Kind::Text:
    case Kind::Rest: copy_text(text, reinterpret_cast<char*>(at), field.size); return true;
    }
    return false;
}

// Rejects NaN and infinities. Kinds other than Int, Float, Double and Zero return false, and Zero
// accepts the value without storing it.
bool store_number(double value, const Field& field, unsigned char* item)
{
    if (!std::isfinite(value))
        return false;
    unsigned char* at = item + field.offset;
    switch (field.kind) {
    case Kind::Int:
        // The open bounds let the cast truncate toward zero and still fit: -2147483648.9 stores
        // -2147483648, while -2147483649.0 is rejected.
        if (!(value > -2147483649.0 && value < 2147483648.0))
            return false;
        save(at, static_cast<int32_t>(value));
        return true;
    case Kind::Float:
        // Values larger in size than FLT_MAX would not fit a float, so they are rejected.
        if (std::fabs(value) > static_cast<double>(FLT_MAX))
            return false;
        save(at, static_cast<float>(value));
        return true;
    case Kind::Double: save(at, value); return true;
    case Kind::Zero: return true;
    default: return false;
    }
}

}  // namespace helm::sensorlink::table
