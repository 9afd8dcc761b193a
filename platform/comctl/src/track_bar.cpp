/*
 * Implements the track bar window behind the TrackBar class declared in track_bar.h. handle
 * dispatches each message, and all geometry flows from channel() through offset_of and pos_at to
 * thumb(), which painting and hit testing share. Keys, mouse presses, drags and the repeat timer
 * all change the position through set_pos and then report with send, so the parent always sees the
 * new position. m_press carries a mouse press across button down, move, timer, capture loss and
 * button up, and on_button_up is the one place that ends it.
 */
#include "track_bar.h"

#include <algorithm>

namespace helm::comctl {

namespace {
// The classic proportions: the channel is inset from the ends by a margin,
// the thumb is 11 pixels along it.
constexpr int margin = 8;
constexpr int thumb_width = 11;
constexpr int channel_depth = 4;
// A press on the channel pages again after a pause, then steadily.
constexpr UINT_PTR repeat_timer = 0x7B01;
constexpr UINT repeat_delay_ms = 400;
constexpr UINT repeat_interval_ms = 100;
}  // namespace

// The CREATESTRUCT is unused; range, position and sizes start from the member defaults.
TrackBar::TrackBar(HWND window, const CREATESTRUCT&) : m_window(window) {}

LRESULT CALLBACK TrackBar::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return controls::run_control<TrackBar>(window, message, wParam, lParam, [](HWND w, const CREATESTRUCT& cs) {
        return std::make_shared<TrackBar>(w, cs);
    });
}

RECT TrackBar::channel() const
{
    RECT client{};
    GetClientRect(m_window, &client);
    // A selection range needs room inside the channel to show.
    const int depth = (controls::style_of(m_window) & TBS_ENABLESELRANGE) ? 2 * channel_depth : channel_depth;
    if (vertical())
        return {margin, margin, margin + depth, std::max<LONG>(margin, client.bottom - margin)};
    return {margin, margin, std::max<LONG>(margin, client.right - margin), margin + depth};
}

int TrackBar::offset_of(int pos) const
{
    const RECT c = channel();
    // Travel is the channel length less the thumb, never negative. For a 100-pixel client the
    // channel runs 8..92, travel is 73, and position 50 of 0..100 puts the thumb's edge at 8 +
    // 50*73/100 = 44. The 64-bit arithmetic keeps the product from overflowing.
    const long long travel = std::max<long long>(0, (vertical() ? c.bottom - c.top : c.right - c.left) - thumb_width);
    const long long span = static_cast<long long>(m_max) - m_min;
    const long long start = vertical() ? c.top : c.left;
    // An empty range (min equal to max) parks the thumb at the start.
    if (span <= 0)
        return static_cast<int>(start);
    return static_cast<int>(start + (static_cast<long long>(pos) - m_min) * travel / span);
}

int TrackBar::pos_at(int offset) const
{
    const RECT c = channel();
    const long long travel = (vertical() ? c.bottom - c.top : c.right - c.left) - thumb_width;
    const long long span = static_cast<long long>(m_max) - m_min;
    // No room to travel or an empty range maps every offset to the minimum.
    if (travel <= 0 || span <= 0)
        return m_min;
    const long long from = offset - (vertical() ? c.top : c.left);
    // To the nearest position, halves away from the start.
    const long long pos = m_min + (from * span * 2 + travel) / (travel * 2);
    return static_cast<int>(std::clamp<long long>(pos, m_min, m_max));
}

RECT TrackBar::thumb() const
{
    const int at = offset_of(m_pos);
    // The thumb is inset 2 pixels from the client edge across the channel and is m_thumb_length
    // deep.
    const int across = 2;
    if (vertical())
        return {across, at, across + m_thumb_length, at + thumb_width};
    return {at, across, at + thumb_width, across + m_thumb_length};
}

int TrackBar::page_size() const
{
    if (m_page >= 0)
        return m_page;
    // Without an explicit page size, 0..100 pages by 20, while a range of 0..4 pages by 0 and
    // paging does not move.
    return static_cast<int>((static_cast<long long>(m_max) - m_min) / 5);
}

bool TrackBar::set_pos(long long pos)
{
    // Callers pass m_pos plus or minus a step as 64-bit so it cannot overflow; the upper bound is
    // never below m_min. Returning false on no change skips the repaint and the drag notification.
    const int next = static_cast<int>(std::clamp<long long>(pos, m_min, std::max(m_min, m_max)));
    if (next == m_pos)
        return false;
    m_pos = next;
    InvalidateRect(m_window, nullptr, TRUE);
    return true;
}

void TrackBar::set_range(int low, int high, bool redraw)
{
    m_min = low;
    // A high bound below the low one is raised to it, and the position is pulled into the new
    // range, silently.
    m_max = std::max(low, high);
    m_pos = std::clamp(m_pos, m_min, m_max);
    if (redraw)
        InvalidateRect(m_window, nullptr, TRUE);
}

