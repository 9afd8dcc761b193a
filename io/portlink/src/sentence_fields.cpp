/*
 * Reads NMEA-style sentences. split walks a "$...*hh" sentence once, XORing its characters into a
 * checksum while recording the address and field spans as views into the frame. scan_fields then
 * converts those spans by a format string into Field values that are absent, empty or valued. The
 * free parsers turn field text into numbers, seconds of day, yyyymmdd dates, signed degrees, hex
 * words and dotted byte quads; each writes its output only on success and rejects text it does not
 * consume whole. The spans point into the frame, so the frame must outlive the SentenceFields.
 */
#include "helm/portlink/sentence_fields.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "helm/portlink/protocol_dispatch.h"

namespace helm::portlink {
namespace {

// Accepts both letter cases; any other character gives -1.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Empty text is not all digits, so a caller that requires digits also requires at least one.
bool all_digits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

// Unchecked; callers first confirm that both characters are digits.
int two_digits(std::string_view text, size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

// hhmmss[.sss]
bool parse_time(std::string_view text, double* seconds)
{
    // "123519.25" gives 12·3600 + 35·60 + 19 + 0.25 = 45319.25 seconds.
    if (text.size() < 6 || !all_digits(text.substr(0, 6)))
        return false;
    double fraction = 0;
    if (text.size() > 6) {
        // The fraction needs its '.' and at least one digit after it, so "123519." fails.
        // parse_number then reads ".25" with its dot.
        if (text[6] != '.' || !all_digits(text.substr(7)) || !parse_number(text.substr(6), &fraction))
            return false;
    }
    const int h = two_digits(text, 0), m = two_digits(text, 2), s = two_digits(text, 4);
    if (h > 23 || m > 59 || s > 60)  // 60: a leap second
        return false;
    *seconds = h * 3600.0 + m * 60.0 + s + fraction;
    return true;
}

// ddmmyy; two-digit years from 80 on are the 1900s.
bool parse_date(std::string_view text, double* date)
{
    if (text.size() != 6 || !all_digits(text))
        return false;
    const int d = two_digits(text, 0), m = two_digits(text, 2), y = two_digits(text, 4);
    // "230394" gives 19940323 and "050104" gives 20040105, so only 1980 to 2079 can occur.
    const int year = y < 80 ? 2000 + y : 1900 + y;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12)
        return false;
    // Gregorian rule: "290200" is accepted because 2000 is a leap year.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (d < 1 || d > kDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return false;
    *date = year * 10000.0 + m * 100.0 + d;
    return true;
}

// (d)ddmm.mmm with its hemisphere letter.
bool parse_angle(std::string_view text, std::string_view hemisphere, bool latitude, double* degrees)
{
    double raw = 0;
    // Negative text is refused, because the sign comes only from the hemisphere letter.
    if (!parse_number(text, &raw) || raw < 0)
        return false;
    // "4807.038" with "N" splits into 48 degrees and 7.038 minutes, which gives 48.1173; with "S"
    // it gives -48.1173. Minutes of 60 or more, as in "4860.0", are refused.
    const double whole = std::floor(raw / 100.0);
    const double minutes = raw - whole * 100.0;
    if (minutes >= 60.0)
        return false;
    double value = whole + minutes / 60.0;
    if (value > (latitude ? 90.0 : 180.0))
        return false;
    if (hemisphere.size() != 1)
        return false;
    const char h = hemisphere[0];
    if (latitude ? (h != 'N' && h != 'S') : (h != 'E' && h != 'W'))
        return false;
    if (h == 'S' || h == 'W')
        value = -value;
    *degrees = value;
    return true;
}

// `text` read whole by from_chars, one leading "+" allowed; `out` is
// written only on success.
template <class T, class... Format>
bool read_whole(std::string_view text, T* out, Format... format)
{
    // One '+' is dropped. A second is refused explicitly, since from_chars reads no '+' itself.
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    if (text.empty() || text[0] == '+')
        return false;
    T result{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result, format...);
    // The whole text must be consumed: "12abc" fails.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    *out = result;
    return true;
}

}  // namespace

// Removes spaces only; tabs and line ends stay.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool parse_number(std::string_view text, double* value)
{
    double result = 0;
    // Fixed format refuses exponents. isfinite rejects the "inf" and "nan" spellings that
    // from_chars can still return.
    if (!read_whole(text, &result, std::chars_format::fixed) || !std::isfinite(result))
        return false;
    *value = result;
    return true;
}

// One pass over the sentence: the checksum and the field boundaries
// together.
int SentenceFields::split(std::string_view frame, Checksum checksum)
{
    // Cleared first, so a failed split leaves no address and no fields.
    m_count = 0;
    m_address = {nullptr, 0};
    // The text is cut at the first '*', CR or LF, so no checksum is compared.
    if (checksum == Checksum::tested_before)
        frame = frame.substr(0, frame.find_first_of("*\r\n"));
    // With trailing CR and LF gone, a checksum has to end exactly three characters after '*'.
    while (!frame.empty() && (frame.back() == '\n' || frame.back() == '\r'))
        frame.remove_suffix(1);
    if (frame.empty() || frame[0] != '$')
        return PARSE_MALFORMED;
    const char* p = frame.data() + 1;
    const char* const end = frame.data() + frame.size();
    // The XOR covers every character after '$' up to, but not including, '*', commas and address
    // included.
    unsigned sum = 0;
    const char* field = nullptr;  // start of the current field, null within the address
    size_t count = 0;
    // The address span starts at '$' itself: "$GPGGA,..." gives an address of 6 characters.
    Span address{frame.data(), 0};
    for (; p != end && *p != '*'; ++p) {
        sum ^= static_cast<unsigned char>(*p);
        if (*p != ',')
            continue;
        if (field) {
            // A sentence with more than kMaxFields fields is malformed as a whole; it is not
            // truncated.
            if (count == kMaxFields)
                return PARSE_MALFORMED;
            // Each comma closes the field before it; the first comma closes the address instead.
            m_fields[count++] = {field, static_cast<size_t>(p - field)};
        } else {
            address.size = static_cast<size_t>(p - frame.data());
        }
        field = p + 1;
    }
    // The last field, or the address when there is no comma, ends at '*' or at the end. "$GPGGA,"
    // yields one empty field and "$GPGGA" none.
    if (field) {
        if (count == kMaxFields)
            return PARSE_MALFORMED;
        m_fields[count++] = {field, static_cast<size_t>(p - field)};
    } else {
        address.size = static_cast<size_t>(p - frame.data());
    }
    // A sentence without '*' passes with no checksum test. After '*', exactly two hex digits must
    // follow: "*4F" requires a sum of 79.
    if (p != end) {
        if (end - p != 3 || hex_digit(p[1]) < 0 || hex_digit(p[2]) < 0)
            return PARSE_MALFORMED;
        if (sum != static_cast<unsigned>(hex_digit(p[1]) * 16 + hex_digit(p[2])))
            return PARSE_BAD_CHECKSUM;
    }
    // Set only on success.
    m_address = address;
    m_count = count;
    return PARSE_OK;
}

// A view from field `first` through the end of the last field, commas included: for fields a, b
// and c, rest(1) is "b,c". If first is past the count, the view is empty.
std::string_view SentenceFields::rest(size_t first) const
{
    if (first >= m_count)
        return {};
    const Span& last = m_fields[m_count - 1];
    return std::string_view(m_fields[first].data, static_cast<size_t>(last.data + last.size - m_fields[first].data));
}

// The XOR of every character given; an NMEA checksum is this over the text between '$' and '*'.
uint8_t sentence_checksum(std::string_view text)
{
    unsigned sum = 0;
    for (char c : text)
        sum ^= static_cast<unsigned char>(c);
    return static_cast<uint8_t>(sum);
}

// Unlike parse_number it takes the general format, so exponents are read: "1.5e3" gives 1500.
bool parse_real(std::string_view text, double* value)
{
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    if (text.empty() || text[0] == '+')
        return false;
    double result = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(result))
        return false;
    *value = result;
    return true;
}

