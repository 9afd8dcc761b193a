/*
 * Pure helpers for list-like controls that turn keys, scroll requests and wheel turns into rows or
 * positions, kept within the row count and page size.
 */
#include "helm/user/rows.h"

#include <algorithm>

#include "helm/user/winuser.h"

namespace helm::user::controls {

namespace {
int page_step(int page, int line) { return std::max(page - line, line); }
}  // namespace

bool is_row_key(WPARAM key)
{
    return key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END;
}

std::optional<int> row_after_key(WPARAM key, int from, int count, int page)
{
    if (count <= 0 || !is_row_key(key))
        return std::nullopt;
    const int step = page_step(page, 1);
    int to;
    switch (key) {
    case VK_UP: to = from - 1; break;
    case VK_DOWN: to = from + 1; break;
    case VK_PRIOR: to = from - step; break;
    case VK_NEXT: to = from + step; break;
    case VK_HOME: to = 0; break;
    default: to = count - 1; break;  // VK_END
    }
    // With no current row (from < 0), every key but End goes to the first row.
    if (from < 0 && key != VK_END)
        to = 0;
    // Example: count 20, from 5, page 10, VK_NEXT gives step 9, so row 14.
    return std::clamp(to, 0, count - 1);
}

int clamped_top_row(int top, int count, int page)
{
    // Keeps a full page below top when it can: count 20, page 10 allows 0..10; count 5 gives 0.
    return std::clamp(top, 0, std::max(count - std::max(page, 1), 0));
}

int top_row_showing(int row, int top, int page)
{
    page = std::max(page, 1);
    if (row < top)
        return row;
    // Scrolls the least: top 0, page 10, row 15 gives top 6.
    if (row >= top + page)
        return row - page + 1;
    return top;
}

int scrolled_position(WPARAM request, int pos, int total, int page, int line)
{
    switch (LOWORD(request)) {
    case SB_LINEUP: return pos - line;
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return pos - page_step(page, line);
    case SB_PAGEDOWN: return pos + page_step(page, line);
    case SB_TOP: return 0;
    // Results are not clamped here; the caller clamps them.
    case SB_BOTTOM: return total - page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return static_cast<int>(HIWORD(request));
    default: return pos;
    }
}

int wheeled_top_row(WPARAM wheel, int top)
{
    // Each WHEEL_DELTA notch moves three rows, upward lowering top; a partial notch truncates to
    // no move.
    return top - static_cast<short>(HIWORD(wheel)) / WHEEL_DELTA * 3;
}

}  // namespace helm::user::controls
