// A window's menu bar on its frame: its items laid out under the caption in
// the menu font and drawn in the classic look, the item whose popup is open
// pressed in. The menu sessions (menu_popup.cpp) open its popups.

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "menu_table.h"
#include "windows/paint_internal.h"

namespace helm::user {

namespace {

// The room on each side of an item's text.
constexpr int item_padding = 6;

// The bar item drawn pressed in each window, present only while one is open; it has its own lock,
// apart from menu_mutex.
std::mutex g_open_mutex;
std::unordered_map<HWND, int>& open_items()
{
    static auto* table = new std::unordered_map<HWND, int>();
    return *table;
}

// -1 when no item of the window's bar is open.
int open_item(HWND window)
{
    std::lock_guard lock(g_open_mutex);
    auto it = open_items().find(window);
    return it == open_items().end() ? -1 : it->second;
}

// The items laid out in `band` (window coordinates), in the menu font.
std::vector<RECT> menu_bar_layout(HWND window, const RECT& band)
{
    // Items go left to right, each its text's width plus item_padding on either side, separators
    // none: a text 30 wide from x 4 takes 4..46 and the next starts at 46. Items past the band's
    // right edge get empty rectangles.
    std::vector<RECT> rects;
    std::vector<MenuItem> items;
    HMENU bar = GetMenu(window);
    if (!bar || !menu_items(bar, items))
        return rects;
    // A memory DC compatible with the screen is enough to measure text in the menu font.
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return rects;
    HGDIOBJ old = SelectObject(dc, menu_font());
    int x = band.left;
    for (const MenuItem& item : items) {
        const MenuLabel label = menu_label(item.text);
        SIZE size{};
        if (!(item.flags & MF_SEPARATOR) && !label.text.empty())
            GetTextExtentPoint32(dc, label.text.c_str(), static_cast<int>(std::min<size_t>(label.text.size(), 1024)), &size);
        const int width = (item.flags & MF_SEPARATOR) ? 0 : size.cx + 2 * item_padding;
        rects.push_back(RECT{x, band.top, std::min<int>(x + width, band.right), band.bottom});
        x = std::min<int>(x + width, band.right);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return rects;
}

}  // namespace

std::vector<RECT> menu_bar_items(HWND window)
{
    // The layout uses the frame's band in window coordinates; moving by the window's origin gives
    // screen rectangles, which menu_bar_item_at compares with screen points.
    std::vector<RECT> items = menu_bar_layout(window, frame_parts(window).menu_bar);
    RECT origin{};
    GetWindowRect(window, &origin);
    for (RECT& r : items)
        OffsetRect(&r, origin.left, origin.top);
    return items;
}

int menu_bar_item_at(HWND window, POINT screen)
{
    const std::vector<RECT> items = menu_bar_items(window);
    for (size_t i = 0; i < items.size(); ++i)
        if (PtInRect(&items[i], screen))
            return static_cast<int>(i);
    return -1;
}

void paint_menu_bar(HDC dc, HWND window, const RECT& band)
{
    FillRect(dc, &band, GetSysColorBrush(COLOR_MENU));
    std::vector<MenuItem> items;
    HMENU bar = GetMenu(window);
    if (!bar || !menu_items(bar, items))
        return;
    const std::vector<RECT> rects = menu_bar_layout(window, band);
    const int open = open_item(window);
    HGDIOBJ old = SelectObject(dc, menu_font());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < items.size() && i < rects.size(); ++i) {
        RECT r = rects[i];
        // Items clipped away entirely are not drawn.
        if (r.right <= r.left)
            continue;
        // The open item is sunk and its text moved one pixel down and right.
        if (static_cast<int>(i) == open) {
            DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
            OffsetRect(&r, 1, 1);
        }
        const MenuLabel label = menu_label(items[i].text);
        // DT_NOPREFIX, since menu_label has already taken the '&' marks out.
        const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        if (items[i].flags & (MF_GRAYED | MF_DISABLED)) {
            helm::user::draw_disabled_text(dc, label.text.c_str(), static_cast<int>(label.text.size()), r, format);
        } else {
            SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
            DrawText(dc, label.text.c_str(), static_cast<int>(label.text.size()), &r, format);
        }
    }
    SelectObject(dc, old);
}

// A negative item clears the window's entry, so no item is drawn pressed.
void set_menu_bar_open(HWND window, int item)
{
    {
        std::lock_guard lock(g_open_mutex);
        if (item < 0)
            open_items().erase(window);
        else
            open_items()[window] = item;
    }
    const FrameParts parts = frame_parts(window);
    // Nothing to draw when the frame has no bar band.
    if (parts.menu_bar.bottom <= parts.menu_bar.top)
        return;
    // Drawn at once through the window DC rather than by invalidating the frame.
    if (HDC dc = GetWindowDC(window)) {
        paint_menu_bar(dc, window, parts.menu_bar);
        ReleaseDC(window, dc);
    }
}

}  // namespace helm::user