bool parse_real(std::string_view text, float* value)
{
    double number = 0;
    // A magnitude beyond the largest float is refused rather than turned into infinity: "1e39"
    // fails.
    if (!parse_real(text, &number) || std::fabs(number) > std::numeric_limits<float>::max())
        return false;
    *value = static_cast<float>(number);
    return true;
}

// Base 10 with an optional '-'. Values outside int32, such as "2147483648", fail because
// from_chars reports them out of range.
bool parse_int(std::string_view text, int32_t* value)
{
    return read_whole(text, value);
}

// At most 8 digits, so the shifts cannot overflow 32 bits. No sign or "0x" prefix is accepted.
bool parse_hex32(std::string_view text, uint32_t* value)
{
    if (text.empty() || text.size() > 8)
        return false;
    uint32_t result = 0;
    for (char c : text) {
        const int digit = hex_digit(c);
        if (digit < 0)
            return false;
        result = result << 4 | static_cast<uint32_t>(digit);
    }
    *value = result;
    return true;
}

// Each of the four dot-separated parts must be 1 to 3 digits and at most 255; leading zeros are
// allowed. The fourth part is the whole remainder, so a fifth part makes it fail all_digits.
bool parse_address(std::string_view text, uint8_t value[4])
{
    uint8_t bytes[4] = {};
    for (int i = 0; i < 4; ++i) {
        const size_t dot = text.find('.');
        const std::string_view part = i < 3 ? text.substr(0, dot) : text;
        if ((i < 3 && dot == std::string_view::npos) || part.empty() || part.size() > 3 || !all_digits(part))
            return false;
        int byte = 0;
        for (char c : part)
            byte = byte * 10 + (c - '0');
        if (byte > 255)
            return false;
        bytes[i] = static_cast<uint8_t>(byte);
        if (i < 3)
            text.remove_prefix(dot + 1);
    }
    // `value` is written only after all four parts have parsed.
    for (int i = 0; i < 4; ++i)
        value[i] = bytes[i];
    return true;
}

