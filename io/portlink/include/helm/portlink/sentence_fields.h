// The one sentence scanner of the system: what the I/O server's decoders,
// the sensor link's answer and data decoders and the test simulator read.
// A sentence "$ADDR,f0,f1,...*hh", with its CR LF or without, is cut into
// its address and its comma-separated fields, and the checksum is tested
// when there is one; the fields are read as a short format says, or one by
// one. Nothing here allocates: every field is a view into the caller's
// text, and a malformed field is an error, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace helm::portlink {

enum class FieldState : uint8_t {
    missing,  // the sentence ends before this field: not carried
    empty,    // carried without a value
    value,
};

struct Field {
    FieldState state = FieldState::missing;
    double number = 0;  // numbers, times (seconds of day), dates (yyyymmdd), angles (degrees)
    char letter = 0;    // 'c' fields and hemispheres

    bool carried() const { return state != FieldState::missing; }
    bool has_value() const { return state == FieldState::value; }
};

// What a sentence's "*hh" is to its reader.
enum class Checksum : uint8_t {
    // When there is a "*", two hexadecimal digits that match, then only the
    // line end, must follow: a frame as it comes from a line.
    tested,
    // The sentence ends at its first "*" or line end and nothing after it is
    // read: its checksum was tested before, the way the reader's own rules say.
    tested_before,
};

class SentenceFields {
public:
    static constexpr size_t kMaxFields = 40;

    // PARSE_OK, PARSE_MALFORMED (no "$" first, more than kMaxFields fields,
    // a "*" without two hex digits and the end of the line) or
    // PARSE_BAD_CHECKSUM. The fields are there only after PARSE_OK.
    int split(std::string_view frame, Checksum checksum = Checksum::tested);

    // "$ADDR", the sentence's first field with its "$".
    std::string_view address() const { return std::string_view(m_address.data, m_address.size); }
    size_t size() const { return m_count; }
    // Field i after the address; an empty view past the last.
    std::string_view operator[](size_t i) const
    {
        return i < m_count ? std::string_view(m_fields[i].data, m_fields[i].size) : std::string_view();
    }
    bool carries(size_t i) const { return i < m_count; }
    // Fields `first` to the last as they stand in the sentence, commas
    // included; empty past the last.
    std::string_view rest(size_t first) const;

private:
    // Left uninitialised: only the first m_count are ever read, and a
    // sentence is split once per frame on every port.
    struct Span {
        const char* data;
        size_t size;
    };
    Span m_address{nullptr, 0};
    Span m_fields[kMaxFields];
    size_t m_count = 0;
};

// The XOR of every byte of `text`: a sentence's checksum is that of the
// bytes between "$" and "*".
uint8_t sentence_checksum(std::string_view text);

// Reads the fields from `first` on, one letter of `format` each, into
// out[0..]; "_" skips a field without an output. Letters:
//   f  number                 i  integer             x  hexadecimal integer
//   c  one character          t  time hhmmss[.ss]    d  date ddmmyy (yyyymmdd)
//   a  latitude ddmm.mm and N/S (two fields)   o  longitude dddmm.mm and E/W (two fields)
// An empty field gives FieldState::empty, a field past the sentence's end
// FieldState::missing. PARSE_MALFORMED for a field that is not what its
// letter asks, a time or date out of range, or more letters than `out_size`.
int scan_fields(const SentenceFields& fields, size_t first, std::string_view format, Field* out, size_t out_size);

// One field read whole as one value. Each gives false, and leaves `value`
// as it was, for an empty or malformed field or a value out of its type.
// A decimal number, "+" or "-" allowed, no exponent, finite: what an NMEA
// field holds.
bool parse_number(std::string_view text, double* value);
// A number as a C program's "%f" reads it ("+" or "-", an exponent
// allowed), finite and within its type: what the sensors' answers hold.
bool parse_real(std::string_view text, double* value);
bool parse_real(std::string_view text, float* value);
// A decimal integer, "+" or "-" allowed.
bool parse_int(std::string_view text, int32_t* value);
// One to eight hexadecimal digits.
bool parse_hex32(std::string_view text, uint32_t* value);
// "a.b.c.d", each 0 to 255.
bool parse_address(std::string_view text, uint8_t value[4]);
// Copies at most size - 1 bytes of `text` and terminates.
void copy_text(std::string_view text, char* out, size_t size);
// `text` without the spaces at both ends.
std::string_view trim(std::string_view text);

}  // namespace helm::portlink