void TrackBar::send(int code)
{
    HWND parent = GetParent(m_window);
    if (!parent)
        return;
    // Only thumb codes carry the position, and only its low 16 bits fit in the message; the lParam
    // tells the parent which control spoke.
    const WORD pos = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(m_pos) : 0;
    SendMessage(parent, vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
                reinterpret_cast<LPARAM>(m_window));
}

int TrackBar::num_tics() const
{
    if (controls::style_of(m_window) & TBS_NOTICKS)
        return 0;
    long long inner = static_cast<long long>(m_tics.size());
    // Auto ticks count the interior ones: 0..100 at frequency 10 gives 99/10 = 9. Otherwise the
    // program's ticks count. The 2 adds the ticks at both ends.
    if ((controls::style_of(m_window) & TBS_AUTOTICKS) && m_tic_freq > 0 && m_max > m_min)
        inner = (static_cast<long long>(m_max) - m_min - 1) / m_tic_freq;
    return static_cast<int>(inner + 2);
}

int TrackBar::key_code(WPARAM key) const
{
    switch (key) {
    case VK_LEFT:
    case VK_UP: return TB_LINEUP;
    case VK_RIGHT:
    case VK_DOWN: return TB_LINEDOWN;
    case VK_PRIOR: return TB_PAGEUP;
    case VK_NEXT: return TB_PAGEDOWN;
    case VK_HOME: return TB_TOP;
    case VK_END: return TB_BOTTOM;
    // -1 marks keys the track bar does not handle; WM_KEYUP uses it too.
    default: return -1;
    }
}

LRESULT TrackBar::on_key(WPARAM key)
{
    const int code = key_code(key);
    switch (code) {
    case TB_LINEUP: set_pos(static_cast<long long>(m_pos) - m_line); break;
    case TB_LINEDOWN: set_pos(static_cast<long long>(m_pos) + m_line); break;
    case TB_PAGEUP: set_pos(static_cast<long long>(m_pos) - page_size()); break;
    case TB_PAGEDOWN: set_pos(static_cast<long long>(m_pos) + page_size()); break;
    case TB_TOP: set_pos(m_min); break;
    case TB_BOTTOM: set_pos(m_max); break;
    // Other keys go to the default procedure and send no notification.
    default: return DefWindowProc(m_window, WM_KEYDOWN, key, 0);
    }
    // At a bound the position stays, but the parent still hears the key.
    send(code);
    return 0;
}

// Runs once when the channel is pressed and again on each timer tick.
void TrackBar::step_page()
{
    const RECT t = thumb();
    const int at = along(m_mouse);
    const int start = vertical() ? t.top : t.left;
    const int end = vertical() ? t.bottom : t.right;
    // The paging stops once the thumb has come under the mouse.
    if (m_press == Press::page_up && at < start) {
        set_pos(static_cast<long long>(m_pos) - page_size());
        send(TB_PAGEUP);
    } else if (m_press == Press::page_down && at >= end) {
        set_pos(static_cast<long long>(m_pos) + page_size());
        send(TB_PAGEDOWN);
    }
}

LRESULT TrackBar::on_button_down(POINT p)
{
    if (GetFocus() != m_window)
        SetFocus(m_window);
    // Setting focus runs focus handlers, so the window is checked to still exist before its state
    // is touched.
    if (!IsWindow(m_window))
        return 0;
    m_mouse = p;
    const RECT t = thumb();
    if (!(controls::style_of(m_window) & TBS_NOTHUMB) && PtInRect(&t, p)) {
        m_press = Press::thumb;
        // Keeping the grab offset lets a drag move the thumb without jumping its edge to the
        // mouse.
        m_grab = along(p) - (vertical() ? t.top : t.left);
    } else {
        // A press off the thumb, or anywhere with TBS_NOTHUMB, pages toward the side of the press
        // at once and then repeats on the timer.
        m_press = along(p) < (vertical() ? t.top : t.left) ? Press::page_up : Press::page_down;
        step_page();
        SetTimer(m_window, repeat_timer, repeat_delay_ms, nullptr);
    }
    // Capture keeps move and up messages coming when the mouse leaves the control.
    controls::capture_mouse(m_window);
    return 0;
}

LRESULT TrackBar::on_mouse_move(POINT p)
{
    m_mouse = p;
    // The mouse less the grab offset is the new leading edge; THUMBTRACK is sent only when the
    // position actually moved.
    if (m_press == Press::thumb && set_pos(pos_at(along(p) - m_grab)))
        send(TB_THUMBTRACK);
    return 0;
}