// Truncates to size - 1 characters and always terminates; a null buffer or zero size writes
// nothing.
void copy_text(std::string_view text, char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return;
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    text.copy(out, n);
    out[n] = '\0';
}

// Each format letter other than '_' fills the next entry of `out`, reading from field `first`
// onward. A failure returns at once and leaves the entries already filled as they are.
int scan_fields(const SentenceFields& fields, size_t first, std::string_view format, Field* out, size_t out_size)
{
    size_t at = first, n = 0;
    for (char letter : format) {
        // '_' skips one field without using an output entry.
        if (letter == '_') {
            ++at;
            continue;
        }
        if (n == out_size)
            return PARSE_MALFORMED;
        Field& f = out[n++];
        f = Field{};
        // 'a' and 'o' consume two fields, the angle and its hemisphere, and yield one Field whose
        // letter is the hemisphere.
        const bool two = letter == 'a' || letter == 'o';
        const std::string_view text = fields[at];
        const std::string_view second = fields[at + 1];
        // A field that carries() reports as absent keeps Field{}, yet still takes its output entry
        // and advances the field index.
        const bool carried = fields.carries(at);
        at += two ? 2 : 1;
        if (!carried)
            continue;
        if (text.empty()) {  // a hemisphere without its angle is no value either
            f.state = FieldState::empty;
            continue;
        }
        bool ok = false;
        switch (letter) {
        case 'f': ok = parse_number(text, &f.number); break;
        case 'i':
            // 'i' takes digits with an optional leading '-': "12" passes, but "+12" and "1.5" fail
            // the whole scan.
            ok = all_digits(text[0] == '-' ? text.substr(1) : text) && parse_number(text, &f.number);
            break;
        case 'x': {
            unsigned long long v = 0;
            // 'x' reads hex of any length into unsigned long long and stores it as a double; no
            // sign is accepted.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
            ok = error == std::errc() && end == text.data() + text.size();
            f.number = static_cast<double>(v);
            break;
        }
        case 'c': ok = text.size() == 1; f.letter = text[0]; break;
        case 't': ok = parse_time(text, &f.number); break;
        case 'd': ok = parse_date(text, &f.number); break;
        case 'a': ok = parse_angle(text, second, true, &f.number); f.letter = second.empty() ? 0 : second[0]; break;
        case 'o': ok = parse_angle(text, second, false, &f.number); f.letter = second.empty() ? 0 : second[0]; break;
        default: return PARSE_MALFORMED;
        }
        // Any field that is carried but unparseable makes the whole sentence PARSE_MALFORMED.
        if (!ok)
            return PARSE_MALFORMED;
        f.state = FieldState::value;
    }
    return PARSE_OK;
}

}  // namespace helm::portlink
