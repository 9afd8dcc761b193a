/*
 * Implements the scroll bar control and the bars that windows keep for the Get/Set scroll
 * functions. Both keep a ScrollState. The control holds its own and answers SBM_ messages. A
 * window's bars live in one process-wide map keyed by handle and bar, reached only under its mutex
 * through window_scroll_state. scroll_layout turns a state and a bar's size into arrow and thumb
 * extents, used for hit testing, dragging and drawing alike. Mouse and key input becomes scroll
 * codes sent to the parent. The API functions forward SB_CTL as messages to the control; for other
 * bars they edit the map entry, then show or hide the bar outside the lock.
 */
#include "scroll_bar.h"

#include <algorithm>
#include <map>

#include "helm/kernel/error.h"
#include "helm/user/controls.h"

namespace helm::user::controls {

namespace {

// The smallest thumb in pixels; a track shorter than this gets no thumb at all.
constexpr int min_thumb = 8;
// A held arrow or page part repeats, as on Windows: first after a pause,
// then steadily, while the mouse stays on it.
constexpr UINT_PTR repeat_timer = 0x5C01;
constexpr UINT repeat_delay_ms = 400;
constexpr UINT repeat_interval_ms = 50;
// The last error SetScrollRange sets for a range wider than a LONG.
constexpr DWORD error_invalid_scrollbar_range = 1448;

// Accepts the full struct, or one without its last int, nTrackPos; get fills the track position
// only for the full size.
bool valid_size(UINT size) { return size == sizeof(SCROLLINFO) || size == sizeof(SCROLLINFO) - sizeof(int); }

// Window bars are keyed by the handle's low 32 bits and SB_HORZ or SB_VERT.
struct WindowBars {
    std::mutex mutex;
    std::map<std::pair<uint32_t, int>, ScrollState> states;
};
WindowBars& window_bars()
{
    // Made on first use and never freed.
    static auto* bars = new WindowBars;
    return *bars;
}

}  // namespace

int ScrollState::max_pos() const
{
    // Example: range 0..99, page 10 gives 90. Page 0 means no page, so max itself. The sum is done
    // in long long so extreme ints don't overflow, and the result is never below min.
    const long long top = static_cast<long long>(m_max) - (m_page ? static_cast<long long>(m_page) - 1 : 0);
    return static_cast<int>(std::max<long long>(top, m_min));
}

void ScrollState::clamp()
{
    // The page is trimmed first, since max_pos depends on it: range 0..9 with page 50 becomes page
    // 10 and max_pos 0, so the position is forced to 0.
    const long long size = static_cast<long long>(m_max) - m_min + 1;
    if (static_cast<long long>(m_page) > size)
        m_page = static_cast<UINT>(size);
    m_pos = std::clamp(m_pos, m_min, max_pos());
}

int ScrollState::set(const SCROLLINFO& info)
{
    if (info.fMask & SIF_RANGE) {
        m_min = info.nMin;
        // A reversed range collapses to one value: nMin 10, nMax 5 gives 10..10.
        m_max = std::max(info.nMin, info.nMax);
    }
    if (info.fMask & SIF_PAGE)
        m_page = info.nPage;
    if (info.fMask & SIF_POS)
        m_pos = info.nPos;
    // Every set, even one naming only the page, re-clamps the position to the new bounds.
    clamp();
    return m_pos;
}

bool ScrollState::get(SCROLLINFO& info) const
{
    // SIF_ALL covers range, page, position and track position; naming none fills nothing and
    // fails.
    if (!(info.fMask & SIF_ALL))
        return false;
    if (info.fMask & SIF_RANGE) {
        info.nMin = m_min;
        info.nMax = m_max;
    }
    if (info.fMask & SIF_PAGE)
        info.nPage = m_page;
    if (info.fMask & SIF_POS)
        info.nPos = m_pos;
    // The short struct has no room for nTrackPos, so it is left alone.
    if ((info.fMask & SIF_TRACKPOS) && info.cbSize == sizeof(SCROLLINFO))
        info.nTrackPos = track_pos();
    return true;
}

ScrollState* window_scroll_state(HWND window, int bar, std::unique_lock<std::mutex>& lock)
{
    // Null before the lock is taken, so on failure the caller holds no lock. The returned pointer
    // is only good while the caller keeps `lock`.
    if (!IsWindow(window) || (bar != SB_HORZ && bar != SB_VERT))
        return nullptr;
    WindowBars& bars = window_bars();
    lock = std::unique_lock(bars.mutex);
    const auto key = std::make_pair(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)), bar);
    auto it = bars.states.find(key);
    // Stale entries are swept only when an entry must be added, so lookups of known bars skip the
    // sweep.
    if (it == bars.states.end()) {
        // Windows that went away leave their bars here; drop them now.
        std::erase_if(bars.states, [](const auto& entry) {
            return !IsWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(entry.first.first)));
        });
        // A new bar starts at Windows' 0 to 100, with page 0 and position 0.
        it = bars.states.emplace(key, ScrollState(0, 100)).first;
    }
    return &it->second;
}