LRESULT TrackBar::on_button_up()
{
    const Press was = m_press;
    // A second end of the same press, such as button up after capture loss, does nothing.
    if (was == Press::none)
        return 0;
    // Cleared before the timer and capture go, so a capture change arriving meanwhile sees no
    // press and does not end it twice.
    m_press = Press::none;
    KillTimer(m_window, repeat_timer);
    controls::release_mouse(m_window);
    if (was == Press::thumb)
        send(TB_THUMBPOSITION);
    send(TB_ENDTRACK);
    // The parent's handling of the scroll messages may destroy the control, hence the check.
    if (IsWindow(m_window))
        notify(m_window, NM_RELEASEDCAPTURE);
    return 0;
}

LRESULT TrackBar::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case TBM_GETPOS:
        return m_pos;
    case TBM_SETPOS:
        // Unlike keys and mouse, this sets the position without notifying and redraws only when
        // wParam is nonzero.
        m_pos = std::clamp(static_cast<int>(lParam), m_min, m_max);
        if (wParam)
            InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case TBM_GETRANGEMIN:
        return m_min;
    case TBM_GETRANGEMAX:
        return m_max;
    case TBM_SETRANGE:
        // The short form's bounds are signed 16-bit values.
        set_range(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), wParam != 0);
        return 0;
    case TBM_SETRANGEMIN:
        set_range(static_cast<int>(lParam), m_max, wParam != 0);
        return 0;
    case TBM_SETRANGEMAX:
        set_range(m_min, static_cast<int>(lParam), wParam != 0);
        return 0;
    case TBM_SETSEL:
        // The short form packs two signed 16-bit values; the selection is not checked against the
        // range here, painting clamps it.
        m_sel_start = static_cast<short>(LOWORD(lParam));
        m_sel_end = static_cast<short>(HIWORD(lParam));
        if (wParam)
            InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case TBM_SETSELSTART:
        m_sel_start = static_cast<int>(lParam);
        if (wParam)
            InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case TBM_SETSELEND:
        m_sel_end = static_cast<int>(lParam);
        if (wParam)
            InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case TBM_GETSELSTART:
        return m_sel_start;
    case TBM_GETSELEND:
        return m_sel_end;
    case TBM_CLEARSEL:
        m_sel_start = m_sel_end = 0;
        if (wParam)
            InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case TBM_SETTIC: {
        const auto pos = static_cast<int>(lParam);
        // Ticks at or beyond the ends are refused, as the end ticks are always drawn. Ticks are
        // kept sorted as signed values, and a duplicate is not stored again yet still returns
        // TRUE.
        if (pos <= m_min || pos >= m_max)
            return FALSE;
        const auto value = static_cast<DWORD>(pos);
        auto at = std::lower_bound(m_tics.begin(), m_tics.end(), value, [](DWORD a, DWORD b) {
            return static_cast<int>(a) < static_cast<int>(b);
        });
        if (at == m_tics.end() || *at != value)
            m_tics.insert(at, value);
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    }
    case TBM_GETTIC:
        return wParam < m_tics.size() ? static_cast<int>(m_tics[wParam]) : -1;
    case TBM_GETTICPOS:
        // The pixel of the thumb's centre at that tick.
        return wParam < m_tics.size() ? offset_of(static_cast<int>(m_tics[wParam])) + thumb_width / 2 : -1;
    case TBM_GETPTICS:
        // A pointer into the vector, which any tick change may move; null when there are no ticks.
        return m_tics.empty() ? 0 : reinterpret_cast<LRESULT>(m_tics.data());
    case TBM_GETNUMTICS:
        return num_tics();
    case TBM_CLEARTICS:
        m_tics.clear();
        if (wParam)
            InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case TBM_SETTICFREQ:
        m_tic_freq = std::max(1, static_cast<int>(wParam));
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case TBM_SETPAGESIZE: {
        const int before = page_size();
        // Returns the size in effect before, so the first call reports the fifth of the range; a
        // negative size becomes 0.
        m_page = std::max(0, static_cast<int>(lParam));
        return before;
    }
    case TBM_GETPAGESIZE:
        return page_size();
    case TBM_SETLINESIZE: {
        const int before = m_line;
        m_line = std::max(0, static_cast<int>(lParam));
        return before;
    }
    case TBM_GETLINESIZE:
        return m_line;
    case TBM_GETTHUMBRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = thumb();
        return 0;
    case TBM_GETCHANNELRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = channel();
        return 0;
    case TBM_SETTHUMBLENGTH:
        // The thumb length changes only with TBS_FIXEDLENGTH.
        if (controls::style_of(m_window) & TBS_FIXEDLENGTH)
            m_thumb_length = std::max(1, static_cast<int>(wParam));
        return 0;
    case TBM_GETTHUMBLENGTH:
        return m_thumb_length;
    case TBM_SETTOOLTIPS:
        m_tooltips = reinterpret_cast<HWND>(wParam);
        return 0;
    case TBM_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(m_tooltips);
    case TBM_SETTIPSIDE:
        return 0;
    case TBM_SETBUDDY: {
        // A nonzero wParam selects the left buddy; the previous buddy is returned.
        HWND& slot = wParam ? m_buddy_left : m_buddy_right;
        HWND before = slot;
        slot = reinterpret_cast<HWND>(lParam);
        return reinterpret_cast<LRESULT>(before);
    }
    case TBM_GETBUDDY:
        return reinterpret_cast<LRESULT>(wParam ? m_buddy_left : m_buddy_right);
    case WM_KEYDOWN:
        return on_key(wParam);
    case WM_KEYUP:
        // Releasing a key the control handles ends the tracking started by its key down.
        if (key_code(wParam) >= 0)
            send(TB_ENDTRACK);
        return 0;
    case WM_LBUTTONDOWN:
    // A double click acts as another press.
    case WM_LBUTTONDBLCLK:
        return on_button_down(controls::point_of(lParam));
    case WM_MOUSEMOVE:
        return on_mouse_move(controls::point_of(lParam));
    case WM_LBUTTONUP:
        return on_button_up();
    case WM_TIMER:
        if (wParam != repeat_timer)
            return DefWindowProc(m_window, message, wParam, lParam);
        if (m_press == Press::page_up || m_press == Press::page_down) {
            // Setting the same timer id again replaces the first delay with the steady interval.
            SetTimer(m_window, repeat_timer, repeat_interval_ms, nullptr);
            step_page();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window taking capture; losing it to another window ends the press.
        if (m_press != Press::none && reinterpret_cast<HWND>(lParam) != m_window)
            on_button_up();
        return 0;
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
        // Cancel mode and focus loss end a press; focus loss repaints to clear the focus dots.
        if (m_press != Press::none)
            on_button_up();
        if (message == WM_KILLFOCUS)
            InvalidateRect(m_window, nullptr, TRUE);
        return DefWindowProc(m_window, message, wParam, lParam);
    case WM_PAINT:
        return on_paint();
    case WM_SETFOCUS:
        InvalidateRect(m_window, nullptr, TRUE);
        return DefWindowProc(m_window, message, wParam, lParam);
    default:
        return controls::unhandled_message(m_window, message, wParam, lParam);
    }
}

