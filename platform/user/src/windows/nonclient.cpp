// What DefWindowProc paints: the classic frame and caption (WM_NCPAINT),
// the class background (WM_ERASEBKGND), the default colours of controls
// (WM_CTLCOLOR*), and the dialog's own background.

#include <algorithm>
#include <cstring>

#include "controls/scroll_bar.h"
#include "paint_internal.h"
#include "window_table.h"

namespace helm::user {

namespace {

// frame_parts sizes the caption rectangle to this band but moves the inside down by the full
// SM_CYCAPTION, and paint_non_client fills the strip between the two with the face colour.
constexpr int caption_band = 18;  // the caption bar; one face line under it completes SM_CYCAPTION

// The font is created on the first call and reused by every later call; paint_caption selects it
// only for the title text and then puts the previous font back.
HFONT caption_font()
{
    static HFONT font = CreateFont(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                                   "Tahoma");
    return font;
}

}  // namespace

// This is the regular-weight version of the caption font; it sits outside the anonymous namespace,
// so other files can reach it.
HFONT menu_font()
{
    static HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                                   "Tahoma");
    return font;
}

namespace {

// The rectangle is taken by value so callers can pass a temporary RECT built inline.
void fill(HDC dc, RECT r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

void paint_window_bar(HDC dc, HWND window, RECT area, int bar)
{
    // Every field of the window's own bar is read, so the drawing shows the current range, page
    // and position, greyed when the window is disabled.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &info);
    controls::draw_scroll_bar(dc, area, bar == SB_VERT, info, IsWindowEnabled(window) != FALSE, 0);
}

// A zero-sized or inverted RECT counts as empty; this is how parts a window lacks are skipped when
// painting.
bool is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// PtInRect leaves out the right and bottom edges, so neighbouring parts that share an edge never
// both claim a point.
bool inside(const RECT& r, POINT p) { return PtInRect(&r, p) != FALSE; }

// A press on a window's own bar: a line on an arrow, a page on the track,
// then the end of the scroll, as a click on the control tells its parent.
void click_window_bar(HWND window, int bar, const RECT& area, POINT at)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    // If the bar's state cannot be read, no scroll message is sent.
    if (!GetScrollInfo(window, bar, &info))
        return;
    const bool vertical = bar == SB_VERT;
    const int length = vertical ? area.bottom - area.top : area.right - area.left;
    const int thickness = vertical ? area.right - area.left : area.bottom - area.top;
    // Hit zones are laid out from the same range and position just read, for a bar of the clicked
    // area's length and thickness.
    controls::ScrollState state(info.nMin, info.nMax);
    state.set(info);
    const controls::ScrollLayout layout = controls::scroll_layout(length, thickness, state);
    // This is the offset of the press from the bar's start; for example, a vertical bar with top
    // 100 pressed at y 105 gives 5, which is SB_LINEUP when the arrow is 16.
    const int along = vertical ? at.y - area.top : at.x - area.left;
    int code;
    // Arrows are checked first. The page zones exist only when a thumb is laid out, so a press on
    // the thumb, or between the arrows of a bar with no thumb, sends nothing.
    if (along < layout.arrow)
        code = SB_LINEUP;
    else if (along >= layout.length - layout.arrow)
        code = SB_LINEDOWN;
    else if (layout.thumb_size > 0 && along < layout.thumb_start)
        code = SB_PAGEUP;
    else if (layout.thumb_size > 0 && along >= layout.thumb_start + layout.thumb_size)
        code = SB_PAGEDOWN;
    else
        return;  // the thumb is not dragged from here
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    // lParam 0 marks the window's own bar rather than a control. SB_ENDSCROLL follows only if the
    // first handler did not destroy the window.
    SendMessage(window, message, static_cast<WPARAM>(code), 0);
    if (IsWindow(window))
        SendMessage(window, message, SB_ENDSCROLL, 0);
}

// The picture on the caption: the window's own small or big icon, else its
// class's, else the application's (a modal frame shows only its own).
HICON caption_icon(HWND window, DWORD ex_style)
{
    // The table lock covers only the lookups, so LoadIcon for the application icon runs unlocked.
    WindowTable& t = window_table();
    {
        std::lock_guard lock(t.mutex);
        Window* w = t.get(window);
        if (!w)
            return nullptr;
        // The small icon wins over the big one at each level; for example, a window with only a
        // big icon shows that icon even when its class has a small one.
        if (w->icons[ICON_SMALL] || w->icons[ICON_BIG])
            return w->icons[ICON_SMALL] ? w->icons[ICON_SMALL] : w->icons[ICON_BIG];
        // A modal frame without an icon of its own gets no picture. This matches frame_parts,
        // which gives such a frame no icon box.
        if (ex_style & WS_EX_DLGMODALFRAME)
            return nullptr;
        if (w->window_class->small_icon || w->window_class->icon)
            return w->window_class->small_icon ? w->window_class->small_icon : w->window_class->icon;
    }
    return LoadIcon(nullptr, IDI_APPLICATION);
}

// The caption box pressed last, per thread, for its release.
struct PressedBox {
    HWND window = nullptr;
    LRESULT hit = HTNOWHERE;
};
thread_local PressedBox t_pressed;

void paint_caption(HDC dc, HWND window, const FrameParts& parts)
{
    // An unknown window is painted with the inactive caption colours.
    bool lit = false;
    {
        WindowTable& t = window_table();
        std::lock_guard lock(t.mutex);
        if (Window* w = t.get(window))
            lit = w->caption_active;
    }
    fill(dc, parts.caption, lit ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    RECT text = parts.caption;
    // The title starts 4 pixels in. With an icon it starts 2 pixels past the icon; for example, an
    // inside left of 4 puts the icon at 6 to 22 and the text at 24.
    text.left += 4;
    if (!is_empty(parts.icon)) {
        if (HICON icon = caption_icon(window, parts.ex_style))
            DrawIconEx(dc, parts.icon.left, parts.icon.top, icon, parts.icon.right - parts.icon.left,
                       parts.icon.bottom - parts.icon.top, 0, nullptr, DI_NORMAL);
        text.left = parts.icon.right + 2;
    }
    const DWORD style = parts.style;
    // The entries hold references to the rectangles in parts, which outlives the loop. Maximise
    // and minimise draw the restore glyph when the window is already in that state.
    const struct {
        const RECT& box;
        LRESULT hit;
        UINT glyph;
        bool enabled;
    } boxes[] = {
        {parts.close, HTCLOSE, DFCS_CAPTIONCLOSE, true},
        {parts.maximize, HTMAXBUTTON, static_cast<UINT>((style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX),
         (style & WS_MAXIMIZEBOX) != 0},
        {parts.minimize, HTMINBUTTON, static_cast<UINT>((style & WS_MINIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN),
         (style & WS_MINIMIZEBOX) != 0},
    };
    for (const auto& b : boxes) {
        if (is_empty(b.box))
            continue;
        RECT box = b.box;
        // Close is always drawn enabled; the other boxes are greyed when the style lacks their box
        // bit.
        DrawFrameControl(dc, &box, DFC_CAPTION, b.glyph | (b.enabled ? 0 : DFCS_INACTIVE));
        // The title is kept 2 pixels left of the leftmost box; for example, with inside right R,
        // the minimise box starts at R-52, so the text ends at R-54.
        text.right = std::min(text.right, box.left - 2);
    }
    char title[256];
    // Titles longer than 255 characters are cut to fit the buffer.
    GetWindowText(window, title, sizeof title);
    HGDIOBJ old = SelectObject(dc, caption_font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(lit ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(dc, title, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    // Only the font is put back; the transparent mode and text colour stay set on the DC.
    SelectObject(dc, old);
}

}  // namespace

// Every rectangle is in window coordinates, with 0,0 at the window's top-left corner. An unknown
// window gets FrameParts as it is default-constructed.
FrameParts frame_parts(HWND window)
{
    FrameParts parts;
    WindowTable& t = window_table();
    RECT outside{};
    bool own_icon = false, menu_bar = false;
    {
        // Fields are copied under the lock so the GetSystemMetrics calls that follow run without
        // it.
        std::lock_guard lock(t.mutex);
        Window* w = t.get(window);
        if (!w)
            return parts;
        parts.style = w->style;
        parts.ex_style = w->ex_style;
        parts.client = client_in_window(*w);
        outside = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        own_icon = w->icons[ICON_SMALL] || w->icons[ICON_BIG];
        menu_bar = w->menu_bar;
    }
    const DWORD style = parts.style, ex_style = parts.ex_style;
    int border = 0;
    // The tests run in order, so an iconic window always gets the dialog frame width, whatever
    // sizing style it has.
    if (style & WS_MINIMIZE)
        border = GetSystemMetrics(SM_CXDLGFRAME);  // an iconic window is its caption in a dialog frame
    else if (style & WS_THICKFRAME)
        border = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
        border = GetSystemMetrics(SM_CXDLGFRAME);
    else if ((style & WS_BORDER) || (ex_style & WS_EX_STATICEDGE))
        border = 1;
    RECT r = outside;
    // For example, a 200 by 100 window with a thick frame and SM_CXFRAME of 4 gets an inside of
    // {4,4,196,96}.
    InflateRect(&r, -border, -border);
    parts.inside = r;
    // WS_CAPTION is WS_BORDER together with WS_DLGFRAME, so both bits are required.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        parts.caption = RECT{r.left, r.top, r.right, r.top + caption_band};
        if (style & WS_SYSMENU) {
            // In the example above, the close box is {178,6,194,20}: 16 wide, inset 2 pixels from
            // the right and from both ends of the band.
            parts.close = RECT{r.right - 18, r.top + 2, r.right - 2, r.top + caption_band - 2};
            // Minimise and maximise side by side, apart from the close box;
            // a box the style lacks is shown greyed beside the other.
            if (!(ex_style & WS_EX_TOOLWINDOW) && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
                const RECT& c = parts.close;
                // Both boxes are laid out when either style bit is present; each is 16 wide, with
                // maximise 2 pixels left of close and minimise touching maximise.
                parts.maximize = RECT{c.left - 2 - 16, c.top, c.left - 2, c.bottom};
                parts.minimize = RECT{parts.maximize.left - 16, c.top, parts.maximize.left, c.bottom};
            }
            if (!(ex_style & WS_EX_TOOLWINDOW) && (!(ex_style & WS_EX_DLGMODALFRAME) || own_icon)) {
                const int size = GetSystemMetrics(SM_CXSMICON);
                parts.icon = RECT{r.left + 2, r.top + 1, r.left + 2 + size, r.top + 1 + size};
            }
        }
        r.top += GetSystemMetrics(SM_CYCAPTION);
    }
    // An iconic window has no menu bar or scroll bars, so those rectangles stay empty.
    if (style & WS_MINIMIZE)
        return parts;  // nothing but the caption shows
    if (menu_bar)
        parts.menu_bar = RECT{r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYMENU)};
    // The scroll bars lie just outside the client rectangle, to its right and below it; the corner
    // square they share belongs to neither part.
    const RECT& c = parts.client;
    if (style & WS_VSCROLL)
        parts.vertical = RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
    if (style & WS_HSCROLL)
        parts.horizontal = RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    return parts;
}

void paint_non_client(HWND window)
{
    const FrameParts parts = frame_parts(window);
    const DWORD style = parts.style, ex_style = parts.ex_style;
    // Without a window DC nothing is drawn.
    HDC dc = GetWindowDC(window);
    if (!dc)
        return;
    RECT wr{};
    GetWindowRect(window, &wr);
    // This rectangle uses the same window coordinates as frame_parts and shrinks as each ring of
    // frame is drawn.
    RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
    if (style & WS_MINIMIZE) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
        if (!is_empty(parts.caption))
            paint_caption(dc, window, parts);
        ReleaseDC(window, dc);
        return;
    }
    if (style & WS_THICKFRAME) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        // EDGE_RAISED takes 2 pixels and the remaining rings use the border colour; with
        // SM_CXFRAME of 4 the rectangle ends 4 in, as frame_parts computed.
        for (int i = 0; i < GetSystemMetrics(SM_CXFRAME) - 2; ++i) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_ACTIVEBORDER));
            InflateRect(&r, -1, -1);
        }
    } else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME)) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        for (int i = 0; i < GetSystemMetrics(SM_CXDLGFRAME) - 2; ++i) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
            InflateRect(&r, -1, -1);
        }
    } else if (style & WS_BORDER) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    } else if (ex_style & WS_EX_STATICEDGE) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    if (!is_empty(parts.caption)) {
        paint_caption(dc, window, parts);
        // This fills the strip under the caption band up to SM_CYCAPTION, where the inside from
        // frame_parts begins.
        fill(dc, RECT{r.left, parts.caption.bottom, r.right, r.top + GetSystemMetrics(SM_CYCAPTION)}, COLOR_BTNFACE);
        r.top += GetSystemMetrics(SM_CYCAPTION);
    }
    if (!is_empty(parts.menu_bar)) {
        paint_menu_bar(dc, window, parts.menu_bar);
        // Moving r.top to the menu bar's bottom makes the client edge start under the menu.
        r.top = parts.menu_bar.bottom;
    }
    if (ex_style & WS_EX_CLIENTEDGE)
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (!is_empty(parts.vertical))
        paint_window_bar(dc, window, parts.vertical, SB_VERT);
    if (!is_empty(parts.horizontal))
        paint_window_bar(dc, window, parts.horizontal, SB_HORZ);
    // This fills the corner square where the two bars meet, which neither bar paints.
    if (!is_empty(parts.vertical) && !is_empty(parts.horizontal))
        fill(dc, RECT{parts.vertical.left, parts.horizontal.top, parts.vertical.right, parts.horizontal.bottom},
             COLOR_BTNFACE);
    ReleaseDC(window, dc);
}

