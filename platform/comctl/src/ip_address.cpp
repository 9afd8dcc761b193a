/*
 * Runs the IP address control: four fields of up to three decimal digits kept as strings, so a
 * blank field is an empty string rather than zero, each with its own low and high range. Typed
 * characters and keys go through on_char and on_key, which change fields with move_to; leaving a
 * field through leave_field clamps its value and sends IPN_FIELDCHANGED, whose answer may set the
 * field again. The IPM_ messages and WM_SETTEXT/WM_GETTEXT read and write the same fields, as one
 * DWORD with field 0 in the high byte or as dotted text. Painting and mouse clicks both split the
 * client width into four equal quarters.
 */
#include "ip_address.h"
#include "helm/user/text_1252.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace helm::comctl {

namespace {
// The edit notifications the control passes on to its parent.
constexpr int en_setfocus = 0x0100;
constexpr int en_killfocus = 0x0200;
constexpr int en_change = 0x0300;
}  // namespace

// The control has the sunken edge of the edits beside it whatever its
// template says, as Windows' does.
IpAddress::IpAddress(HWND window, const CREATESTRUCT& cs) : m_window(window)
{
    SetWindowLong(window, GWL_EXSTYLE, static_cast<LONG>(cs.dwExStyle | WS_EX_CLIENTEDGE));
}

LRESULT CALLBACK IpAddress::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return controls::run_control<IpAddress>(window, message, wParam, lParam,
                                 [](HWND w, const CREATESTRUCT& cs) { return std::make_shared<IpAddress>(w, cs); });
}

void IpAddress::set_value(int field, int value)
{
    // A negative value blanks the field; there is no range check, and the callers here pass either
    // bytes or -1.
    m_fields[static_cast<size_t>(field)].digits = value < 0 ? std::string() : std::to_string(value);
}

int IpAddress::blank_count() const
{
    return static_cast<int>(std::count_if(m_fields.begin(), m_fields.end(), [](const Field& f) {
        return f.digits.empty();
    }));
}

DWORD IpAddress::address() const
{
    DWORD a = 0;
    for (const Field& f : m_fields)
        a = (a << 8) | static_cast<DWORD>(std::max(0, value_of(f)) & 0xff);
    return a;
}

std::string IpAddress::text() const
{
    std::string t;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i)
            t += '.';
        t += m_fields[i].digits;
    }
    return t;
}

void IpAddress::changed()
{
    InvalidateRect(m_window, nullptr, TRUE);
    // Each digit change repaints and sends EN_CHANGE to the parent.
    controls::notify_parent(m_window, en_change);
}

void IpAddress::leave_field()
{
    Field& f = m_fields[static_cast<size_t>(m_field)];
    int value = value_of(f);
    // Only a field holding a value is clamped; a blank one is reported as it is.
    if (value >= 0) {
        const int held = std::clamp(value, static_cast<int>(f.low), static_cast<int>(f.high));
        // With range 10..200, leaving a field holding 250 sets it to 200 and sends EN_CHANGE
        // before IPN_FIELDCHANGED.
        if (held != value) {
            set_value(m_field, held);
            value = held;
            changed();
        }
    }
    NMIPADDRESS block{};
    block.iField = m_field;
    block.iValue = value;
    // The field index is copied before notifying, and nothing is touched afterwards unless the
    // window still exists, since the parent's handler may act on the control.
    const int field = m_field;
    notify(m_window, IPN_FIELDCHANGED, block.hdr);
    if (!IsWindow(m_window))
        return;
    // The parent may put another value in the field, within its range.
    Field& after = m_fields[static_cast<size_t>(field)];
    // The parent's value is taken only if it differs and lies within the field's range; it
    // repaints but sends no EN_CHANGE.
    if (block.iValue != value && block.iValue >= after.low && block.iValue <= after.high) {
        set_value(field, block.iValue);
        InvalidateRect(m_window, nullptr, TRUE);
    }
}

void IpAddress::move_to(int next)
{
    // Targets clamp to 0..3, so Left in the first field or Right in the last stays put; staying
    // only rearms replace mode, without leave_field or a notification.
    next = std::clamp(next, 0, 3);
    if (next == m_field) {
        m_replace = true;
        return;
    }
    leave_field();
    m_field = next;
    m_replace = true;
    m_advanced = false;
}

