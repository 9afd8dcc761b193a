/*
 * Maps single bytes between upper and lower case in code page 1252, and builds case-blind
 * comparison, prefix testing and a bounded copy into a caller's buffer on top of that. Comparison
 * and prefix testing both fold each byte through to_lower_1252, so the two case maps must stay
 * inverse to each other for matching to be symmetric.
 */
#include "helm/user/text_1252.h"

#include <algorithm>
#include <cstring>

namespace helm::user {

char to_upper_1252(char c)
{
    // The cast to unsigned makes bytes above 0x7F compare as 0x80 to 0xFF rather than as negative
    // values.
    auto b = static_cast<unsigned char>(c);
    // Letters in both ranges sit 0x20 above their capitals, e.g. 'a' (0x61) becomes 'A' (0x41);
    // 0xF7 is excluded from the shift.
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
        return static_cast<char>(b - 0x20);
    switch (b) {
    case 0x9A: return static_cast<char>(0x8A);  // s caron
    case 0x9C: return static_cast<char>(0x8C);  // oe
    case 0x9E: return static_cast<char>(0x8E);  // z caron
    case 0xFF: return static_cast<char>(0x9F);  // y diaeresis
    default: return c;
    }
}

char to_lower_1252(char c)
{
    auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return static_cast<char>(b + 0x20);
    switch (b) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
    }
}

int compare_nocase_1252(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(to_lower_1252(a[i]));
        auto y = static_cast<unsigned char>(to_lower_1252(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When the common prefix matches, the shorter string orders first, so "ab" sorts before "ABC".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool starts_with_nocase_1252(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && compare_nocase_1252(text.substr(0, prefix.size()), prefix) == 0;
}

LRESULT copy_text_out(std::string_view text, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return 0;
    // One byte is kept for the terminator: with size 4 and text "hello", 3 bytes are copied and 3
    // is returned, a count that excludes the terminator.
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

}  // namespace helm::user
