/*
 * Keeps a position inside a range whose bounds may run either way, and changes it through set_pos,
 * the held arrows and the up and down keys, either on the control or through a subclassed buddy. A
 * press steps once, then the repeat timer steps again with an increment that grows with the
 * accelerator table. Every step goes through step: it rereads the buddy's number with current,
 * offers the delta to the parent, wraps or clamps, writes the buddy back and sends the scroll
 * message. The buddy subclass entries live in one global map guarded by a mutex, which link_buddy,
 * unlink_buddy and buddy_proc share.
 */
#include "up_down.h"

#include <algorithm>
#include <cstdio>
#include "helm/kernel/clock.h"
#include <cstdlib>

namespace helm::comctl {

namespace {
// A held arrow steps again after a pause, then steadily.
constexpr UINT_PTR repeat_timer = 0x7D01;
// The first repeat fires after repeat_delay_ms. The WM_TIMER handler then resets the same timer id
// to repeat_interval_ms, so the long pause happens once per press.
constexpr UINT repeat_delay_ms = 400;
constexpr UINT repeat_interval_ms = 100;
// A buddy's text is read up to this many characters; a number is shorter.
constexpr int buddy_text_max = 64;

// The buddy's arrow keys step the up-down that has UDS_ARROWKEYS: the buddy
// is subclassed, and its procedure before is kept here with its up-down.
struct BuddyLink {
    HWND up_down;
    WNDPROC previous;
};
// Every lookup and change of buddy_links takes this lock.
std::mutex g_links_mutex;
std::unordered_map<uint32_t, BuddyLink>& buddy_links()
{
    // Created on first use and never deleted, so the map is not destroyed at program exit.
    static auto* links = new std::unordered_map<uint32_t, BuddyLink>;
    return *links;
}
// The map is keyed by the window handle's low 32 bits.
uint32_t key_of(HWND w) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(w)); }

LRESULT CALLBACK buddy_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    BuddyLink link{};
    {
        std::lock_guard lock(g_links_mutex);
        auto it = buddy_links().find(key_of(window));
        // A window with no entry falls back to DefWindowProc, since no previous procedure is known
        // for it.
        if (it == buddy_links().end())
            return DefWindowProc(window, message, wParam, lParam);
        // The link is copied out under the lock, so the previous procedure can be called after the
        // lock is released. On WM_NCDESTROY the entry is erased while the copy still forwards that
        // last message.
        link = it->second;
        if (message == WM_NCDESTROY)
            buddy_links().erase(it);
    }
    // Only the up and down arrows are taken, and only while the linked up-down is still a window
    // and an UpDown. Everything else goes to the buddy's previous procedure, including every
    // message once unlink_buddy has set up_down to nullptr.
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(link.up_down)) {
        if (auto control = controls::control_of<UpDown>(link.up_down)) {
            control->step(wParam == VK_UP ? 1 : -1, 1);
            return 0;
        }
    }
    return CallWindowProc(link.previous, window, message, wParam, lParam);
}

void link_buddy(HWND buddy, HWND up_down)
{
    std::lock_guard lock(g_links_mutex);
    auto it = buddy_links().find(key_of(buddy));
    // A buddy that is already linked is only repointed to the new up-down, so it is not wrapped
    // twice and the first previous procedure stays kept.
    if (it != buddy_links().end()) {
        it->second.up_down = up_down;
        return;
    }
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buddy_proc)));
    // With no previous procedure returned, no entry is made, and buddy_proc then hands that
    // window's messages to DefWindowProc.
    if (previous)
        buddy_links()[key_of(buddy)] = {up_down, previous};
}

void unlink_buddy(HWND buddy, HWND up_down)
{
    std::lock_guard lock(g_links_mutex);
    auto it = buddy_links().find(key_of(buddy));
    // Only the up-down that holds the link may undo it.
    if (it == buddy_links().end() || it->second.up_down != up_down)
        return;
    // Put the procedure back only if nobody subclassed the buddy since.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(buddy, GWLP_WNDPROC)) == buddy_proc) {
        SetWindowLongPtr(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
        buddy_links().erase(it);
    } else {
        // The subclass stays in place so the later subclass's chain keeps working; with up_down
        // cleared, buddy_proc forwards every message.
        it->second.up_down = nullptr;
    }
}

