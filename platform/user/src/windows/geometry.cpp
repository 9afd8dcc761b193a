// Window rectangles, coordinates, SetWindowPos and ShowWindow.

#include <algorithm>
#include <vector>

#include "helm/kernel/error.h"
#include "helm/kernel/threads.h"
#include "helm/user/controls.h"
#include "helm/user/screen.h"
#include "paint_internal.h"
#include "placement.h"
#include "window_table.h"

using namespace helm::user;

namespace {

// SetWindowPos flags Windows adds for WM_WINDOWPOSCHANGED, telling
// DefWindowProc whether WM_MOVE and WM_SIZE are due.
constexpr UINT swp_noclientsize = 0x0800;
constexpr UINT swp_noclientmove = 0x1000;

// A child's rect is stored relative to its parent's client origin. Adding that origin gives screen
// coordinates. A top-level rect is already on the screen and is returned unchanged.
bool window_rect_on_screen(HWND window, RECT* out)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.find(window);
    if (!w)
        return false;
    *out = w->rect;
    if (Window* p = w->parent ? t.get(w->parent) : nullptr) {
        POINT base = t.client_origin(*p);
        OffsetRect(out, base.x, base.y);
    }
    return true;
}

// The client origin of `window` on the screen; (0, 0) for null (the desktop).
bool origin_of(HWND window, POINT* out)
{
    // The desktop handle counts as the screen itself, the same as null.
    if (!window || window == GetDesktopWindow()) {
        *out = {0, 0};
        return true;
    }
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.find(window);
    if (!w)
        return false;
    *out = t.client_origin(*w);
    return true;
}

// Each sibling list runs from the top of the Z order to the bottom. The window is taken out first,
// so a later search never finds it. HWND_TOPMOST and HWND_NOTOPMOST change WS_EX_TOPMOST only for
// top-level windows.
void restack(WindowTable& t, Window& w, HWND insert_after)
{
    std::vector<uint32_t>& siblings = t.siblings_of(w);
    std::erase(siblings, w.handle);
    if (insert_after == HWND_TOPMOST && !w.parent)
        w.ex_style |= WS_EX_TOPMOST;
    else if (insert_after == HWND_NOTOPMOST && !w.parent)
        w.ex_style &= ~WS_EX_TOPMOST;
    // This finds the first sibling that is not topmost, which is the slot just under the topmost
    // band. It returns end() when every sibling is topmost.
    auto below_topmost = [&] {
        return std::find_if(siblings.begin(), siblings.end(), [&](uint32_t h) {
            Window* o = t.get(h);
            return o && !(o->ex_style & WS_EX_TOPMOST);
        });
    };
    // Sending a top-level window to the bottom also drops its topmost flag.
    if (insert_after == HWND_BOTTOM) {
        siblings.push_back(w.handle);
        if (!w.parent)
            w.ex_style &= ~WS_EX_TOPMOST;
    } else if (insert_after == HWND_TOP || insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
        // Children and topmost windows go to the very front. A plain top-level window goes under
        // all topmost siblings. This includes one that HWND_NOTOPMOST just demoted.
        if (w.parent || (w.ex_style & WS_EX_TOPMOST))
            siblings.insert(siblings.begin(), w.handle);
        else
            siblings.insert(below_topmost(), w.handle);
    } else {
        // Otherwise the window goes directly under the named sibling. A handle not in the list,
        // including the window itself, puts it at the front.
        auto it = std::find(siblings.begin(), siblings.end(), WindowTable::value_of(insert_after));
        siblings.insert(it == siblings.end() ? siblings.begin() : it + 1, w.handle);
    }
}

// These are the ShowWindow commands after which ShowWindow activates a top-level window. Every
// other command leaves activation alone.
bool activating(int command)
{
    switch (command) {
    case SW_SHOWNORMAL:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMAXIMIZED:
    case SW_SHOW:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        return true;
    default:
        return false;
    }
}

}  // namespace

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return window_rect_on_screen(window, rect) ? TRUE : FALSE;
}

// The result has its origin at (0, 0) and the client area's width and height. For example, a
// client of {8,31,648,511} within the window gives {0,0,640,480}.
BOOL GetClientRect(HWND window, LPRECT rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.find(window);
    if (!w)
        return FALSE;
    RECT client = client_in_window(*w);
    *rect = {0, 0, client.right - client.left, client.bottom - client.top};
    return TRUE;
}

