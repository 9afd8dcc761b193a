// Creating and destroying windows, their longs, text and family.

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "helm/kernel/error.h"
#include "helm/kernel/threads.h"
#include "helm/station/handles.h"
#include "helm/user/screen.h"
#include "menus/menu_table.h"
#include "paint_internal.h"
#include "shell/notify_icon.h"
#include "window_table.h"

using namespace helm::user;

namespace {

constexpr DWORD error_tlw_with_wschild = 1406;
constexpr DWORD error_invalid_index = 1413;
constexpr DWORD error_cannot_find_wnd_class = 1407;

// Turns a table key into the HWND form that the public calls and message sends below take.
HWND hwnd_of(uint32_t value) { return WindowTable::hwnd_of(value); }

// Reads a value of the window's extra bytes into *old and, given a
// replacement, writes that in its place; the caller holds the table's lock.
// The bytes need not be aligned for T.
template <class T>
bool exchange_extra(Window& w, int index, T* old, const T* replacement)
{
    // index is a byte offset into the extra bytes: with 8 extra bytes, a 4-byte read at index 4
    // fits (4+4=8) but index 5 fails. The negative check comes first, so the size_t cast never
    // wraps a negative index.
    if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w.extra.size()) {
        SetLastError(error_invalid_index);
        return false;
    }
    std::memcpy(old, w.extra.data() + index, sizeof(T));
    // A null replacement makes this a pure read, which is how GetWindowLong uses it.
    if (replacement)
        std::memcpy(w.extra.data() + index, replacement, sizeof(T));
    return true;
}

// The same for a window named by its handle, taking the lock; 0 on failure.
template <class T>
T exchange_extra(HWND window, int index, const T* replacement)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.find(window);
    if (!w)
        return 0;
    T old{};
    // Every failure yields T{}, i.e. zero, so a stored zero and an error look the same to the
    // caller.
    return exchange_extra(*w, index, &old, replacement) ? old : T{};
}

// The default place of an overlapped window, cascading from the work area's
// corner as Windows does.
RECT default_rect(int x, int y, int width, int height)
{
    // This counter is shared by all callers, so each default-placed top-level window moves 26
    // pixels further right and down; after eight windows it starts over at the corner, e.g. the
    // fourth lands 78 pixels in.
    static unsigned cascade = 0;
    // Only the first monitor's work area is consulted.
    RECT work = screen()->monitors().front().work_area;
    LONG w = work.right - work.left;
    LONG h = work.bottom - work.top;
    // Only x is tested: a default x replaces y as well, whatever y was passed, and a default width
    // likewise replaces height.
    if (x == CW_USEDEFAULT) {
        unsigned step = cascade++ % 8;
        x = work.left + static_cast<int>(step) * 26;
        y = work.top + static_cast<int>(step) * 26;
    }
    if (width == CW_USEDEFAULT) {
        // Three quarters of the work area, e.g. a 1920x1040 work area gives 1440x780.
        width = w * 3 / 4;
        height = h * 3 / 4;
    }
    return {x, y, x + width, y + height};
}

// Unlinks and forgets one window; its messages, timers and focus go too.
void forget(uint32_t handle)
{
    WindowTable& t = window_table();
    DWORD thread = 0;
    {
        // Everything about the table is undone under one lock; the queue purge waits until the
        // lock is released and the window is gone from the table.
        std::lock_guard lock(t.mutex);
        Window* w = t.get(handle);
        if (!w)
            return;
        thread = w->thread_id;
        std::erase(t.siblings_of(*w), handle);
        // An entry is erased only if it still names this window, so the focus or active window of
        // another window on the same thread survives.
        for (auto* map : {&t.focus, &t.active}) {
            auto it = map->find(thread);
            if (it != map->end() && it->second == handle)
                map->erase(it);
        }
        t.windows.erase(handle);
    }
    helm::kernel::discard_window_messages(thread, hwnd_of(handle));
}