LRESULT IpAddress::on_char(char c)
{
    // m_advanced holds only for the character right after an automatic move; any character clears
    // it.
    const bool advanced = std::exchange(m_advanced, false);
    Field& f = m_fields[static_cast<size_t>(m_field)];
    if (c >= '0' && c <= '9') {
        if (m_replace) {
            f.digits.clear();
            m_replace = false;
        }
        // A full field ignores further digits.
        if (f.digits.size() >= 3)
            return 0;
        f.digits += c;
        changed();
        // The third digit moves on unless this is the last field or the window was destroyed
        // during EN_CHANGE; m_advanced is set after move_to has cleared it.
        if (IsWindow(m_window) && f.digits.size() == 3 && m_field < 3) {
            move_to(m_field + 1);
            m_advanced = true;
        }
        return 0;
    }
    if (c == '.' || c == ' ') {
        // The dot ends the field it is typed in; one right after the third
        // digit moved on ends nothing more.
        if (!advanced && !f.digits.empty() && m_field < 3)
            move_to(m_field + 1);
        return 0;
    }
    if (c == '\b') {
        // In replace mode or on an empty field, a filled field is cleared whole; an empty one
        // moves to the previous field with replace off, so the next Backspace removes one digit
        // there.
        if (m_replace || f.digits.empty()) {
            if (!f.digits.empty()) {
                f.digits.clear();
                m_replace = false;
                changed();
            } else if (m_field > 0) {
                move_to(m_field - 1);
                m_replace = false;
            }
            return 0;
        }
        f.digits.pop_back();
        changed();
        return 0;
    }
    return 0;
}

LRESULT IpAddress::on_key(WPARAM key)
{
    switch (key) {
    // Arrow, Home and End keys only change fields; the digits stay.
    case VK_LEFT: move_to(m_field - 1); return 0;
    case VK_RIGHT: move_to(m_field + 1); return 0;
    case VK_HOME: move_to(0); return 0;
    case VK_END: move_to(3); return 0;
    // Delete clears the whole current field at once.
    case VK_DELETE:
        if (!m_fields[static_cast<size_t>(m_field)].digits.empty()) {
            m_fields[static_cast<size_t>(m_field)].digits.clear();
            changed();
        }
        return 0;
    default: return DefWindowProc(m_window, WM_KEYDOWN, key, 0);
    }
}