// The offset is from's client origin minus to's. For example, origins (100,50) and (20,10) give dx
// 80 and dy 40, so the point (5,5) becomes (85,45). Null points or a zero count only compute the
// offset. Clearing the error lets callers tell a zero offset from a failure.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT a, b;
    if (!origin_of(from, &a) || !origin_of(to, &b))
        return 0;
    const LONG dx = a.x - b.x;
    const LONG dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    SetLastError(0);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL ScreenToClient(HWND window, LPPOINT point)
{
    POINT o;
    // Unlike MapWindowPoints, these reject a null window instead of treating it as the screen.
    if (!point || !window || !origin_of(window, &o))
        return FALSE;
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    POINT o;
    if (!point || !window || !origin_of(window, &o))
        return FALSE;
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// The work runs in three phases. A snapshot is taken under the lock. WM_WINDOWPOSCHANGING is sent
// unlocked so the procedure may edit pos. The edited pos is then applied under a new lock, looking
// the window up again in case it was destroyed. Repainting and notifications follow unlocked.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    WindowTable& t = window_table();
    WINDOWPOS pos{};
    RECT old_rect, old_client;
    bool was_visible;
    {
        std::lock_guard lock(t.mutex);
        Window* w = t.find(window);
        if (!w)
            return FALSE;
        old_rect = w->rect;
        old_client = client_in_window(*w);
        was_visible = (w->style & WS_VISIBLE) != 0;
        pos.hwnd = window;
        pos.hwndInsertAfter = insertAfter;
        pos.x = (flags & SWP_NOMOVE) ? old_rect.left : x;
        pos.y = (flags & SWP_NOMOVE) ? old_rect.top : y;
        // Negative sizes are clamped to 0. SWP_NOMOVE and SWP_NOSIZE keep the old values, so pos
        // always holds a complete rectangle.
        pos.cx = (flags & SWP_NOSIZE) ? old_rect.right - old_rect.left : std::max(width, 0);
        pos.cy = (flags & SWP_NOSIZE) ? old_rect.bottom - old_rect.top : std::max(height, 0);
        pos.flags = flags;
    }
    // Show and hide flags that would not change visibility are dropped. This lets the later steps
    // and WM_WINDOWPOSCHANGED see only real transitions.
    if (was_visible && (flags & SWP_SHOWWINDOW))
        pos.flags &= ~SWP_SHOWWINDOW;
    if (!was_visible && (flags & SWP_HIDEWINDOW))
        pos.flags &= ~SWP_HIDEWINDOW;
    if (!(flags & SWP_NOSENDCHANGING))
        call_procedure(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    RECT new_rect;
    bool now_visible;
    {
        std::lock_guard lock(t.mutex);
        Window* w = t.get(window);
        if (!w)
            return FALSE;
        // The geometry, Z order and show or hide now come from pos as it stands after
        // WM_WINDOWPOSCHANGING.
        w->rect = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
        // The restore rectangle follows the window only while it is neither minimized nor
        // maximized.
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            w->normal_rect = w->rect;
        if (!(pos.flags & SWP_NOZORDER))
            restack(t, *w, pos.hwndInsertAfter);
        if (pos.flags & SWP_SHOWWINDOW)
            w->style |= WS_VISIBLE;
        if (pos.flags & SWP_HIDEWINDOW)
            w->style &= ~WS_VISIBLE;
        now_visible = (w->style & WS_VISIBLE) != 0;
        new_rect = w->rect;
        clip_update(*w);
        RECT new_client = client_in_window(*w);
        // The client size and the client origin in parent coordinates (window rect plus client
        // offset) are compared before and after. The private flags then tell window_pos_changed
        // whether WM_SIZE and WM_MOVE are due.
        if (new_client.right - new_client.left == old_client.right - old_client.left &&
            new_client.bottom - new_client.top == old_client.bottom - old_client.top)
            pos.flags |= swp_noclientsize;
        if (new_rect.left + new_client.left == old_rect.left + old_client.left &&
            new_rect.top + new_client.top == old_rect.top + old_client.top)
            pos.flags |= swp_noclientmove;
    }
    // A newly shown window is invalidated whole, with erase. A window whose client size changed is
    // too, unless SWP_NOREDRAW is set.
    if (!was_visible && now_visible) {
        InvalidateRect(window, nullptr, TRUE);
    } else if (was_visible && !now_visible) {
        // A hidden window keeps no focus: it goes to the parent, as Windows does.
        HWND focus = GetFocus();
        if (focus && (focus == window || IsChild(window, focus)))
            SetFocus((GetWindowLong(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr);
    } else if (!(pos.flags & swp_noclientsize) && !(pos.flags & SWP_NOREDRAW)) {
        InvalidateRect(window, nullptr, TRUE);
    }
    // A visible child that hides, moves or shrinks uncovers its parent there.
    if (was_visible && !(pos.flags & SWP_NOREDRAW) && (GetWindowLong(window, GWL_STYLE) & WS_CHILD) &&
        (!now_visible || !EqualRect(&old_rect, &new_rect)))
        InvalidateRect(GetParent(window), &old_rect, TRUE);
    // WM_WINDOWPOSCHANGED is always sent, even when nothing changed. The screen is told of
    // movement, visibility and restacking only after the procedure has seen the change.
    call_procedure(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(pos.flags & swp_noclientmove) || !(pos.flags & swp_noclientsize))
        screen()->window_moved(window, new_rect);
    if (was_visible != now_visible)
        screen()->window_shown(window, now_visible);
    if (!(pos.flags & SWP_NOZORDER) && !(GetWindowLong(window, GWL_STYLE) & WS_CHILD))
        screen()->window_restacked(window);
    return TRUE;
}

namespace helm::user {
// The change runs under the lock and reports whether it altered anything. False means the call
// returns true with no messages. The call fails only for an unknown window. The window rect stays
// put, so only the client offset and size within it are compared.
bool change_frame(HWND window, const std::function<bool(Window&)>& change)
{
    WindowTable& t = window_table();
    WINDOWPOS pos{};
    {
        std::lock_guard lock(t.mutex);
        Window* w = t.find(window);
        if (!w)
            return false;
        const RECT before = client_in_window(*w);
        if (!change(*w))
            return true;
        const RECT after = client_in_window(*w);
        clip_update(*w);
        pos.hwnd = window;
        pos.x = w->rect.left;
        pos.y = w->rect.top;
        pos.cx = w->rect.right - w->rect.left;
        pos.cy = w->rect.bottom - w->rect.top;
        pos.flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
        if (after.right - after.left == before.right - before.left && after.bottom - after.top == before.bottom - before.top)
            pos.flags |= swp_noclientsize;
        if (after.left == before.left && after.top == before.top)
            pos.flags |= swp_noclientmove;
    }
    // The frame is marked for redraw and the client area is invalidated whole. WM_WINDOWPOSCHANGED
    // then carries SWP_FRAMECHANGED with the private flags set above.
    frame_due(window);
    InvalidateRect(window, nullptr, TRUE);
    call_procedure(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return true;
}
}  // namespace helm::user

// A window's own bars come and go with its WS_HSCROLL and WS_VSCROLL.
BOOL ShowScrollBar(HWND window, int bar, BOOL show)
{
    // For SB_CTL the window is itself the scroll bar and is simply shown or hidden. The result is
    // TRUE whenever the window exists.
    if (bar == SB_CTL)
        return IsWindow(window) ? (ShowWindow(window, show ? SW_SHOW : SW_HIDE), TRUE) : FALSE;
    const DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : 0;
    if (!bits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Reporting no change when the bits are already in the requested state avoids a frame change
    // and a repaint.
    return change_frame(window, [&](Window& w) {
        const DWORD style = show ? (w.style | bits) : (w.style & ~bits);
        const bool changed = style != w.style;
        w.style = style;
        return changed;
    }) ? TRUE : FALSE;
}

// Called by DefWindowProc for WM_WINDOWPOSCHANGED.
namespace helm::user {
// WM_SIZE carries the client width and height, which are client.right and client.bottom because
// the client rect starts at 0. WM_MOVE carries the client origin relative to the parent's client
// area for a child, and on the screen for a top-level window. Both are packed into 16 bits each.
void window_pos_changed(HWND window, const WINDOWPOS& pos)
{
    if (!(pos.flags & swp_noclientsize)) {
        RECT client;
        GetClientRect(window, &client);
        LONG style = GetWindowLong(window, GWL_STYLE);
        WPARAM kind = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(window, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
    }
    if (!(pos.flags & swp_noclientmove)) {
        POINT origin{0, 0};
        HWND parent = (GetWindowLong(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
        MapWindowPoints(window, parent, &origin, 1);
        SendMessage(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
}
}  // namespace helm::user

namespace {

// This yields an empty rect when the window no longer exists.
RECT current_rect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Where a window goes when minimised with no desktop to take it: a caption
// of its own along the bottom of the work area, from the left, in the
// first place no other iconic window holds, as Windows arranges them.
RECT iconic_rect(HWND window, const RECT& normal)
{
    constexpr int width = 160, height = 24;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfo(MonitorFromRect(&normal, MONITOR_DEFAULTTONEAREST), &info);
    const RECT work = info.rcWork;
    std::vector<RECT> taken;
    {
        WindowTable& t = window_table();
        std::lock_guard lock(t.mutex);
        for (uint32_t handle : t.top_level)
            if (Window* w = t.get(handle); w && w->handle != WindowTable::value_of(window) &&
                                           (w->style & (WS_MINIMIZE | WS_VISIBLE)) == (WS_MINIMIZE | WS_VISIBLE))
                taken.push_back(w->rect);
    }
    // For example, a work area 1920 wide with its bottom at 1040 gives 12 slots per row. Slot 0 is
    // {0,1016,160,1040}, and slot 12 starts a second row at y 992. A work area narrower than a
    // slot still gets one slot per row.
    const int per_row = std::max<int>(1, (work.right - work.left) / width);
    for (int slot = 0;; ++slot) {
        const int x = work.left + (slot % per_row) * width, y = work.bottom - height * (1 + slot / per_row);
        const RECT place{x, y, x + width, y + height};
        RECT overlap{};
        // Only visible minimized top-level windows other than this one block a slot. Past 1000
        // slots the search stops and returns that slot even if it overlaps.
        if (slot > 1000 || std::none_of(taken.begin(), taken.end(),
                                        [&](const RECT& r) { return IntersectRect(&overlap, &r, &place); }))
            return place;
    }
}

}  // namespace

// The result is the visibility before the call. WM_SHOWWINDOW is sent only when visibility
// actually changes, and before any state is touched.
BOOL ShowWindow(HWND window, int command)
{
    WindowTable& t = window_table();
    bool was_visible;
    DWORD style;
    RECT normal;
    {
        std::lock_guard lock(t.mutex);
        Window* w = t.find(window);
        if (!w)
            return FALSE;
        was_visible = (w->style & WS_VISIBLE) != 0;
        style = w->style;
        normal = w->normal_rect;
    }
    const bool show = command != SW_HIDE;
    if (show != was_visible)
        call_procedure(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    RECT target = normal;
    DWORD new_style = style;
    switch (command) {
    case SW_MAXIMIZE:
        new_style = (style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        target = maximized_rect(window);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        new_style = (style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        // A window that is already minimized keeps its current place instead of taking a new slot.
        target = (style & WS_MINIMIZE) ? current_rect(window) : iconic_rect(window, normal);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        // Restoring moves the window back to the normal rectangle read at the start.
        new_style = style & ~(WS_MINIMIZE | WS_MAXIMIZE);
        break;
    default:
        // Other commands such as SW_SHOW or SW_HIDE only change visibility.
        flags |= SWP_NOMOVE | SWP_NOSIZE;
        break;
    }
    // An unchanged style means no move or resize. For example, SW_MAXIMIZE on a maximized window
    // does not reapply maximized_rect.
    if (new_style == style)
        flags |= SWP_NOMOVE | SWP_NOSIZE;
    {
        std::lock_guard lock(t.mutex);
        // The new style is stored before SetWindowPos runs. This way its min/max check sees the
        // new state and does not overwrite normal_rect with the maximized or iconic rectangle.
        if (Window* w = t.get(window))
            w->style = new_style;
    }
    SetWindowPos(window, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 flags);
    {
        std::lock_guard lock(t.mutex);
        // The restore rectangle read at the start is put back, whatever SetWindowPos stored, for
        // example when WM_WINDOWPOSCHANGING altered the position during a restore.
        if (Window* w = t.get(window))
            w->normal_rect = normal;
    }
    // Only top-level windows that still exist after the messages are activated, and only for the
    // commands activating lists.
    if (show && activating(command) && !(style & WS_CHILD) && IsWindow(window))
        SetActiveWindow(window);
    return was_visible ? TRUE : FALSE;
}

// The rect grows outward by the frame insets, and by the menu height at the top when menu is set.
// For example, insets {8,31,8,8} turn {0,0,640,480} into {-8,-31,648,488}.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    RECT insets = frame_insets(style, exStyle);
    rect->left -= insets.left;
    rect->top -= insets.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

// Only a top-level window owned by the calling thread can be activated. Null clears the thread's
// active window. Asking for the one already active returns it without messages.
HWND SetActiveWindow(HWND window)
{
    WindowTable& t = window_table();
    const DWORD thread = GetCurrentThreadId();
    uint32_t previous = 0;
    {
        std::lock_guard lock(t.mutex);
        Window* w = t.get(window);
        if (window && (!w || w->thread_id != thread || w->parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        auto it = t.active.find(thread);
        previous = it == t.active.end() ? 0 : it->second;
        if (previous == WindowTable::value_of(window))
            return window;
        if (window)
            t.active[thread] = WindowTable::value_of(window);
        else
            t.active.erase(thread);
    }
    // The caption's look changes before the activation is told, as on Windows.
    HWND old = previous ? WindowTable::hwnd_of(previous) : nullptr;
    // The messages are sent unlocked, so each step checks again that its window still exists. A
    // handler may destroy it.
    if (old && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(window));
        if (IsWindow(old))
            SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
    }
    if (window && IsWindow(window))
        SendMessage(window, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(old));
    if (window && IsWindow(window))
        SendMessage(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    screen()->window_activated(window);
    return old;
}

HWND GetActiveWindow()
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    auto it = t.active.find(GetCurrentThreadId());
    return it == t.active.end() ? nullptr : WindowTable::hwnd_of(it->second);
}

// The window must belong to the calling thread. Its top-level ancestor is found so that ancestor
// can be made active before the focus moves.
HWND SetFocus(HWND window)
{
    WindowTable& t = window_table();
    const DWORD thread = GetCurrentThreadId();
    HWND top = nullptr;
    {
        std::lock_guard lock(t.mutex);
        if (window) {
            Window* w = t.get(window);
            if (!w || w->thread_id != thread) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            while (w->parent)
                w = t.get(w->parent);
            top = WindowTable::hwnd_of(w->handle);
        }
    }
    // The focus lives in the active window: activating may move it first.
    if (top && GetActiveWindow() != top)
        SetActiveWindow(top);
    uint32_t previous;
    {
        std::lock_guard lock(t.mutex);
        // Activation runs handlers that may destroy the target, so it is looked up again before
        // the focus is recorded.
        if (window && !t.get(window))
            return nullptr;
        auto it = t.focus.find(thread);
        previous = it == t.focus.end() ? 0 : it->second;
        if (previous == WindowTable::value_of(window))
            return window;
        if (window)
            t.focus[thread] = WindowTable::value_of(window);
        else
            t.focus.erase(thread);
    }
    // The old window always gets WM_KILLFOCUS, even when the new focus is null. The result is the
    // previously focused window.
    HWND old = previous ? WindowTable::hwnd_of(previous) : nullptr;
    if (old && IsWindow(old))
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // A WM_KILLFOCUS handler may have moved the focus on: then it stays there.
    if (window && GetFocus() == window)
        SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus()
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    auto it = t.focus.find(GetCurrentThreadId());
    return it == t.focus.end() ? nullptr : WindowTable::hwnd_of(it->second);
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}
BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }
// A null rect counts as empty, and so does any rect with zero or negative width or height.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }
BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}
BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}
BOOL PtInRect(const RECT* rect, POINT p)
{
    // The left and top edges are inside, the right and bottom edges are not. For example, (10,5)
    // is outside {0,0,10,10}.
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}
BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return FALSE;
    // An empty overlap zeroes out and returns FALSE. For example, {0,0,10,10} and {10,0,20,10}
    // touch only at an edge and do not intersect.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = r;
    return TRUE;
}
BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return FALSE;
    // Empty inputs are ignored, so {0,0,0,0} with {5,5,9,9} gives {5,5,9,9}. The return value says
    // whether the result is non-empty.
    if (IsRectEmpty(a))
        *out = IsRectEmpty(b) ? RECT{} : *b;
    else if (IsRectEmpty(b))
        *out = *a;
    else
        *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return !IsRectEmpty(out);
}
BOOL EqualRect(const RECT* a, const RECT* b)
{
    // A null on either side makes the rects unequal.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
BOOL CopyRect(LPRECT out, const RECT* in)
{
    if (!out || !in)
        return FALSE;
    *out = *in;
    return TRUE;
}
