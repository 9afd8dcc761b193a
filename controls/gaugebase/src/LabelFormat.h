// The format of an axis's tick labels, as a host gives it ("%.1f",
// "%5.2f m", "%.0f%%"). The text is used only when it is literal text with
// "%%" and exactly one floating conversion: flags, a width and a precision
// of at most two digits each, an optional l or L (a double either way) and
// one of e E f g G. Anything else ("%s", "%n", "%d", two conversions, a
// '*' width) formats as "%.1f", so no host text is ever handed to printf
// as it stands.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace gaugebase {

class LabelFormat {
public:
    LabelFormat() : LabelFormat(u"%.1f") {}
    explicit LabelFormat(std::u16string_view text);

    // The text as the host gave it (what the property returns).
    const std::u16string& text() const { return m_text; }
    // Whether that text is the one in use (false: the "%.1f" fallback).
    bool accepted() const { return m_accepted; }
    // Writes the value's label into `out`, cut to `capacity` - 1 units and
    // always terminated.
    void format(double value, WCHAR* out, size_t capacity) const;

private:
    bool parse(std::u16string_view text);

    std::u16string m_text;
    bool m_accepted = false;
    std::u16string m_before;  // literal text, "%%" already made "%"
    std::string m_conversion;  // "%...f", for snprintf
    std::u16string m_after;
};

}  // namespace gaugebase