ScrollBar::ScrollBar(HWND window, const CREATESTRUCT&) : m_window(window) {}

LRESULT CALLBACK ScrollBar::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return run_control<ScrollBar>(window, message, wParam, lParam, [](HWND w, const CREATESTRUCT& cs) {
        return std::make_shared<ScrollBar>(w, cs);
    });
}

LRESULT ScrollBar::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Arrow keys then reach on_key in a dialog instead of moving focus.
        return DLGC_WANTARROWS;
    case SBM_SETSCROLLINFO:
        return on_set_info(wParam, lParam);
    case SBM_GETSCROLLINFO:
        return on_get_info(lParam);
    case SBM_SETPOS:
        return on_set_pos(wParam);
    case SBM_GETPOS:
        return m_state.pos();
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
        return on_set_range(wParam, lParam);
    case SBM_GETRANGE:
        return on_get_range(wParam, lParam);
    case SBM_ENABLE_ARROWS:
        // Only the disable bits are kept. code_of reads them to refuse a disabled arrow, and
        // drawing greys it.
        m_state.arrows = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return on_button_down(lParam);
    case WM_MOUSEMOVE:
        return on_mouse_move(lParam);
    case WM_LBUTTONUP:
        return on_button_up();
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
        // Losing focus or mode mid-press ends it as a release would: the timer stops, capture goes
        // and the parent gets SB_ENDSCROLL.
        if (m_pressed != Part::none)
            on_button_up();
        return 0;
    case WM_CAPTURECHANGED:
        // Capture moving to another window ends the press; a change that names this bar is
        // ignored.
        if (m_pressed != Part::none && reinterpret_cast<HWND>(lParam) != m_window)
            on_button_up();
        return 0;
    case WM_KEYDOWN:
        return on_key(wParam, true);
    case WM_KEYUP:
        return on_key(wParam, false);
    case WM_TIMER:
        return on_timer(wParam);
    case WM_PAINT:
        return on_paint();
    default:
        return unhandled_message(m_window, message, wParam, lParam);
    }
}

LRESULT ScrollBar::on_set_info(WPARAM redraw, LPARAM lParam)
{
    const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
    // A missing or wrongly sized struct changes nothing and answers the current position.
    if (!info || !valid_size(info->cbSize))
        return m_state.pos();
    const int pos = m_state.set(*info);
    if (redraw)
        InvalidateRect(m_window, nullptr, TRUE);
    return pos;
}

LRESULT ScrollBar::on_get_info(LPARAM lParam) const
{
    auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
    if (!info || !valid_size(info->cbSize))
        return FALSE;
    return m_state.get(*info) ? TRUE : FALSE;
}