// Digits with a thousands separator every three, as the user's locale
// (English) writes them.
std::string with_thousands(int value)
{
    // Widened to long long so that negating INT_MIN does not overflow.
    const long long v = value;
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it. For 1234567
        // that is before indexes 1 and 4, giving 1,234,567.
        if (i && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}
}  // namespace

UpDown::UpDown(HWND window, const CREATESTRUCT&) : m_window(window) {}

LRESULT CALLBACK UpDown::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return controls::run_control<UpDown>(window, message, wParam, lParam, [](HWND w, const CREATESTRUCT& cs) {
        return std::make_shared<UpDown>(w, cs);
    });
}

// Succeeds only when the whole text parses in m_base and the value lies within the range,
// whichever way round the bounds are. On failure, value is left untouched.
bool UpDown::read_buddy(int& value) const
{
    if (!m_buddy || !IsWindow(m_buddy))
        return false;
    char text[buddy_text_max + 1] = {};
    // The buffer holds buddy_text_max characters plus the terminator.
    GetWindowText(m_buddy, text, sizeof text);
    std::string digits;
    for (const char* c = text; *c; ++c) {
        // Commas are dropped only in base 10, spaces in any base, so "1,234" reads as 1234.
        if (*c == ',' && m_base == 10)
            continue;  // thousands separators
        if (*c != ' ')
            digits += *c;
    }
    if (digits.empty())
        return false;
    const char* start = digits.c_str();
    int base = m_base;
    // In base 16, an 0x or 0X prefix, as write_buddy writes it, is skipped before parsing.
    if (base == 16 && (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0))
        start += 2;
    char* end = nullptr;
    const long long parsed = std::strtoll(start, &end, base);
    // Nothing parsed, or characters left over (such as "12a" in base 10), means the text is not a
    // number.
    if (end == start || *end != '\0')
        return false;
    const int low = std::min(m_low, m_high);
    const int high = std::max(m_low, m_high);
    if (parsed < low || parsed > high)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

void UpDown::write_buddy() const
{
    // Writes only with UDS_SETBUDDYINT. Hex shows the position's bits as unsigned, so -1 becomes
    // 0xFFFFFFFF.
    if (!(style() & UDS_SETBUDDYINT) || !m_buddy || !IsWindow(m_buddy))
        return;
    std::string text;
    if (m_base == 16) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(m_pos));
        text = hex;
    } else if (style() & UDS_NOTHOUSANDS) {
        text = std::to_string(m_pos);
    } else {
        text = with_thousands(m_pos);
    }
    SetWindowText(m_buddy, text.c_str());
}

// With UDS_SETBUDDYINT and a buddy, a readable buddy number becomes the position; otherwise m_pos
// is kept and error reports the failure. Without the style, error is always false.
int UpDown::current(bool* error)
{
    bool failed = false;
    if ((style() & UDS_SETBUDDYINT) && m_buddy) {
        int value = 0;
        if (read_buddy(value))
            m_pos = value;
        else
            failed = true;
    }
    if (error)
        *error = failed;
    return m_pos;
}

// Clamps to the range, writes the buddy and returns the position held before.
LRESULT UpDown::set_pos(int pos)
{
    const int before = m_pos;
    const int low = std::min(m_low, m_high);
    const int high = std::max(m_low, m_high);
    m_pos = std::clamp(pos, low, high);
    write_buddy();
    return before;
}