LRESULT hit_test_frame(HWND window, POINT screen_point)
{
    RECT wr{};
    if (!GetWindowRect(window, &wr) || !PtInRect(&wr, screen_point))
        return HTNOWHERE;
    // The screen point is moved into window coordinates to match frame_parts.
    const POINT p{screen_point.x - wr.left, screen_point.y - wr.top};
    const FrameParts parts = frame_parts(window);
    struct Part {
        const RECT& area;
        LRESULT code;
    };
    // Order matters, because the boxes and icon lie inside the caption: a point on the close box
    // yields HTCLOSE, not HTCAPTION. A point inside the window but in no part is HTBORDER.
    const Part order[] = {{parts.client, HTCLIENT},       {parts.close, HTCLOSE},       {parts.maximize, HTMAXBUTTON},
                          {parts.minimize, HTMINBUTTON},  {parts.icon, HTSYSMENU},      {parts.caption, HTCAPTION},
                          {parts.menu_bar, HTMENU},       {parts.vertical, HTVSCROLL},  {parts.horizontal, HTHSCROLL}};
    for (const Part& part : order)
        if (inside(part.area, p))
            return part.code;
    return HTBORDER;
}

void non_client_button(HWND window, UINT message, WPARAM hit, POINT screen_point)
{
    const FrameParts parts = frame_parts(window);
    RECT wr{};
    GetWindowRect(window, &wr);
    const POINT p{screen_point.x - wr.left, screen_point.y - wr.top};
    const LPARAM where = MAKELPARAM(screen_point.x, screen_point.y);
    // A double click counts as a press for the caption boxes and the bars.
    const bool down = message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK;
    const DWORD style = parts.style;
    // A caption box acts on its release over it, after its press; a greyed
    // one does nothing.
    const struct {
        const RECT& box;
        WPARAM hit;
        // The command is 0 when the style lacks the box, so the loop skips a greyed box.
        WPARAM command;
    } boxes[] = {
        {parts.close, HTCLOSE, SC_CLOSE},
        {parts.maximize, HTMAXBUTTON,
         static_cast<WPARAM>((style & WS_MAXIMIZEBOX) ? ((style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE) : 0)},
        {parts.minimize, HTMINBUTTON,
         static_cast<WPARAM>((style & WS_MINIMIZEBOX) ? ((style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE) : 0)},
    };
    // The previous press is kept, then cleared on every press or release, so a release can only
    // match the press just before it.
    const PressedBox before = t_pressed;
    if (down || message == WM_NCLBUTTONUP)
        t_pressed = {};
    for (const auto& b : boxes) {
        if (hit != b.hit || !b.command)
            continue;
        // A press over a box records it. A later release sends the command only on the same
        // window, the same box, and while still inside it; pressing close and releasing over the
        // caption does nothing.
        if (down) {
            t_pressed = {window, static_cast<LRESULT>(hit)};
        } else if (message == WM_NCLBUTTONUP && before.window == window && before.hit == static_cast<LRESULT>(hit) &&
                   inside(b.box, p)) {
            SendMessage(window, WM_SYSCOMMAND, b.command, where);
            return;
        }
    }
    switch (hit) {
    case HTSYSMENU:
    case HTMENU:
        if (down)
            SendMessage(window, WM_SYSCOMMAND, SC_MOUSEMENU + hit, where);
        break;
    case HTCAPTION:
        // A double click on the caption restores an iconic or maximised
        // window and maximises one that has the box.
        if (message == WM_NCLBUTTONDBLCLK) {
            // A double click on an iconic or maximised window restores it; a normal window is
            // maximised only when it has the maximise box.
            if (style & (WS_MINIMIZE | WS_MAXIMIZE))
                SendMessage(window, WM_SYSCOMMAND, SC_RESTORE, where);
            else if (style & WS_MAXIMIZEBOX)
                SendMessage(window, WM_SYSCOMMAND, SC_MAXIMIZE, where);
        }
        break;
    case HTVSCROLL:
    case HTHSCROLL:
        if (down) {
            const bool vertical = hit == HTVSCROLL;
            // The window-coordinate point is passed because the bar rectangles from frame_parts
            // use those coordinates.
            click_window_bar(window, vertical ? SB_VERT : SB_HORZ, vertical ? parts.vertical : parts.horizontal, p);
        }
        break;
    default:
        break;
    }
}

bool erase_with_class_brush(HWND window, HDC dc)
{
    HBRUSH brush = nullptr;
    {
        WindowTable& t = window_table();
        std::lock_guard lock(t.mutex);
        if (Window* w = t.get(window))
            brush = w->window_class->background;
    }
    // False means the class has no background brush. With a null DC the result is still true, but
    // nothing is painted.
    if (!brush)
        return false;
    RECT client{};
    GetClientRect(window, &client);
    if (dc)
        FillRect(dc, &client, brush);
    return true;
}

HBRUSH default_control_colours(UINT message, HDC dc)
{
    // Edit and list box controls get window colours. Scroll bars get window text and background
    // colours with the scroll bar brush. Every other message gets the face colour.
    const bool window_colours = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    if (message == WM_CTLCOLORSCROLLBAR) {
        if (dc) {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        }
        return GetSysColorBrush(COLOR_SCROLLBAR);
    }
    const int back = window_colours ? COLOR_WINDOW : COLOR_BTNFACE;
    // With a null DC only the brush is chosen.
    if (dc) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(back));
    }
    return GetSysColorBrush(back);
}

void erase_dialog_background(HWND dialog, HDC dc)
{
    if (!dc)
        return;
    // The dialog is asked for its own brush, with itself as the control; a zero reply falls back
    // to the face colour.
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        SendMessage(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
    if (!brush)
        brush = GetSysColorBrush(COLOR_BTNFACE);
    RECT client{};
    GetClientRect(dialog, &client);
    FillRect(dc, &client, brush);
}

}  // namespace helm::user
