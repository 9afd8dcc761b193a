// The field descriptors every command set is written in. A settings item
// (a port, a lever arm, a calibration triple) is a plain record; a row of a
// command set says where its fields sit in that record, in the order its
// sentence carries them. Writing a sentence, decoding an answer and the
// configuration files all read the same rows, so a field's order and
// format are written once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace helm::sensorlink::table {

enum class Kind : uint8_t {
    Int,      // int32_t, "%d"
    Float,    // float, fixed with `digits` decimals
    Double,   // double, fixed with `digits` decimals
    Address,  // uint8_t[4], "a.b.c.d"
    Char,     // one letter
    Text,     // char[size], one field: commas and sentence characters are not sent
    Rest,     // char[size], the rest of the sentence, commas included (last field only)
    Port,     // uint16_t, 0 to 65535
    Flag,     // uint8_t: 0 or 1; an answer's non-zero number is 1
    Word16,   // uint32_t holding a 16-bit word; an answer's number keeps its low 16 bits
    Zero,     // nothing stored: the sentence carries a zero written with `digits` decimals
};

struct Field {
    Kind kind;
    uint8_t digits;      // decimals of a Float, Double or Zero
    std::size_t offset;  // within the item
    std::size_t size;    // of the member (the capacity of a text)
    const char* key;     // its key in the configuration file
};

// The fields of a row, in sentence order.
struct Layout {
    const Field* fields = nullptr;
    std::size_t count = 0;

    const Field* begin() const { return fields; }
    const Field* end() const { return fields + count; }
    const Field& operator[](std::size_t i) const { return fields[i]; }
};

template <std::size_t N>
constexpr Layout layout_of(const Field (&fields)[N])
{
    return Layout{fields, N};
}

// Appends a field's value as the sentence (and the configuration file)
// writes it.
void append_field(std::string* out, const Field& field, const unsigned char* item);
// Reads a field as a sentence carries it; false (item unchanged) when it is
// not a well-formed value of its kind. A Zero field reads any number.
bool read_field(std::string_view text, const Field& field, unsigned char* item);
// Stores a number read elsewhere: false (item unchanged) when the field
// holds no number or the value does not fit it. An Int keeps the integer
// part.
bool store_number(double value, const Field& field, unsigned char* item);

// Bytes that may not travel inside a sentence field become blanks; commas
// stay when the text is the rest of its sentence.
std::string sentence_safe(std::string_view text, bool allow_commas);

inline unsigned char* item_at(void* record, std::size_t offset)
{
    return static_cast<unsigned char*>(record) + offset;
}

inline const unsigned char* item_at(const void* record, std::size_t offset)
{
    return static_cast<const unsigned char*>(record) + offset;
}

}  // namespace helm::sensorlink::table

// A field of `type`'s `member`: FIELD(Float, 3, sTVR_VECTOR, X, "X").
#define HELM_TABLE_FIELD(kind, digits, type, member, key)                                                   \
    ::helm::sensorlink::table::Field                                                                        \
    {                                                                                                       \
        ::helm::sensorlink::table::Kind::kind, digits, offsetof(type, member), sizeof(type::member), key \
    }