// WM_DESTROY to the window, then to its children, parent before child;
// WM_NCDESTROY child before parent, each window forgotten after it.
void destroy_tree(uint32_t handle)
{
    HWND hwnd = hwnd_of(handle);
    // No lock is held across call_procedure, so the window procedure can call functions here that
    // take the table lock.
    call_procedure(hwnd, WM_DESTROY, 0, 0);
    // The child list is copied because WM_DESTROY handlers and the recursion below, through
    // forget, remove entries from the live list.
    std::vector<uint32_t> children;
    {
        WindowTable& t = window_table();
        std::lock_guard lock(t.mutex);
        if (Window* w = t.get(handle))
            children = w->children;
    }
    for (uint32_t child : children) {
        {
            WindowTable& t = window_table();
            std::lock_guard lock(t.mutex);
            Window* c = t.get(child);
            // Skips children already gone or already being torn down, so no window is destroyed
            // twice; the mark also makes a later DestroyWindow on that child return TRUE at once.
            if (!c || c->destroying)
                continue;
            c->destroying = true;
        }
        destroy_tree(child);
    }
    // WM_NCDESTROY comes only after every child is gone, and the handle stays valid until forget,
    // so the procedure can still query it.
    call_procedure(hwnd, WM_NCDESTROY, 0, 0);
    forget(handle);
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param)
{
    // This runs on every creation so that the built-in class names resolve in the lookup below.
    register_system_classes();
    WindowTable& t = window_table();
    auto w = std::make_shared<Window>();
    {
        std::lock_guard lock(t.mutex);
        w->window_class = t.find_class(className);
        if (!w->window_class) {
            SetLastError(error_cannot_find_wnd_class);
            return nullptr;
        }
        // HWND_MESSAGE is treated as no parent: a non-child window then becomes an ordinary
        // top-level window, and a WS_CHILD one fails below.
        if (parent == HWND_MESSAGE)
            parent = nullptr;
        Window* p = parent ? t.get(parent) : nullptr;
        if (parent && !p) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if ((style & WS_CHILD) && !p) {
            SetLastError(error_tlw_with_wschild);
            return nullptr;
        }
        if (style & WS_CHILD) {
            w->parent = p->handle;
            // For a child, the menu argument is its control id, e.g. (HMENU)42 gives id 42.
            w->id = static_cast<LONG_PTR>(reinterpret_cast<uintptr_t>(menuOrId));
        } else if (p) {
            // The owner is always a top-level window.
            Window* top = p;
            // Climbs to the top-level ancestor, so a popup whose given parent is a child ends up
            // owned by that child's top-level window.
            while (top->parent)
                top = t.get(top->parent);
            w->owner = top->handle;
        }
    }
    // The handle is allocated outside the lock; zero means none could be provided.
    w->handle = helm::station::allocate_handle();
    if (!w->handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    w->thread_id = GetCurrentThreadId();
    w->proc = w->window_class->proc;
    w->style = style & ~WS_VISIBLE;  // becomes visible through ShowWindow, after WM_CREATE
    w->ex_style = exStyle;
    w->instance = instance;
    w->extra.resize(static_cast<size_t>(w->window_class->window_extra));
    // Overlapped windows, which are neither child nor popup, get WS_CLIPSIBLINGS, an edge when
    // they have a full caption, and the cascading default rectangle.
    if (!(style & (WS_CHILD | WS_POPUP))) {
        w->style |= WS_CLIPSIBLINGS;
        // The whole WS_CAPTION mask is compared because it spans two bits, one of which is
        // WS_BORDER alone.
        if ((style & WS_CAPTION) == WS_CAPTION)
            w->ex_style |= WS_EX_WINDOWEDGE;
        w->rect = default_rect(x, y, width, height);
    } else {
        // Children and popups get no cascade: CW_USEDEFAULT simply becomes 0, so a popup with
        // default size starts with an empty rectangle.
        auto nodefault = [](int v) { return v == CW_USEDEFAULT ? 0 : v; };
        x = nodefault(x);
        y = nodefault(y);
        w->rect = {x, y, x + nodefault(width), y + nodefault(height)};
    }
    w->normal_rect = w->rect;
    // The window belongs to the calling thread, so that thread needs a queue before any message is
    // sent to the window.
    helm::kernel::ensure_current_queue();
    const uint32_t handle = w->handle;
    HWND hwnd = hwnd_of(handle);
    {
        std::lock_guard lock(t.mutex);
        // The window enters the table before WM_NCCREATE, so lookups of its handle from inside its
        // procedure succeed.
        t.windows[handle] = w;
        // List order is Z-order, front first: a new child goes last among its siblings, a topmost
        // window goes first of all, and any other top-level window goes just ahead of the first
        // non-topmost one, in front of the plain windows but behind every topmost one.
        if (w->parent)
            t.get(w->parent)->children.push_back(handle);  // children go below their siblings
        else if (exStyle & WS_EX_TOPMOST)
            t.top_level.insert(t.top_level.begin(), handle);
        else {
            auto first_plain = std::find_if(t.top_level.begin(), t.top_level.end(), [&](uint32_t h) {
                Window* o = t.get(h);
                return o && !(o->ex_style & WS_EX_TOPMOST);
            });
            t.top_level.insert(first_plain, handle);
        }
    }

    // Only non-child windows take a menu bar; if attaching fails, the window is dropped without
    // WM_NCDESTROY because none of its messages has run yet.
    if (!(style & WS_CHILD) && menuOrId) {
        if (!attach_creation_menu(hwnd, menuOrId)) {
            forget(handle);
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return nullptr;
        }
        w->menu_bar = true;
    }

    // The struct carries the final rectangle, after defaults were applied, but the caller's style,
    // which still includes WS_VISIBLE.
    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.x = w->rect.left;
    cs.y = w->rect.top;
    cs.cx = w->rect.right - w->rect.left;
    cs.cy = w->rect.bottom - w->rect.top;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // FALSE from WM_NCCREATE aborts creation: the window gets WM_NCDESTROY but no WM_DESTROY, and
    // it is then forgotten.
    if (!call_procedure(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        call_procedure(hwnd, WM_NCDESTROY, 0, 0);
        forget(handle);
        return nullptr;
    }
    // -1 from WM_CREATE goes through the full DestroyWindow path, so WM_DESTROY is sent as well.
    if (call_procedure(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd))  // destroyed by its own WM_CREATE
        return nullptr;
    RECT client;
    GetClientRect(hwnd, &client);
    // The window is told its initial client size and then its position, which is in the parent's
    // client coordinates for a child and in screen coordinates otherwise.
    call_procedure(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    POINT origin{0, 0};
    MapWindowPoints(hwnd, parent && (style & WS_CHILD) ? parent : nullptr, &origin, 1);
    call_procedure(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    // The child id travels in the high word of wParam, cut to 16 bits.
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->id)), reinterpret_cast<LPARAM>(hwnd));
    // Any of the sends above could have destroyed the window, so existence is checked again.
    if (!IsWindow(hwnd))
        return nullptr;
    screen()->window_created(hwnd);
    if (!(style & WS_CHILD))
        publish_top_level_windows();
    // WS_VISIBLE, which was stripped from the stored style, is applied only now that the window is
    // fully built.
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL DestroyWindow(HWND window)
{
    WindowTable& t = window_table();
    const uint32_t handle = WindowTable::value_of(window);
    std::vector<uint32_t> owned;
    bool child;
    {
        std::lock_guard lock(t.mutex);
        Window* w = t.find(window);
        if (!w)
            return FALSE;
        // Only the thread that created a window may destroy it.
        if (w->thread_id != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A repeated call during teardown, e.g. from a WM_DESTROY handler, succeeds without doing
        // anything, which ends the recursion.
        if (w->destroying)
            return TRUE;
        w->destroying = true;
        child = (w->style & WS_CHILD) != 0;
        // Owned windows are collected under the lock and destroyed outside it, each through its
        // own DestroyWindow; a window owned here but created by another thread fails that call's
        // thread check and is left alone.
        for (const auto& [h, o] : t.windows)
            if (o->owner == handle)
                owned.push_back(h);
    }
    for (uint32_t h : owned)
        DestroyWindow(hwnd_of(h));
    if (child && !(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY))
        SendMessage(GetParent(window), WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, GetDlgCtrlID(window)),
                    reinterpret_cast<LPARAM>(window));
    // Hidden first, which moves the focus out of the window and its children.
    if (IsWindowVisible(window))
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Focus can still be inside a window that was never visible, so it is moved here too: to the
    // parent for a child, otherwise it is cleared.
    HWND focus = GetFocus();
    if (focus && (focus == window || IsChild(window, focus)))
        SetFocus(child ? GetParent(window) : nullptr);
    {
        std::lock_guard lock(t.mutex);
        auto it = t.active.find(GetCurrentThreadId());
        if (it != t.active.end() && it->second == handle)
            t.active.erase(it);
    }
    // Teardown runs only after the owned windows, the notification, hiding and focus are handled;
    // tray icons, the screen record and the paint surface are released afterwards, once the handle
    // is already gone from the table.
    destroy_tree(handle);
    forget_tray_icons(window);
    screen()->window_destroyed(window);
    forget_window_surface(window);
    if (!child)
        publish_top_level_windows();
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    return t.get(window) != nullptr;
}

BOOL IsChild(HWND parent, HWND window)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.get(window);
    const uint32_t p = WindowTable::value_of(parent);
    // Climbs through every ancestor, not only the direct parent; a window is never its own child,
    // and a top-level window has no parent to match.
    while (w && w->parent) {
        if (w->parent == p)
            return TRUE;
        w = t.get(w->parent);
    }
    return FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.find(window);
    if (!w)
        return 0;
    // The reported process id is the host process's id, the same for every window.
    if (processId)
        *processId = static_cast<DWORD>(getpid());
    return w->thread_id;
}

LONG_PTR GetWindowLongPtr(HWND window, int index)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.find(window);
    if (!w)
        return 0;
    // Non-negative indexes address the extra bytes, reading sizeof(LONG_PTR) of them; negative
    // indexes name fields.
    if (index >= 0) {
        LONG_PTR value = 0;
        return exchange_extra<LONG_PTR>(*w, index, &value, nullptr) ? value : 0;
    }
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return static_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // Styles go through LONG first, so a style with the top bit set comes back negative, the same
    // value GetWindowLong gives.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
    case GWLP_USERDATA: return w->user_data;
    default: SetLastError(error_invalid_index); return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value)
{
    WindowTable& t = window_table();
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        LONG_PTR old = GetWindowLongPtr(window, index);
        // A zero read may be a real style, so existence is checked separately.
        if (!IsWindow(window))
            return 0;
        STYLESTRUCT change{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        // The procedure may edit styleNew while handling WM_STYLECHANGING; whatever it leaves
        // there is what gets stored.
        call_procedure(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        {
            std::lock_guard lock(t.mutex);
            // The window is looked up again because WM_STYLECHANGING may have destroyed it.
            Window* w = t.get(window);
            if (!w)
                return 0;
            (index == GWL_STYLE ? w->style : w->ex_style) = change.styleNew;
        }
        call_procedure(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        return old;
    }
    std::lock_guard lock(t.mutex);
    Window* w = t.find(window);
    if (!w)
        return 0;
    LONG_PTR old = 0;
    if (index >= 0)
        return exchange_extra(*w, index, &old, &value) ? old : 0;
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is refused and the old one is kept.
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_ID:
        old = w->id;
        w->id = value;
        return old;
    case GWLP_USERDATA:
        old = w->user_data;
        w->user_data = value;
        return old;
    default:
        SetLastError(error_invalid_index);
        return 0;
    }
}

LONG GetWindowLong(HWND window, int index)
{
    // Reads go through the locking helper at LONG width, so the last valid index is the extra size
    // minus sizeof(LONG), not minus sizeof(LONG_PTR) as in GetWindowLongPtr.
    if (index >= 0)
        return exchange_extra<LONG>(window, index, nullptr);
    return static_cast<LONG>(GetWindowLongPtr(window, index));
}

LONG SetWindowLong(HWND window, int index, LONG value)
{
    if (index >= 0)
        return exchange_extra<LONG>(window, index, &value);
    // Styles are zero-extended through DWORD, so the 32-bit pattern is stored unchanged; other
    // values are sign-extended from LONG.
    LONG_PTR wide = (index == GWL_STYLE || index == GWL_EXSTYLE) ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                                                                : static_cast<LONG_PTR>(value);
    return static_cast<LONG>(SetWindowLongPtr(window, index, wide));
}

BOOL SetWindowText(HWND window, LPCSTR text)
{
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Null text is sent as an empty string; the result is the procedure's WM_SETTEXT answer,
    // reduced to TRUE or FALSE.
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND window, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Clearing the buffer first leaves an empty string on every failure after the argument checks,
    // and whenever the procedure writes nothing.
    buffer[0] = '\0';
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window)
{
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetParent(HWND window)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.find(window);
    if (!w)
        return nullptr;
    // A child reports its parent and a popup reports its owner; an overlapped window reports null
    // even when it is owned.
    if (w->style & WS_CHILD)
        return hwnd_of(w->parent);
    if (w->style & WS_POPUP)
        return w->owner ? hwnd_of(w->owner) : nullptr;
    return nullptr;
}

HWND SetParent(HWND window, HWND newParent)
{
    WindowTable& t = window_table();
    HWND old;
    {
        std::lock_guard lock(t.mutex);
        Window* w = t.get(window);
        Window* p = newParent ? t.get(newParent) : nullptr;
        if (!w || (newParent && !p)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // Refuses a new parent that is the window itself or one of its descendants, since that
        // would make a cycle in the tree.
        for (Window* up = p; up; up = up->parent ? t.get(up->parent) : nullptr)
            if (up == w) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
        // A window that was top-level reports the desktop pseudo handle as its old parent.
        old = w->parent ? hwnd_of(w->parent) : GetDesktopWindow();
        std::erase(t.siblings_of(*w), w->handle);
        w->parent = p ? p->handle : 0;
        if (p) {
            w->style = (w->style & ~WS_POPUP) | WS_CHILD;
            // Either way, the moved window goes to the front of its new sibling list, the top of
            // the Z-order there.
            p->children.insert(p->children.begin(), w->handle);
        } else {
            w->style &= ~WS_CHILD;
            t.top_level.insert(t.top_level.begin(), w->handle);
        }
    }
    // The list is published in every case, even when only child links changed.
    publish_top_level_windows();
    return old;
}

HWND GetDesktopWindow()
{
    // A value no window gets: handles start at 0x10000.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x0010));
}

HWND GetWindow(HWND window, UINT relation)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.find(window);
    if (!w)
        return nullptr;
    if (relation == GW_CHILD)
        return w->children.empty() ? nullptr : hwnd_of(w->children.front());
    if (relation == GW_OWNER)
        return w->owner ? hwnd_of(w->owner) : nullptr;
    const std::vector<uint32_t>& siblings = t.siblings_of(*w);
    auto it = std::find(siblings.begin(), siblings.end(), w->handle);
    switch (relation) {
    // FIRST and LAST are the ends of the window's sibling list in Z-order; NEXT is the sibling
    // below it and PREV the one above.
    case GW_HWNDFIRST: return hwnd_of(siblings.front());
    case GW_HWNDLAST: return hwnd_of(siblings.back());
    case GW_HWNDNEXT: return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : hwnd_of(*(it + 1));
    case GW_HWNDPREV: return (it == siblings.begin() || it == siblings.end()) ? nullptr : hwnd_of(*(it - 1));
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetDlgItem(HWND dialog, int id)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.find(dialog);
    if (!w)
        return nullptr;
    // Only direct children are searched, and the first match in Z-order wins; the stored id is
    // narrowed to int before comparing.
    for (uint32_t child : w->children) {
        Window* c = t.get(child);
        if (c && static_cast<int>(c->id) == id)
            return hwnd_of(child);
    }
    SetLastError(1421);  // ERROR_CONTROL_ID_NOT_FOUND
    return nullptr;
}

int GetDlgCtrlID(HWND window)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.find(window);
    if (!w)
        return 0;
    // A top-level window reports 0 even if GWLP_ID was set on it.
    return (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

namespace {

// Every descendant, depth first, each before its own children.
void collect_descendants(WindowTable& t, uint32_t handle, std::vector<uint32_t>& out)
{
    Window* w = t.get(handle);
    if (!w)
        return;
    // Each child is appended before its own subtree, so A with children B (which has child C) and
    // D yields B, C, D.
    for (uint32_t child : w->children) {
        out.push_back(child);
        collect_descendants(t, child, out);
    }
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param)
{
    if (!callback)
        return FALSE;
    std::vector<uint32_t> found;
    {
        WindowTable& t = window_table();
        std::lock_guard lock(t.mutex);
        // A null parent enumerates every top-level window followed by all of its descendants.
        if (!parent) {
            for (uint32_t top : t.top_level) {
                found.push_back(top);
                collect_descendants(t, top, found);
            }
        } else {
            collect_descendants(t, WindowTable::value_of(parent), found);
        }
    }
    // Windows destroyed meanwhile by a callback are skipped.
    for (uint32_t h : found)
        if (IsWindow(hwnd_of(h)) && !callback(hwnd_of(h), param))
            break;
    // Returns TRUE even when the callback stops the walk, whereas EnumWindows returns FALSE in
    // that case.
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param)
{
    if (!callback)
        return FALSE;
    std::vector<uint32_t> found;
    {
        WindowTable& t = window_table();
        std::lock_guard lock(t.mutex);
        // Works on a snapshot, so callbacks can create or destroy windows; windows created
        // meanwhile are not visited.
        found = t.top_level;
    }
    for (uint32_t h : found)
        if (IsWindow(hwnd_of(h)) && !callback(hwnd_of(h), param))
            return FALSE;
    return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    WindowTable& t = window_table();
    bool was_disabled;
    {
        std::lock_guard lock(t.mutex);
        Window* w = t.find(window);
        if (!w)
            return FALSE;
        was_disabled = (w->style & WS_DISABLED) != 0;
        // When nothing changes, the current state is returned without WM_ENABLE. The result is
        // always the previous disabled state, e.g. disabling an enabled window returns FALSE.
        if (was_disabled == !enable)
            return was_disabled;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    // Disabling drops keyboard focus held by the window or any descendant before WM_ENABLE goes
    // out.
    if (!enable) {
        HWND focus = GetFocus();
        if (focus && (focus == window || IsChild(window, focus)))
            SetFocus(nullptr);
    }
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

BOOL IsWindowEnabled(HWND window)
{
    // Only this window's own bit is checked; a disabled parent does not make it report disabled.
    return IsWindow(window) && !(GetWindowLong(window, GWL_STYLE) & WS_DISABLED);
}

BOOL IsWindowVisible(HWND window)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.get(window);
    // A window counts as visible only if it and every ancestor up to its top-level window carry
    // WS_VISIBLE; an unknown handle gives FALSE.
    while (w) {
        if (!(w->style & WS_VISIBLE))
            return FALSE;
        if (!w->parent)
            return TRUE;
        w = t.get(w->parent);
    }
    return FALSE;
}

// An unknown window reads a style of 0, so both this function and IsZoomed report FALSE for it.
BOOL IsIconic(HWND window) { return (GetWindowLong(window, GWL_STYLE) & WS_MINIMIZE) != 0; }
BOOL IsZoomed(HWND window) { return (GetWindowLong(window, GWL_STYLE) & WS_MAXIMIZE) != 0; }