LRESULT ScrollBar::on_set_pos(WPARAM pos)
{
    const int old = m_state.pos();
    // The old position is answered; the new one is clamped by set.
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, static_cast<int>(pos), 0};
    m_state.set(info);
    InvalidateRect(m_window, nullptr, TRUE);
    return old;
}

LRESULT ScrollBar::on_set_range(WPARAM min, LPARAM max)
{
    const int old = m_state.pos();
    // Min above max is collapsed by set to a one-value range.
    SCROLLINFO info{sizeof info, SIF_RANGE, static_cast<int>(min), static_cast<int>(max), 0, 0, 0};
    m_state.set(info);
    InvalidateRect(m_window, nullptr, TRUE);
    return old;
}

LRESULT ScrollBar::on_get_range(WPARAM min, LPARAM max) const
{
    // Either pointer may be null, and only the given ones are filled.
    if (min)
        *reinterpret_cast<int*>(min) = m_state.min();
    if (max)
        *reinterpret_cast<int*>(max) = m_state.max();
    return 0;
}

// Arrows as long as the bar is thick (shrunk when the bar is short), the
// thumb in proportion to the page, at least min_thumb, none when the bar
// has nothing to scroll or no room.
namespace {

// The track's checker of highlight and face, tiled from one cached tile
// (a bar is redrawn often; pixel by pixel it would cost the most of it).
constexpr int tile_size = 64;

HDC checker_tile()
{
    // Each thread builds its own tile once: face colour, with highlight where x + y is even.
    thread_local HDC tile = [] {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bits = CreateCompatibleBitmap(dc, tile_size, tile_size);
        SelectObject(dc, bits);
        RECT all{0, 0, tile_size, tile_size};
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
        for (int y = 0; y < tile_size; ++y)
            for (int x = y & 1; x < tile_size; x += 2)
                SetPixelV(dc, x, y, light);
        return dc;
    }();
    return tile;
}

void fill_checker(HDC dc, const RECT& r)
{
    HDC tile = checker_tile();
    // Steps of tile_size - 2 leave the tile room for the one-column shift below.
    for (int y = r.top; y < r.bottom; y += tile_size - 2)
        for (int x = r.left; x < r.right; x += tile_size - 2) {
            // The tile starts on the pixel parity of the bar's own corner.
            const int w = std::min<int>(tile_size - 2, r.right - x), h = std::min<int>(tile_size - 2, r.bottom - y);
            // Starting the source at column (x + y) & 1 puts highlight where destination x + y is
            // even, so separately filled pieces line up.
            BitBlt(dc, x, y, w, h, tile, (x + y) & 1, 0, SRCCOPY);
        }
}

}  // namespace

ScrollLayout scroll_layout(int length, int thickness, const ScrollState& state)
{
    // Arrows are as long as the bar is thick, but at most half its length: length 30, thickness 17
    // gives arrows of 15 and no track.
    ScrollLayout l{length, std::min(thickness, length / 2), 0, 0};
    const int track = length - 2 * l.arrow;
    const long long size = static_cast<long long>(state.max()) - state.min() + 1;
    // No thumb if the track is under min_thumb, there is nothing to scroll (max_pos equals min),
    // or both arrows are disabled.
    if (track < min_thumb || size <= 0 || state.max_pos() == state.min() || state.arrows == ESB_DISABLE_BOTH)
        return l;
    // Example: track 100, page 10, range 0..99 gives thumb 10. Page 0 gives a square thumb as long
    // as the bar is thick; then the thumb is held between min_thumb and the track.
    long long thumb = state.page() ? track * static_cast<long long>(state.page()) / size : thickness;
    thumb = std::clamp<long long>(thumb, min_thumb, track);
    const long long span = state.max_pos() - state.min();
    l.thumb_size = static_cast<int>(thumb);
    // Uses the track position so the thumb follows a drag. Example: track 100, thumb 10, range
    // 0..99 with page 10 (span 90), track_pos 45 gives arrow + 45. Span is never 0 here, because
    // of the check above.
    l.thumb_start = l.arrow + static_cast<int>((track - thumb) * (state.track_pos() - state.min()) / span);
    return l;
}