// The classic look: the parent's static background, a sunken channel
// (the selection in the highlight colour with TBS_ENABLESELRANGE), tick
// marks below (right of) the thumb, a raised thumb and the focus dots.
LRESULT TrackBar::on_paint()
{
    controls::PaintScope paint(m_window, WM_CTLCOLORSTATIC);
    HDC dc = paint.dc();
    if (!dc)
        return 0;
    RECT client = paint.client();
    // Falls back to the 3D face colour when no background brush is provided.
    FillRect(dc, &client, paint.brush() ? paint.brush() : GetSysColorBrush(COLOR_3DFACE));
    const DWORD style = controls::style_of(m_window);
    RECT c = channel();
    DrawEdge(dc, &c, EDGE_SUNKEN, BF_RECT);
    if ((style & TBS_ENABLESELRANGE) && m_sel_end > m_sel_start) {
        RECT sel = c;
        InflateRect(&sel, -2, -2);
        // The selection is clamped to the range and filled between the thumb centres of its two
        // ends.
        const int from = offset_of(std::max(m_sel_start, m_min)) + thumb_width / 2;
        const int to = offset_of(std::min(m_sel_end, m_max)) + thumb_width / 2;
        if (vertical())
            sel.top = from, sel.bottom = to;
        else
            sel.left = from, sel.right = to;
        FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    const RECT t = thumb();
    if (!(style & TBS_NOTICKS)) {
        HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
        auto tick = [&](int pos, int size) {
            const int at = offset_of(pos) + thumb_width / 2;
            RECT mark = vertical() ? RECT{t.right + 2, at, t.right + 2 + size, at + 1}
                                   : RECT{at, t.bottom + 2, at + 1, t.bottom + 2 + size};
            FillRect(dc, &mark, ink);
        };
        tick(m_min, 4);
        tick(m_max, 4);
        if ((style & TBS_AUTOTICKS) && m_tic_freq > 0)
            for (long long p = static_cast<long long>(m_min) + m_tic_freq; p < m_max; p += m_tic_freq)
                tick(static_cast<int>(p), 3);
        for (DWORD p : m_tics)
            tick(static_cast<int>(p), 3);
    }
    if (!(style & TBS_NOTHUMB)) {
        RECT face = t;
        DrawEdge(dc, &face, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
    if (GetFocus() == m_window)
        DrawFocusRect(dc, &client);
    return 0;
}

}  // namespace helm::comctl
