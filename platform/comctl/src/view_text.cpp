/*
 * Measures the pixel size of text in the font a control draws with, and keeps a bold copy of that
 * font. view_font asks the control with WM_GETFONT and falls back to the stock default GUI font.
 * The Measure helper selects that font, or a caller's font, into a memory DC and puts the old
 * object back before deleting the DC when the scope ends. label_width and line_height each open
 * one such DC and return a fixed fallback size when the DC or the measurement fails. BoldFont owns
 * the one bold font it last made.
 */
#include "view_text.h"

#include <algorithm>

namespace helm::comctl {

namespace {

// A measuring context with the control's font selected; ends with the scope.
class Measure {
public:
    Measure(HWND control, HFONT font)
    {
        m_dc = CreateCompatibleDC(nullptr);
        // With no explicit font, the control's own font is measured, or the default GUI font when
        // the control has none.
        if (!font)
            font = view_font(control);
        if (m_dc)
            m_old = SelectObject(m_dc, font);
    }
    ~Measure()
    {
        if (m_dc) {
            // The previous object goes back into the DC before deletion, so the font is not left
            // selected in a deleted DC.
            SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
    }
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;
    HDC dc() const { return m_dc; }

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

}  // namespace

HFONT view_font(HWND control)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0));
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int label_width(HWND control, std::string_view text, HFONT font)
{
    if (text.empty())
        return 0;
    Measure measure(control, font);
    SIZE size{};
    // Labels are bounded so a huge text costs a bounded measurement.
    const int count = static_cast<int>(std::min<size_t>(text.size(), 4096));
    if (!measure.dc() || !GetTextExtentPoint32(measure.dc(), text.data(), count, &size))
        return 6 * count;
    return size.cx;
}

int line_height(HWND control)
{
    Measure measure(control, nullptr);
    TEXTMETRIC metrics{};
    if (!measure.dc() || !GetTextMetrics(measure.dc(), &metrics))
        return 13;
    return metrics.tmHeight;
}

BoldFont::~BoldFont()
{
    if (m_bold)
        DeleteObject(m_bold);
}

HFONT BoldFont::of(HWND control)
{
    HFONT source = view_font(control);
    // Reused only while the control still reports the same font; after a WM_SETFONT the old bold
    // copy is deleted and a new one is made.
    if (m_bold && source == m_source)
        return m_bold;
    if (m_bold)
        DeleteObject(m_bold);
    LOGFONT description{};
    GetObject(source, sizeof description, &description);
    description.lfWeight = FW_BOLD;
    m_source = source;
    m_bold = CreateFontIndirect(&description);
    // If CreateFontIndirect fails, the control's own font is handed out instead.
    return m_bold ? m_bold : source;
}

}  // namespace helm::comctl