ScrollBar::Layout ScrollBar::layout() const
{
    RECT client;
    GetClientRect(m_window, &client);
    // The client rectangle starts at 0, so its right and bottom are its width and height.
    return vertical() ? scroll_layout(client.bottom, client.right, m_state)
                      : scroll_layout(client.right, client.bottom, m_state);
}

void draw_scroll_bar(HDC dc, RECT area, bool vertical, const SCROLLINFO& info, bool enabled, int pressed)
{
    // The range goes in through the constructor, then the page and position go through set, so
    // they are clamped whatever info.fMask says.
    ScrollState state(info.nMin, info.nMax);
    SCROLLINFO all = info;
    all.fMask = SIF_PAGE | SIF_POS;
    state.set(all);
    draw_scroll_bar(dc, area, vertical, state, enabled, pressed);
}

void draw_scroll_bar(HDC dc, RECT area, bool vertical, const ScrollState& state, bool enabled, int pressed)
{
    const int length = vertical ? area.bottom - area.top : area.right - area.left;
    const int thickness = vertical ? area.right - area.left : area.bottom - area.top;
    if (length <= 0 || thickness <= 0)
        return;
    const ScrollLayout l = scroll_layout(length, thickness, state);
    // A piece of the bar from `from` to `to` along it.
    auto piece = [&](int from, int to) {
        return vertical ? RECT{area.left, area.top + from, area.right, area.top + to}
                        : RECT{area.left + from, area.top, area.left + to, area.bottom};
    };
    // The arrows look inactive when the bar is disabled or has no thumb to move.
    const bool live = enabled && l.thumb_size > 0;
    auto arrow_state = [&](UINT direction, UINT disabled_bit, int part) {
        UINT s = direction;
        if (!live || (state.arrows & disabled_bit))
            s |= DFCS_INACTIVE;
        if (pressed == part)
            s |= DFCS_PUSHED;
        return s;
    };
    // The arrows are pressed as 1 and 5, and the pages as 2 and 4; these are the values of Part
    // that on_paint passes in.
    RECT first = piece(0, l.arrow), last = piece(length - l.arrow, length);
    DrawFrameControl(dc, &first, DFC_SCROLL,
                     arrow_state(vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT, ESB_DISABLE_LTUP, 1));
    DrawFrameControl(dc, &last, DFC_SCROLL,
                     arrow_state(vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT, ESB_DISABLE_RTDN, 5));
    // The track: the classic checker of highlight and face, black where pressed.
    RECT track = piece(l.arrow, length - l.arrow);
    auto checker = [&](const RECT& r, bool down) {
        if (down)
            FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
        else
            fill_checker(dc, r);
    };
    // Without a thumb the whole track is plain checker, and no page part can look pressed.
    if (l.thumb_size == 0) {
        checker(track, false);
        return;
    }
    checker(piece(l.arrow, l.thumb_start), pressed == 2);
    checker(piece(l.thumb_start + l.thumb_size, length - l.arrow), pressed == 4);
    RECT thumb = piece(l.thumb_start, l.thumb_start + l.thumb_size);
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

ScrollBar::Part ScrollBar::part_at(POINT point) const
{
    if (!in_client(m_window, point))
        return Part::none;
    const Layout l = layout();
    const int at = along(point);
    // The arrows are tested first, so they take clicks even with no thumb; between them, a bar
    // without a thumb hits nothing.
    if (at < l.arrow)
        return Part::line_up;
    if (at >= l.length - l.arrow)
        return Part::line_down;
    if (l.thumb_size == 0)
        return Part::none;
    if (at < l.thumb_start)
        return Part::page_up;
    if (at >= l.thumb_start + l.thumb_size)
        return Part::page_down;
    return Part::thumb;
}

// The position whose thumb starts `offset` pixels along the bar.
int ScrollBar::pos_at(int offset) const
{
    const Layout l = layout();
    // The pixels the thumb can travel; with none, every offset maps to min.
    const int room = l.length - 2 * l.arrow - l.thumb_size;
    if (room <= 0)
        return m_state.min();
    const long long span = m_state.max_pos() - m_state.min();
    const long long at = std::clamp(offset - l.arrow, 0, room);
    // Rounds to nearest: room 80, span 10, 36 pixels in gives (360 + 40) / 80 = 5.
    return m_state.min() + static_cast<int>((at * span + room / 2) / room);
}

LRESULT ScrollBar::on_button_down(LPARAM lParam)
{
    // Size boxes and disabled bars ignore the mouse.
    if (inert() || !IsWindowEnabled(m_window))
        return 0;
    if ((style_of(m_window) & WS_TABSTOP) && GetFocus() != m_window)
        SetFocus(m_window);
    const POINT p = point_of(lParam);
    const Part part = part_at(p);
    // The press is recorded even when it hits nothing, so a later release still clears it.
    m_pressed = part;
    m_mouse = p;
    if (part == Part::none)
        return 0;
    // Capture keeps moves and the release coming while the mouse is off the bar.
    capture_mouse(m_window);
    if (part == Part::thumb) {
        // The grab offset keeps the thumb from jumping to put its start under the mouse.
        m_grab = along(p) - layout().thumb_start;
        m_state.set_track(m_state.pos(), true);
        return 0;
    }
    const int code = code_of(part);
    // A disabled arrow keeps the press and capture until release, but sends nothing and starts no
    // timer.
    if (code < 0)
        return 0;
    send(code);
    // The first repeat comes after repeat_delay_ms; on_timer re-arms at the shorter interval.
    SetTimer(m_window, repeat_timer, repeat_delay_ms, nullptr);
    return 0;
}

int ScrollBar::code_of(Part part) const
{
    switch (part) {
    // -1 means nothing to send: a disabled arrow, the thumb or no part.
    case Part::line_up: return (m_state.arrows & ESB_DISABLE_LTUP) ? -1 : SB_LINEUP;
    case Part::line_down: return (m_state.arrows & ESB_DISABLE_RTDN) ? -1 : SB_LINEDOWN;
    case Part::page_up: return SB_PAGEUP;
    case Part::page_down: return SB_PAGEDOWN;
    default: return -1;
    }
}

// Repeats only while the mouse is on the part pressed: a page part stops
// once the thumb, moved by the parent, reaches the mouse.
LRESULT ScrollBar::on_timer(WPARAM id)
{
    if (id != repeat_timer)
        return DefWindowProc(m_window, WM_TIMER, id, 0);
    const int code = code_of(m_pressed);
    // The press has ended or can't repeat, so the timer stops.
    if (code < 0) {
        KillTimer(m_window, repeat_timer);
        return 0;
    }
    // SetTimer with the same id replaces the timer, switching it to the steady interval.
    SetTimer(m_window, repeat_timer, repeat_interval_ms, nullptr);
    // The part is re-tested against the layout that the parent's new position gives, so a page
    // part stops once the thumb reaches the mouse.
    if (part_at(m_mouse) == m_pressed)
        send(code);
    return 0;
}

LRESULT ScrollBar::on_mouse_move(LPARAM lParam)
{
    if (m_pressed != Part::none)
        m_mouse = point_of(lParam);
    if (m_pressed != Part::thumb)
        return 0;
    // The position is taken where the thumb's start would be: the mouse minus the grab offset.
    const int pos = pos_at(along(point_of(lParam)) - m_grab);
    // An unchanged position needs no repaint and no message.
    if (pos == m_state.track_pos())
        return 0;
    m_state.set_track(pos, true);
    InvalidateRect(m_window, nullptr, TRUE);
    send(SB_THUMBTRACK, pos);
    return 0;
}

LRESULT ScrollBar::on_button_up()
{
    const Part pressed = m_pressed;
    // Cleared first, so a capture, focus or mode message handled while this runs finds no press
    // and does not end it twice.
    m_pressed = Part::none;
    if (pressed == Part::none)
        return 0;
    KillTimer(m_window, repeat_timer);
    release_mouse(m_window);
    if (pressed == Part::thumb) {
        const int pos = m_state.track_pos();
        // Tracking ends, and track_pos falls back to the stored position until the parent sets the
        // new one.
        m_state.set_track(pos, false);
        send(SB_THUMBPOSITION, pos);
    }
    // Every press of a part ends with SB_ENDSCROLL, even on a disabled arrow.
    send(SB_ENDSCROLL);
    return 0;
}

// Keys scroll while down; letting go ends the scroll.
LRESULT ScrollBar::on_key(WPARAM key, bool down)
{
    note_modifier_key(down ? WM_KEYDOWN : WM_KEYUP, key);
    // Size boxes take no keys.
    if (inert())
        return 0;
    int code;
    switch (key) {
    case VK_UP:
    case VK_LEFT: code = SB_LINEUP; break;
    case VK_DOWN:
    case VK_RIGHT: code = SB_LINEDOWN; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: return 0;
    }
    // Key auto-repeat sends the code again on each down. Only a release after a handled down sends
    // SB_ENDSCROLL.
    if (down) {
        m_key_down = true;
        send(code);
    } else if (m_key_down) {
        m_key_down = false;
        send(SB_ENDSCROLL);
    }
    return 0;
}

LRESULT ScrollBar::on_paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_window, &ps);
    m_brush = ask_colours(m_window, WM_CTLCOLORSCROLLBAR, dc);
    RECT client;
    GetClientRect(m_window, &client);
    // Size box and size grip styles only fill with the face colour.
    if (inert()) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        // A held part looks pressed while the mouse is over it.
        const int pressed = m_pressed != Part::thumb && part_at(m_mouse) == m_pressed ? static_cast<int>(m_pressed) : 0;
        // Only arrows and pages look pressed; the thumb is drawn where tracking puts it.
        draw_scroll_bar(dc, client, vertical(), m_state, IsWindowEnabled(m_window) != FALSE, pressed);
    }
    EndPaint(m_window, &ps);
    return 0;
}