// Acts only with UDS_ALIGNLEFT or UDS_ALIGNRIGHT. The up-down takes the buddy's height and sits at
// one edge of the buddy's old rectangle, and the buddy narrows by the up-down's width, never below
// zero.
void UpDown::align_to_buddy()
{
    if (!(style() & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)) || !m_buddy || !IsWindow(m_buddy))
        return;
    HWND parent = GetParent(m_window);
    RECT buddy{};
    RECT own{};
    GetWindowRect(m_buddy, &buddy);
    GetWindowRect(m_window, &own);
    // The buddy's screen rectangle is mapped into the parent's client coordinates, which
    // SetWindowPos uses for child windows.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&buddy), 2);
    const int width = own.right - own.left;
    const int height = buddy.bottom - buddy.top;
    // The buddy gives up the up-down's width on the side it takes.
    if (style() & UDS_ALIGNLEFT) {
        SetWindowPos(m_window, nullptr, buddy.left, buddy.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(m_buddy, nullptr, buddy.left + width, buddy.top, std::max<LONG>(0, buddy.right - buddy.left - width),
                     height, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(m_window, nullptr, buddy.right - width, buddy.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        // On the right side the buddy keeps its place (SWP_NOMOVE) and only narrows. A 100-wide
        // buddy at x 10 beside a 16-wide up-down becomes 84 wide, with the up-down at x 94.
        SetWindowPos(m_buddy, nullptr, 0, 0, std::max<LONG>(0, buddy.right - buddy.left - width), height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
}

// Unlinks the old buddy, then takes the new one only if it is a window (otherwise none). The new
// buddy is subclassed for UDS_ARROWKEYS, aligned and given the position. Returns the old buddy.
HWND UpDown::set_buddy(HWND buddy)
{
    HWND before = m_buddy;
    if (before && IsWindow(before))
        unlink_buddy(before, m_window);
    m_buddy = IsWindow(buddy) ? buddy : nullptr;
    if (m_buddy) {
        if (style() & UDS_ARROWKEYS)
            link_buddy(m_buddy, m_window);
        align_to_buddy();
        write_buddy();
    }
    return before;
}

// The last accelerator whose nSec has passed since the press sets the step, so later entries win
// over earlier ones. With the default table, a 3-second hold gives 5. The result is kept within 1
// to 0x7fffffff, so an nInc of 0 steps by 1.
int UpDown::increment_now() const
{
    if (!m_pressed || m_accel.empty())
        return 1;
    const DWORD seconds = (GetTickCount() - m_pressed_since) / 1000;
    UINT inc = m_accel.front().nInc;
    for (const UDACCEL& a : m_accel)
        if (seconds >= a.nSec)
            inc = a.nInc;
    return static_cast<int>(std::max<UINT>(1, std::min<UINT>(inc, 0x7fffffff)));
}

bool UpDown::step(int direction, int increment)
{
    // The buddy is reread first, so a number typed into it is where the step starts.
    const int now = current(nullptr);
    // The up arrow goes toward the upper bound, whichever way the range runs.
    const int sign = m_high >= m_low ? 1 : -1;
    NMUPDOWN block{};
    block.iPos = now;
    // For the default range of 100 to 0, sign is -1, so the up arrow with increment 1 offers a
    // delta of -1, toward 0.
    block.iDelta = direction * sign * increment;
    // A nonzero answer to UDN_DELTAPOS refuses the step. iDelta is read back after the notice, so
    // whatever delta the block then holds is the one applied.
    if (notify(m_window, UDN_DELTAPOS, block.hdr) || !IsWindow(m_window))
        return false;
    const int low = std::min(m_low, m_high);
    const int high = std::max(m_low, m_high);
    // Summed in long long so that a large delta cannot overflow int.
    long long next = static_cast<long long>(m_pos) + block.iDelta;
    if (next > high || next < low) {
        // With UDS_WRAP, passing a bound lands exactly on the other bound rather than carrying the
        // excess. In 0 to 10, at 9 with a delta of 5, the position becomes 0.
        if (style() & UDS_WRAP)
            next = next > high ? low : high;
        else
            next = std::clamp<long long>(next, low, high);
    }
    // No move, such as at a bound without wrap, sends no scroll message.
    if (next == m_pos)
        return false;
    m_pos = static_cast<int>(next);
    write_buddy();
    send_scroll(SB_THUMBPOSITION);
    return true;
}

// The position travels in the high word, cut to 16 bits, and the up-down's handle travels in
// lParam.
void UpDown::send_scroll(int code) const
{
    HWND parent = GetParent(m_window);
    if (!parent)
        return;
    SendMessage(parent, horizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(m_pos)),
                reinterpret_cast<LPARAM>(m_window));
}

// In a vertical control the upper half is up; in a horizontal one the right half is up, and the
// midpoint belongs to the right arrow.
int UpDown::arrow_at(POINT p) const
{
    RECT client{};
    GetClientRect(m_window, &client);
    if (horizontal())
        return p.x >= client.right / 2 ? 1 : -1;
    return p.y < client.bottom / 2 ? 1 : -1;
}

// A second press while one is held is ignored.
LRESULT UpDown::on_button_down(POINT p)
{
    if (m_pressed)
        return 0;
    m_pressed = arrow_at(p);
    m_pressed_since = GetTickCount();
    controls::capture_mouse(m_window);
    // The buddy keeps (or gets) the focus while the arrows step it.
    if (m_buddy && IsWindow(m_buddy) && GetFocus() != m_buddy)
        SetFocus(m_buddy);
    // SetFocus runs other windows' focus handlers, which may destroy this control, so it is
    // checked before stepping.
    if (!IsWindow(m_window))
        return 0;
    step(m_pressed, 1);
    // The timer starts only if the first step left the control alive and still pressed.
    if (IsWindow(m_window) && m_pressed)
        SetTimer(m_window, repeat_timer, repeat_delay_ms, nullptr);
    return 0;
}

// Ends a press, whether from mouse up, capture loss or WM_CANCELMODE: stops the repeat, releases
// the mouse and closes with SB_ENDSCROLL.
LRESULT UpDown::on_button_up()
{
    if (!m_pressed)
        return 0;
    m_pressed = 0;
    KillTimer(m_window, repeat_timer);
    controls::release_mouse(m_window);
    send_scroll(SB_ENDSCROLL);
    return 0;
}

LRESULT UpDown::on_key(WPARAM key)
{
    // Keys on the control itself step only with UDS_ARROWKEYS; other keys go to DefWindowProc with
    // lParam dropped.
    if ((style() & UDS_ARROWKEYS) && (key == VK_UP || key == VK_DOWN)) {
        step(key == VK_UP ? 1 : -1, 1);
        return 0;
    }
    return DefWindowProc(m_window, WM_KEYDOWN, key, 0);
}

LRESULT UpDown::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // With UDS_AUTOBUDDY, the window before this one in z-order becomes the buddy.
        if ((style() & UDS_AUTOBUDDY))
            set_buddy(GetWindow(m_window, GW_HWNDPREV));
        return 0;
    case UDM_SETRANGE:
        // The upper bound in the low word, the lower in the high word.
        m_high = static_cast<short>(LOWORD(lParam));
        m_low = static_cast<short>(HIWORD(lParam));
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(static_cast<WORD>(m_high), static_cast<WORD>(m_low));
    case UDM_SETRANGE32:
        m_low = static_cast<int>(wParam);
        m_high = static_cast<int>(lParam);
        return 0;
    case UDM_GETRANGE32:
        if (auto* low = reinterpret_cast<int*>(wParam))
            *low = m_low;
        if (auto* high = reinterpret_cast<int*>(lParam))
            *high = m_high;
        return 0;
    case UDM_SETPOS:
        // The 16-bit form clamps the signed low word and returns the previous position cut to 16
        // bits.
        return static_cast<WORD>(set_pos(static_cast<short>(LOWORD(lParam))));
    case UDM_SETPOS32:
        return set_pos(static_cast<int>(lParam));
    case UDM_GETPOS: {
        bool error = false;
        const int pos = current(&error);
        // The high word is 1 when the buddy's text was not a number within the range.
        return MAKELONG(static_cast<WORD>(pos), error ? 1 : 0);
    }
    case UDM_GETPOS32: {
        bool error = false;
        const int pos = current(&error);
        if (auto* flag = reinterpret_cast<BOOL*>(lParam))
            *flag = error ? TRUE : FALSE;
        return pos;
    }
    case UDM_SETBUDDY:
        return reinterpret_cast<LRESULT>(set_buddy(reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(m_buddy);
    case UDM_SETACCEL: {
        const auto* accel = reinterpret_cast<const UDACCEL*>(lParam);
        // A missing, empty or over-long table (more than 1024 entries) is refused, and the old
        // table is kept.
        if (!accel || wParam == 0 || wParam > 1024)
            return FALSE;
        m_accel.assign(accel, accel + wParam);
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* out = reinterpret_cast<UDACCEL*>(lParam);
        // Copies at most wParam entries but returns the full count, so a null buffer can ask for
        // the size.
        const size_t n = std::min<size_t>(wParam, m_accel.size());
        if (out)
            std::copy_n(m_accel.begin(), n, out);
        return static_cast<LRESULT>(m_accel.size());
    }
    case UDM_SETBASE: {
        // Any base other than 10 or 16 is refused with 0; a change rewrites the buddy in the new
        // base.
        if (wParam != 10 && wParam != 16)
            return 0;
        const int before = m_base;
        m_base = static_cast<int>(wParam);
        write_buddy();
        return before;
    }
    case UDM_GETBASE:
        return m_base;
    case WM_LBUTTONDOWN:
    // A double click counts as a press like the first click.
    case WM_LBUTTONDBLCLK:
        return on_button_down(controls::point_of(lParam));
    case WM_LBUTTONUP:
        return on_button_up();
    case WM_TIMER:
        if (wParam != repeat_timer)
            return DefWindowProc(m_window, message, wParam, lParam);
        if (m_pressed) {
            // Each tick resets the timer to the steady interval, then steps by the accelerated
            // increment.
            SetTimer(m_window, repeat_timer, repeat_interval_ms, nullptr);
            step(m_pressed, increment_now());
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the press; a capture change to this window
        // itself does not.
        if (m_pressed && reinterpret_cast<HWND>(lParam) != m_window)
            on_button_up();
        return 0;
    case WM_CANCELMODE:
        on_button_up();
        return 0;
    case WM_KEYDOWN:
        return on_key(wParam);
    case WM_DESTROY:
        // The buddy's subclass is undone as the control goes, or cleared when another subclass
        // sits on top.
        if (m_buddy && IsWindow(m_buddy))
            unlink_buddy(m_buddy, m_window);
        return DefWindowProc(m_window, message, wParam, lParam);
    case WM_PAINT:
        return on_paint();
    default:
        return controls::unhandled_message(m_window, message, wParam, lParam);
    }
}

// Two scroll-bar arrow buttons, the held one pushed.
LRESULT UpDown::on_paint()
{
    Paint paint(m_window);
    HDC dc = paint.dc();
    if (!dc)
        return 0;
    const RECT client = paint.client();
    RECT up = client;
    RECT down = client;
    // The split matches arrow_at: left half down and right half up when horizontal, top half up
    // when vertical.
    if (horizontal()) {
        down.right = client.right / 2;
        up.left = down.right;
    } else {
        up.bottom = client.bottom / 2;
        down.top = up.bottom;
    }
    // Both arrows are drawn inactive while the control is disabled, and the held arrow, given by
    // m_pressed's sign, is drawn pushed.
    const UINT off = IsWindowEnabled(m_window) ? 0 : DFCS_INACTIVE;
    DrawFrameControl(dc, &up, DFC_SCROLL,
                     (horizontal() ? DFCS_SCROLLRIGHT : DFCS_SCROLLUP) | off | (m_pressed > 0 ? DFCS_PUSHED : 0));
    DrawFrameControl(dc, &down, DFC_SCROLL,
                     (horizontal() ? DFCS_SCROLLLEFT : DFCS_SCROLLDOWN) | off | (m_pressed < 0 ? DFCS_PUSHED : 0));
    return 0;
}

}  // namespace helm::comctl