LRESULT IpAddress::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Asks the dialog manager for characters and arrows, so they reach on_char and on_key
        // instead of moving dialog focus.
        return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case IPM_CLEARADDRESS:
        // Clearing sends neither EN_CHANGE nor IPN_FIELDCHANGED.
        for (Field& f : m_fields)
            f.digits.clear();
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case IPM_SETADDRESS: {
        const auto a = static_cast<DWORD>(lParam);
        // The high byte goes to field 0: 0x0A000001 sets 10, 0, 0, 1.
        for (int i = 0; i < 4; ++i)
            set_value(i, static_cast<int>((a >> (8 * (3 - i))) & 0xff));
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    }
    case IPM_GETADDRESS:
        if (auto* out = reinterpret_cast<DWORD*>(lParam))
            *out = address();
        // Returns the count of non-blank fields; blank ones are written as 0 in the DWORD.
        return 4 - blank_count();
    case IPM_SETRANGE: {
        const auto low = static_cast<BYTE>(lParam & 0xff);
        const auto high = static_cast<BYTE>((lParam >> 8) & 0xff);
        // lParam holds low in its low byte and high in the next; wParam must name a field 0..3.
        // Values already in the field are not re-clamped.
        if (wParam > 3 || low > high)
            return FALSE;
        m_fields[wParam].low = low;
        m_fields[wParam].high = high;
        return TRUE;
    }
    case IPM_SETFOCUS: {
        int field = static_cast<int>(wParam);
        if (wParam > 3) {
            // Past the fields: the first blank one, else the first.
            auto blank = std::find_if(m_fields.begin(), m_fields.end(), [](const Field& f) {
                return f.digits.empty();
            });
            field = blank == m_fields.end() ? 0 : static_cast<int>(blank - m_fields.begin());
        }
        // SetFocus sends focus messages, so the window is checked to still exist before moving.
        if (GetFocus() != m_window)
            SetFocus(m_window);
        if (IsWindow(m_window))
            move_to(field);
        return 0;
    }
    case IPM_ISBLANK:
        return blank_count() == 4 ? TRUE : FALSE;
    case WM_GETTEXT:
        return helm::user::copy_text_out(text(), reinterpret_cast<char*>(lParam), wParam);
    case WM_GETTEXTLENGTH:
        // The length is that of the dotted text, so an all-blank control gives 3 for "...".
        return static_cast<LRESULT>(text().size());
    case WM_SETTEXT: {
        // "a.b.c.d"; a part that is no number up to 255 is blank.
        const char* s = reinterpret_cast<const char*>(lParam);
        // At most 64 characters are read; a null pointer blanks all four fields.
        std::string t = s ? std::string(s, strnlen(s, 64)) : std::string();
        size_t start = 0;
        for (int i = 0; i < 4; ++i) {
            // Missing parts are blank: for "10.1" the third and fourth parts start past the end
            // and set -1. Parts beyond the fourth are ignored.
            const size_t dot = std::min(t.find('.', start), t.size());
            const std::string part = start <= t.size() ? t.substr(start, dot - start) : std::string();
            const bool digits = !part.empty() && part.size() <= 3 &&
                                std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
            set_value(i, digits && std::stoi(part) <= 255 ? std::stoi(part) : -1);
            start = dot + 1;
        }
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    }
    case WM_CHAR:
        return on_char(static_cast<char>(wParam));
    case WM_KEYDOWN:
        return on_key(wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        RECT client{};
        GetClientRect(m_window, &client);
        const POINT p = controls::point_of(lParam);
        // The click picks a quarter of the client width: in a 200-pixel-wide control x = 120 gives
        // 120 * 4 / 200 = 2, the third field.
        const int field = client.right > 0 ? std::clamp(static_cast<int>(p.x * 4 / client.right), 0, 3) : 0;
        if (GetFocus() != m_window)
            SetFocus(m_window);
        if (IsWindow(m_window))
            move_to(field);
        return 0;
    }
    case WM_SETFOCUS:
        m_has_focus = true;
        // Gaining focus rearms replace mode, so the first digit typed overwrites the current
        // field.
        m_replace = true;
        controls::notify_parent(m_window, en_setfocus);
        return 0;
    case WM_KILLFOCUS:
        // Focus is given up only once it was recorded, so leave_field sends IPN_FIELDCHANGED for
        // the field being left, before EN_KILLFOCUS.
        if (m_has_focus) {
            m_has_focus = false;
            leave_field();
            if (IsWindow(m_window))
                controls::notify_parent(m_window, en_killfocus);
        }
        return 0;
    case WM_PAINT:
        return on_paint();
    case WM_ENABLE:
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    default:
        return controls::unhandled_message(m_window, message, wParam, lParam);
    }
}

// An edit's colours (the button face when disabled), each field's digits
// centred in its quarter and the dots between.
LRESULT IpAddress::on_paint()
{
    const bool enabled = IsWindowEnabled(m_window) != FALSE;
    // A disabled control asks its parent for colours with WM_CTLCOLORSTATIC instead of
    // WM_CTLCOLOREDIT.
    controls::PaintScope paint(m_window, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    HDC dc = paint.dc();
    if (!dc)
        return 0;
    RECT client = paint.client();
    // A parent brush is used only when enabled; otherwise the system window or face colour fills
    // the client.
    FillRect(dc, &client, enabled && paint.brush() ? paint.brush() : GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_3DFACE));
    // Each field gets a quarter of the width; remainder columns at the right hold no digits.
    const int width = client.right / 4;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    for (int i = 0; i < 4; ++i) {
        RECT field{i * width, 0, (i + 1) * width, client.bottom};
        const std::string& digits = m_fields[static_cast<size_t>(i)].digits;
        DrawText(dc, digits.c_str(), static_cast<int>(digits.size()), &field, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (i < 3) {
            // Each dot sits in a 6-pixel box centred on the boundary between two quarters.
            RECT dot{(i + 1) * width - 3, 0, (i + 1) * width + 3, client.bottom};
            DrawText(dc, ".", 1, &dot, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    return 0;
}

}  // namespace helm::comctl