void ScrollBar::send(int code, int pos)
{
    HWND parent = GetParent(m_window);
    if (!parent)
        return;
    // The position travels in the high word, cut to 16 bits. lParam carries the bar's own handle.
    SendMessage(parent, vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                reinterpret_cast<LPARAM>(m_window));
}

}  // namespace helm::user::controls

using namespace helm::user::controls;

namespace {

// Runs `f` on the state of a window bar under its lock; `fallback` when
// there is none.
template <class F, class R>
R with_window_bar(HWND window, int bar, R fallback, F f)
{
    // The lock lives in this frame, so it is held while `f` runs and released on return.
    std::unique_lock<std::mutex> lock;
    ScrollState* state = window_scroll_state(window, bar, lock);
    if (!state) {
        // A gone window and a bad bar value get different errors.
        SetLastError(IsWindow(window) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return fallback;
    }
    return f(*state);
}

}  // namespace

namespace {

// A window's own bar is there while its range is more than a page, as
// Windows makes it when a range or a page is set; with
// SIF_DISABLENOSCROLL it stays, disabled while everything fits. Runs
// outside the bar's lock: the frame change sends messages.
void fit_window_bar(HWND window, int bar, bool needed, bool keep)
{
    // With `keep`, the bar always shows, its arrows enabled only while a scroll is needed.
    if (keep) {
        ShowScrollBar(window, bar, TRUE);
        EnableScrollBar(window, static_cast<UINT>(bar), needed ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    } else {
        ShowScrollBar(window, bar, needed);
    }
}

bool bar_needed(const ScrollState& s)
{
    // Example: range 0..99 with page 100 gives 99 < 100, so no bar; page 50 shows it. Page 0
    // counts as 1.
    return static_cast<long long>(s.max()) - s.min() >= std::max<long long>(s.page(), 1);
}

}  // namespace

int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (!info || !valid_size(info->cbSize))
        return 0;
    if (bar == SB_CTL)
        return static_cast<int>(SendMessage(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    bool found = false, needed = false;
    // `found` tells a failed lookup apart from a real position of 0.
    const int pos = with_window_bar(window, bar, 0, [&](ScrollState& s) {
        found = true;
        const int now = s.set(*info);
        needed = bar_needed(s);
        return now;
    });
    // Only range or page changes refit the bar, and by now the lock has been released.
    if (found && (info->fMask & (SIF_RANGE | SIF_PAGE)))
        fit_window_bar(window, bar, needed, info->fMask & SIF_DISABLENOSCROLL);
    return pos;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    if (!info || !valid_size(info->cbSize))
        return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessage(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    return with_window_bar(window, bar, FALSE, [&](ScrollState& s) { return s.get(*info) ? TRUE : FALSE; });
}

int SetScrollPos(HWND window, int bar, int pos, BOOL redraw)
{
    if (bar == SB_CTL)
        return static_cast<int>(SendMessage(window, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
    return with_window_bar(window, bar, 0, [&](ScrollState& s) {
        const int old = s.pos();
        SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
        s.set(info);
        return old;
    });
}

int GetScrollPos(HWND window, int bar)
{
    if (bar == SB_CTL)
        return static_cast<int>(SendMessage(window, SBM_GETPOS, 0, 0));
    return with_window_bar(window, bar, 0, [](ScrollState& s) { return s.pos(); });
}

// Windows refuses a range wider than a LONG can count.
BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw)
{
    // Example: min -1 and max INT_MAX differ by one more than the limit, so the call fails.
    if (static_cast<long long>(maxPos) - minPos > 0x7FFFFFFF) {
        SetLastError(error_invalid_scrollbar_range);
        return FALSE;
    }
    if (bar == SB_CTL) {
        if (!IsWindow(window))
            return FALSE;
        // Succeeds whatever the control answers.
        SendMessage(window, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
        return TRUE;
    }
    bool needed = false;
    const BOOL done = with_window_bar(window, bar, FALSE, [&](ScrollState& s) {
        SCROLLINFO info{sizeof info, SIF_RANGE, minPos, maxPos, 0, 0, 0};
        s.set(info);
        needed = bar_needed(s);
        return TRUE;
    });
    // Setting a range always refits, and never keeps a disabled bar.
    if (done)
        fit_window_bar(window, bar, needed, false);
    return done;
}

BOOL GetScrollRange(HWND window, int bar, LPINT minPos, LPINT maxPos)
{
    if (!minPos || !maxPos)
        return FALSE;
    *minPos = *maxPos = 0;
    // Both outputs were zeroed above, so any failure leaves 0 in each.
    if (bar == SB_CTL) {
        if (!IsWindow(window))
            return FALSE;
        SendMessage(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
        return TRUE;
    }
    return with_window_bar(window, bar, FALSE, [&](ScrollState& s) {
        *minPos = s.min();
        *maxPos = s.max();
        return TRUE;
    });
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessage(window, SBM_ENABLE_ARROWS, arrows, 0));
    // Horizontal goes first; if it fails, the vertical bar is not changed.
    if (bar == SB_BOTH)
        return EnableScrollBar(window, SB_HORZ, arrows) && EnableScrollBar(window, SB_VERT, arrows);
    return with_window_bar(window, static_cast<int>(bar), FALSE, [&](ScrollState& s) {
        s.arrows = arrows & ESB_DISABLE_BOTH;
        return TRUE;
    });
}
