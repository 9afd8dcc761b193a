/*
 * Splits a host's label format into literal text before, one snprintf conversion, and literal text
 * after, then formats a double from those three parts. The constructor keeps the host text for
 * reading back. When parse rejects that text, it parses "%.1f" instead, so format always has a
 * conversion to use.
 */
#include "LabelFormat.h"

#include <cstdio>
#include <cstring>

namespace gaugebase {

namespace {

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

LabelFormat::LabelFormat(std::u16string_view text) : m_text(text)
{
    // A rejected parse can leave the parts half filled. The fallback parse clears them before it
    // starts.
    m_accepted = parse(text);
    if (!m_accepted)
        parse(u"%.1f");
}

bool LabelFormat::parse(std::u16string_view text)
{
    m_before.clear();
    m_after.clear();
    m_conversion.clear();
    bool converted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        std::u16string& literal = converted ? m_after : m_before;
        if (text[i] != u'%') {
            literal += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'%') {
            literal += u'%';
            ++i;
            continue;
        }
        if (converted)
            return false;  // a second conversion
        std::string spec = "%";
        size_t j = i + 1;
        while (j < text.size() && std::u16string_view(u"-+ #0").find(text[j]) != std::u16string_view::npos)
            spec += static_cast<char>(text[j++]);
        // At most two digits are allowed: "%12.3f" passes, while "%123f" is rejected at its third
        // digit.
        for (int digits = 0; j < text.size() && is_digit(text[j]); ++digits) {
            if (digits == 2)
                return false;
            spec += static_cast<char>(text[j++]);
        }
        if (j < text.size() && text[j] == u'.') {
            spec += '.';
            ++j;
            for (int digits = 0; j < text.size() && is_digit(text[j]); ++digits) {
                if (digits == 2)
                    return false;
                spec += static_cast<char>(text[j++]);
            }
        }
        // The letter is left out of spec, because "%Lf" would make snprintf read a long double.
        if (j < text.size() && (text[j] == u'l' || text[j] == u'L'))
            ++j;  // a double all the same
        if (j >= text.size() || std::u16string_view(u"eEfgG").find(text[j]) == std::u16string_view::npos)
            return false;
        spec += static_cast<char>(text[j]);
        m_conversion = spec;
        converted = true;
        i = j;
    }
    return converted;
}

void LabelFormat::format(double value, WCHAR* out, size_t capacity) const
{
    if (!out || capacity == 0)
        return;
    char number[128];
    // The buffer holds 128 bytes, so snprintf cuts longer output, such as "%99.99f" of a large
    // value, to 127 characters.
    int n = std::snprintf(number, sizeof number, m_conversion.c_str(), value);
    if (n < 0)
        number[0] = '\0';
    size_t used = 0;
    auto put = [&](char16_t c) {
        // Characters past capacity - 1 are dropped, which leaves room for the terminator.
        if (used + 1 < capacity)
            out[used++] = c;
    };
    for (char16_t c : m_before)
        put(c);
    for (const char* p = number; *p; ++p)
        put(static_cast<unsigned char>(*p));
    for (char16_t c : m_after)
        put(c);
    out[used] = 0;
}

}  // namespace gaugebase
