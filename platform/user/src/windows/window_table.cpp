/*
 * Implements the process-wide window table and the geometry helpers built on it. The table maps
 * handles to shared Window records and finds classes by atom, or by name with ASCII case ignored.
 * Siblings and screen origins are found by following parent handles through it. Client geometry
 * starts from frame_insets; client_in_window shrinks it further for the menu bar and scroll bars,
 * and client_origin and clip_update build on that. The table's members are used with its mutex
 * held; foreign_control_message takes that lock itself.
 */
#include "window_table.h"

#include "helm/kernel/error.h"

#include <algorithm>

namespace helm::user {

WindowTable& window_table()
{
    // Initialising a function-local static is thread-safe in C++11, so concurrent first calls
    // still get a single table.
    static auto* table = new WindowTable;  // outlives threads still running at exit
    return *table;
}

Window* WindowTable::get(uint32_t handle)
{
    auto it = windows.find(handle);
    // The raw pointer is borrowed from the shared_ptr the map owns, so it stays valid only while
    // that entry remains.
    return it == windows.end() ? nullptr : it->second.get();
}

Window* WindowTable::find(HWND window)
{
    Window* w = get(window);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

std::shared_ptr<const WindowClass> WindowTable::find_class(LPCSTR name) const
{
    if (!name)
        return nullptr;
    for (const auto& c : classes) {
        // An integer-resource name carries an atom in its low word and is matched against atoms
        // only. Classes are searched in vector order, so the first match wins.
        if (IS_INTRESOURCE(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name))
                                 : equal_ascii_nocase(c->name, name))
            return c;
    }
    return nullptr;
}

std::vector<uint32_t>& WindowTable::siblings_of(const Window& window)
{
    // A window with parent 0, or whose parent handle is no longer in the table, gets the top-level
    // list.
    if (Window* parent = window.parent ? get(window.parent) : nullptr)
        return parent->children;
    return top_level;
}

POINT WindowTable::client_origin(const Window& window)
{
    RECT client = client_in_window(window);
    // rect is in the parent's client coordinates, and recursing up the parents turns the result
    // into screen coordinates. Example: a child at (10,20) with a 1-pixel frame, inside a window
    // whose client origin is (100,130), gives (111,151).
    POINT origin{window.rect.left + client.left, window.rect.top + client.top};
    if (Window* parent = window.parent ? get(window.parent) : nullptr) {
        POINT base = client_origin(*parent);
        origin.x += base.x;
        origin.y += base.y;
    }
    return origin;
}

RECT frame_insets(DWORD style, DWORD ex_style)
{
    int frame = 0;
    // Only the first matching frame kind counts, so WS_THICKFRAME wins over a dialog frame or a
    // border. The horizontal metric serves all four sides.
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    else if (ex_style & WS_EX_STATICEDGE)
        frame = 1;
    // A client edge adds to whichever frame was chosen.
    if (ex_style & WS_EX_CLIENTEDGE)
        frame += GetSystemMetrics(SM_CXEDGE);
    RECT insets{frame, frame, frame, frame};
    // WS_CAPTION is WS_BORDER | WS_DLGFRAME, so both bits must be set for a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top += GetSystemMetrics(SM_CYCAPTION);
    return insets;
}

RECT client_in_window(const Window& window)
{
    RECT insets = frame_insets(window.style, window.ex_style);
    LONG width = window.rect.right - window.rect.left;
    LONG height = window.rect.bottom - window.rect.top;
    RECT client{insets.left, insets.top, width - insets.right, height - insets.bottom};
    if (window.menu_bar)
        client.top += GetSystemMetrics(SM_CYMENU);
    if (window.style & WS_VSCROLL)
        client.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (window.style & WS_HSCROLL)
        client.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // The clamps give a window smaller than its frame an empty client rectangle rather than an
    // inverted one. Example: width 4 with insets of 3 gives left 3 and right 1, which becomes 3.
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

void clip_update(Window& window)
{
    const RECT client = client_in_window(window);
    // update is in client coordinates, so the client rectangle is moved to origin 0,0 before the
    // intersection.
    const RECT area{0, 0, client.right - client.left, client.bottom - client.top};
    IntersectRect(&window.update, &window.update, &area);
}

bool equal_ascii_nocase(std::string_view a, std::string_view b)
{
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // Comparing sizes first keeps std::equal from reading past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

bool carries_pointer(UINT message)
{
    switch (message) {
    case WM_CREATE:
    case WM_NCCREATE:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETMINMAXINFO:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_COPYDATA:
    case WM_NOTIFY:
    case WM_HELP:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
    case WM_NCCALCSIZE:
    case WM_GETDLGCODE:
    case WM_MDICREATE:
        return true;
    default:
        // Any message not listed here falls through to the standard controls' own list.
        return control_carries_pointer(message);
    }
}

bool foreign_control_message(uint32_t handle, UINT message)
{
    // Only the control-private range WM_USER..WM_APP-1 can be dropped.
    if (message < WM_USER || message >= WM_APP)
        return false;
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.get(handle);
    // This takes the table's lock itself, and std::mutex is not recursive, so callers must not
    // already hold it. An unknown handle gives false.
    return w && w->window_class->layer_control;
}

}  // namespace helm::user
