/*
 * Runs a list box and the drop-down list of a combo box: a vector of items holding text or the
 * caller's data, one selection index or a flag on each item, a focus item (m_caret), a top row and
 * a fixed item height. Messages reach handle, which dispatches them and then brings any owned
 * scroll bars in line, so the bars match the items before the message returns. Handlers that
 * change items keep m_selection, m_caret and m_top in step with the vector and invalidate the
 * window, and on_paint reads them back. Moves made by the operator go through select_by_operator
 * and notify; a list inside a combo box reports its picks through m_picked, not to its parent.
 */
#include "list_box.h"

#include <algorithm>
#include <cstring>

#include "helm/user/controls.h"
#include "helm/user/rows.h"
#include "helm/user/text_1252.h"

namespace helm::user::controls {

namespace {

// A bound on items, so a runaway filler meets LB_ERRSPACE rather than
// exhausting memory.
constexpr size_t max_items = 1 << 20;

}  // namespace

// Which bars the list owns is fixed by its creation style; later style changes do not alter it.
ListBox::ListBox(HWND window, const CREATESTRUCT& cs)
    : m_window(window), m_own_bar((cs.style & WS_VSCROLL) != 0), m_own_hbar((cs.style & WS_HSCROLL) != 0)
{
}

LRESULT CALLBACK ListBox::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The lambda makes the ListBox for a window from its creation parameters.
    return run_control<ListBox>(window, message, wParam, lParam, [](HWND w, const CREATESTRUCT& cs) {
        return std::make_shared<ListBox>(w, cs);
    });
}


LRESULT ListBox::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = dispatch(message, wParam, lParam);
    // A message may destroy the window (a pick can take the combo box down with it), so the bars
    // are fitted only while the window still exists and is not being torn down.
    if (m_own_bar && message != WM_NCDESTROY && IsWindow(m_window))
        fit_scroll_bar();
    if (m_own_hbar && message != WM_NCDESTROY && IsWindow(m_window))
        fit_horizontal_bar();
    return result;
}

// As Windows does, the bar follows the items at once, not at the next
// paint: it is gone (with LBS_DISABLENOSCROLL, disabled) while they all
// fit, so the items' places are known as soon as they are added.
void ListBox::fit_scroll_bar()
{
    // Bars are set only when count, page or top changed. For example, 10 items, 4 visible and top
    // 3 give nMax 9, nPage 4 and nPos 3; an empty list clamps nMax to 0.
    const BarState now{count(), visible_count(), m_top};
    if (now == m_bar)
        return;
    m_bar = now;
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((style() & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
    bar.nMax = std::max(0, now.count - 1);
    bar.nPage = static_cast<UINT>(std::max(now.page, 0));
    bar.nPos = now.top;
    SetScrollInfo(m_window, SB_VERT, &bar, TRUE);
}

void ListBox::fit_horizontal_bar()
{
    RECT client;
    GetClientRect(m_window, &client);
    // BarState is reused in pixels: count is the extent, page the client width and top the left
    // offset. For example, extent 300, width 200 and left 50 give nMax 299, nPage 200 and nPos 50.
    const BarState now{m_extent, static_cast<int>(client.right), m_left};
    if (now == m_hbar)
        return;
    m_hbar = now;
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((style() & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
    bar.nMax = std::max(0, now.count - 1);
    bar.nPage = static_cast<UINT>(std::max(now.page, 0));
    bar.nPos = now.top;
    SetScrollInfo(m_window, SB_HORZ, &bar, TRUE);
}

// What a click on an arrow of the horizontal bar scrolls, in pixels (a
// character or so, as Windows does).
constexpr int horizontal_line = 8;

// The rows move left by `left` pixels, held within the extent.
void ListBox::scroll_left_to(int left)
{
    RECT client;
    GetClientRect(m_window, &client);
    // With extent 300 and width 200 the offset stays within 0..100, so 150 becomes 100; an extent
    // narrower than the list gives a negative bound, which max lifts to 0.
    left = std::max(0, std::min(left, m_extent - static_cast<int>(client.right)));
    if (left == m_left)
        return;
    m_left = left;
    InvalidateRect(m_window, nullptr, TRUE);
}

LRESULT ListBox::dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Arrows and characters are kept from dialog navigation, so on_key_down and on_char see
        // them.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
        return on_add_string(lParam);
    case LB_INSERTSTRING:
        return on_insert_string(wParam, lParam);
    case LB_DELETESTRING:
        return on_delete_string(wParam);
    case LB_RESETCONTENT:
        return on_reset_content();
    case LB_GETCOUNT:
        return count();
    case LB_SETCURSEL:
        return on_set_cur_sel(wParam);
    case LB_GETCURSEL:
        return on_get_cur_sel();
    case LB_GETTEXT:
        return on_get_text(wParam, lParam);
    case LB_GETTEXTLEN:
        // valid casts to int, so a WPARAM that wraps negative is refused.
        return valid(wParam) ? static_cast<LRESULT>(m_items[wParam].text.size()) : LB_ERR;
    case LB_FINDSTRING:
        return on_find(wParam, lParam, false);
    case LB_FINDSTRINGEXACT:
        return on_find(wParam, lParam, true);
    case LB_SELECTSTRING:
        return on_select_string(wParam, lParam);
    case LB_SETITEMDATA:
        return on_set_item_data(wParam, lParam);
    case LB_GETITEMDATA:
        return valid(wParam) ? static_cast<LRESULT>(m_items[wParam].data) : LB_ERR;
    case LB_GETITEMRECT:
        return on_get_item_rect(wParam, lParam);
    case LB_SETTOPINDEX:
        return on_set_top_index(wParam);
    case LB_GETTOPINDEX:
        return m_top;
    case LB_GETITEMHEIGHT:
        return m_item_height;
    case LB_SETITEMHEIGHT:
        return on_set_item_height(lParam);
    case LB_ITEMFROMPOINT:
        return on_item_from_point(lParam);
    case LB_SETSEL:
        return on_set_sel(wParam, lParam);
    case LB_GETSEL:
        return on_get_sel(wParam);
    case LB_GETSELCOUNT:
        return on_get_sel_count();
    case LB_GETSELITEMS:
        return on_get_sel_items(wParam, lParam);
    case LB_GETCARETINDEX:
        // An empty list reports focus item 0.
        return m_items.empty() ? 0 : m_caret;
    case LB_SETCARETINDEX:
        // Moves the focus only, not the selection, and scrolls it into view.
        if (!valid(wParam))
            return LB_ERR;
        m_caret = static_cast<int>(wParam);
        ensure_visible(m_caret);
        return LB_OKAY;
    case WM_LBUTTONDOWN:
        return on_button_down(lParam, false);
    case WM_LBUTTONDBLCLK:
        return on_button_down(lParam, true);
    case WM_MOUSEMOVE:
        return on_mouse_move(lParam);
    case WM_LBUTTONUP:
        return on_button_up(lParam);
    case WM_CANCELMODE:
        // Ends any drag when the system cancels modes.
        release_mouse(m_window);
        m_tracking = false;
        return 0;
    case WM_CAPTURECHANGED:
        return on_capture_changed(lParam);
    case WM_KEYDOWN:
        return on_key_down(wParam);
    case WM_KEYUP:
        note_modifier_key(message, wParam);
        return 0;
    case WM_CHAR:
        return on_char(wParam);
    case WM_SETFOCUS:
        return on_focus(LBN_SETFOCUS);
    case WM_KILLFOCUS:
        m_tracking = false;
        return on_focus(LBN_KILLFOCUS);
    case WM_VSCROLL:
        // scrolled_position maps the bar's code to a new top row; scroll_to clamps it and repaints
        // if it moved.
        scroll_to(scrolled_position(wParam, m_top, count(), visible_count()));
        return 0;
    case WM_HSCROLL: {
        RECT client;
        GetClientRect(m_window, &client);
        // Horizontal scrolling is in pixels, horizontal_line per arrow click.
        scroll_left_to(scrolled_position(wParam, m_left, m_extent, client.right, horizontal_line));
        return 0;
    }
    case LB_SETHORIZONTALEXTENT:
        // The extent is capped at 0x7FFF; re-clamping the offset pulls the rows back when the
        // extent shrinks.
        m_extent = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFF));
        scroll_left_to(m_left);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return m_extent;
    case WM_MOUSEWHEEL:
        scroll_to(wheeled_top_row(wParam, m_top));
        return 0;
    case WM_SIZE:
        // A new size changes how many rows fit, so the top row is re-clamped.
        clamp_top();
        return 0;
    case WM_SETFONT:
        // Items are as high as a line of the font.
        m_item_height = line_height(wParam ? reinterpret_cast<HFONT>(wParam) : font_of(m_window));
        clamp_top();
        return 0;
    case WM_PAINT:
        return on_paint();
    default:
        return unhandled_message(m_window, message, wParam, lParam);
    }
}

// Owner-drawn lists without LBS_HASSTRINGS keep the caller's value as the
// item's data and no text, as Windows does.
bool ListBox::has_strings() const
{
    const DWORD s = style();
    // True for any list that is not owner-drawn, and for owner-drawn ones with LBS_HASSTRINGS.
    return !(s & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (s & LBS_HASSTRINGS);
}

LRESULT ListBox::on_add_string(LPARAM lParam)
{
    int index = count();
    // Only text can be sorted; a null pointer or caller data is appended at the end.
    if ((style() & LBS_SORT) && has_strings() && lParam)
        index = sorted_position(reinterpret_cast<const char*>(lParam));
    return insert(index, lParam);
}

LRESULT ListBox::on_insert_string(WPARAM index, LPARAM lParam)
{
    const int at = static_cast<int>(index);
    // -1 appends; any other index must lie in 0..count, count itself also appending.
    if (at < -1 || at > count())
        return LB_ERR;
    return insert(at == -1 ? count() : at, lParam);
}

LRESULT ListBox::insert(int index, LPARAM lParam)
{
    // insert is shared by both add messages; text is copied, or the pointer's value is kept as
    // data.
    if (m_items.size() >= max_items) {
        notify(LBN_ERRSPACE);
        return LB_ERRSPACE;
    }
    Item item;
    if (has_strings())
        item.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    else
        item.data = static_cast<ULONG_PTR>(lParam);
    m_items.insert(m_items.begin() + index, std::move(item));
    // Keeps the selection on the same item; -1 (no selection) is never shifted, since the index is
    // at least 0.
    if (m_selection >= index)
        ++m_selection;
    // The first item of an empty list leaves the focus at 0; otherwise the focus item moves with
    // its item, so focus 2 becomes 3 after an insert at 1.
    if (m_caret >= index && count() > 1)
        ++m_caret;
    InvalidateRect(m_window, nullptr, TRUE);
    return index;
}

// After the items that sort equal, so equal texts keep their order.
int ListBox::sorted_position(const std::string& text) const
{
    // upper_bound with a value-first comparator finds the first item greater than the text:
    // inserting "b" into "a", "B", "b", "c" gives 3.
    auto it = std::upper_bound(m_items.begin(), m_items.end(), text, [](const std::string& t, const Item& item) {
        return compare_nocase_1252(t, item.text) < 0;
    });
    return static_cast<int>(it - m_items.begin());
}

LRESULT ListBox::on_delete_string(WPARAM index)
{
    if (!valid(index))
        return LB_ERR;
    const int at = static_cast<int>(index);
    m_items.erase(m_items.begin() + at);
    // Deleting the selected item leaves no selection; one below it moves up by one.
    if (m_selection == at)
        m_selection = -1;
    else if (m_selection > at)
        --m_selection;
    // Focus 2 in three items, item 2 deleted: count becomes 2, so focus moves to 1. Deleting the
    // only item keeps focus at 0. The remaining count is returned.
    if (m_caret > at || m_caret >= count())
        m_caret = std::max(0, m_caret - 1);
    clamp_top();
    InvalidateRect(m_window, nullptr, TRUE);
    return count();
}

LRESULT ListBox::on_reset_content()
{
    m_items.clear();
    m_selection = -1;
    m_caret = 0;
    m_top = 0;
    InvalidateRect(m_window, nullptr, TRUE);
    return 0;
}

// -1 or an index out of range removes the selection and answers LB_ERR.
LRESULT ListBox::on_set_cur_sel(WPARAM index)
{
    // Multiple-selection lists refuse this message. The repaint comes first, so a removed
    // selection is redrawn as well.
    if (multiple())
        return LB_ERR;
    InvalidateRect(m_window, nullptr, TRUE);
    if (!valid(index)) {
        m_selection = -1;
        return LB_ERR;
    }
    // Focus follows the selection.
    m_selection = m_caret = static_cast<int>(index);
    ensure_visible(m_selection);
    return m_selection;
}

// A multiple-selection list answers with its focus item.
LRESULT ListBox::on_get_cur_sel() const
{
    // The answer is the focus item, or LB_ERR when there are no items.
    if (multiple())
        return m_items.empty() ? LB_ERR : m_caret;
    return m_selection;
}

LRESULT ListBox::on_get_text(WPARAM index, LPARAM buffer) const
{
    // The buffer receives the text and its terminating null, or for lists without strings the
    // data's bytes; the null is not counted in the answer.
    if (!valid(index) || !buffer)
        return LB_ERR;
    const Item& item = m_items[index];
    if (!has_strings()) {
        std::memcpy(reinterpret_cast<void*>(buffer), &item.data, sizeof item.data);
        return sizeof item.data;
    }
    std::memcpy(reinterpret_cast<char*>(buffer), item.text.c_str(), item.text.size() + 1);
    return static_cast<LRESULT>(item.text.size());
}

// From the item after `start` (the whole list for -1), wrapping round to
// `start` itself; a prefix or the whole text, without regard to case.
LRESULT ListBox::on_find(WPARAM start, LPARAM text, bool exact) const
{
    if (!text || m_items.empty() || !has_strings())
        return LB_ERR;
    const std::string_view wanted = reinterpret_cast<const char*>(text);
    // Any start out of range, -1 included, becomes -1, so the search begins at item 0. With 5
    // items and start 3, the order is 4, 0, 1, 2, 3.
    int from = static_cast<int>(start);
    if (from < 0 || from >= count())
        from = -1;
    for (int step = 1; step <= count(); ++step) {
        const int i = (from + step) % count();
        const std::string& t = m_items[static_cast<size_t>(i)].text;
        if (exact ? compare_nocase_1252(t, wanted) == 0 : starts_with_nocase_1252(t, wanted))
            return i;
    }
    return LB_ERR;
}

LRESULT ListBox::on_select_string(WPARAM start, LPARAM text)
{
    const LRESULT found = on_find(start, text, false);
    if (found == LB_ERR)
        return LB_ERR;
    // Multiple selection adds the item without clearing others and moves the focus; neither branch
    // notifies the parent.
    if (multiple()) {
        m_items[static_cast<size_t>(found)].selected = true;
        m_caret = static_cast<int>(found);
        ensure_visible(m_caret);
        InvalidateRect(m_window, nullptr, TRUE);
        return found;
    }
    return on_set_cur_sel(static_cast<WPARAM>(found));
}

LRESULT ListBox::on_set_item_data(WPARAM index, LPARAM data)
{
    if (!valid(index))
        return LB_ERR;
    m_items[index].data = static_cast<ULONG_PTR>(data);
    return TRUE;
}

LRESULT ListBox::on_get_item_rect(WPARAM index, LPARAM rect) const
{
    if (!rect || !valid(index))
        return LB_ERR;
    RECT client;
    GetClientRect(m_window, &client);
    // Rows above the top index get negative positions: index 2, top 5 and height 16 give top -48.
    const int top = (static_cast<int>(index) - m_top) * m_item_height;
    *reinterpret_cast<RECT*>(rect) = {0, top, client.right, top + m_item_height};
    return TRUE;
}

// The list never scrolls past the page that ends with its last item.
LRESULT ListBox::on_set_top_index(WPARAM index)
{
    if (!valid(index))
        return LB_ERR;
    m_top = static_cast<int>(index);
    clamp_top();
    InvalidateRect(m_window, nullptr, TRUE);
    return LB_OKAY;
}

LRESULT ListBox::on_set_item_height(LPARAM height)
{
    // The height is in the low word and must be 1..255; the index in wParam is not read.
    const int h = LOWORD(height);
    if (h <= 0 || h > 255)
        return LB_ERR;
    m_item_height = h;
    clamp_top();
    InvalidateRect(m_window, nullptr, TRUE);
    return LB_OKAY;
}

// The nearest item in the low word; the high word is 1 when the point is
// outside the client area or past the last item.
LRESULT ListBox::on_item_from_point(LPARAM point) const
{
    const POINT p = point_of(point);
    if (m_items.empty())
        return MAKELONG(0, 1);
    // With top 4 and height 16, y 40 gives 4 + 2 = 6. A point above the list counts as the row
    // before the top; the index is clamped into the list and the high word flags it.
    const int i = p.y < 0 ? m_top - 1 : m_top + p.y / m_item_height;
    const bool outside = !in_client(m_window, p) || i < 0 || i >= count();
    return MAKELONG(static_cast<WORD>(std::clamp(i, 0, count() - 1)), outside ? 1 : 0);
}

LRESULT ListBox::on_set_sel(WPARAM select, LPARAM index)
{
    if (!multiple())
        return LB_ERR;
    const int at = static_cast<int>(index);
    // -1 applies the flag to every item; any nonzero select sets it.
    if (at == -1) {
        for (Item& item : m_items)
            item.selected = select != 0;
    } else if (at >= 0 && at < count()) {
        m_items[static_cast<size_t>(at)].selected = select != 0;
    } else {
        return LB_ERR;
    }
    InvalidateRect(m_window, nullptr, TRUE);
    return LB_OKAY;
}

LRESULT ListBox::on_get_sel(WPARAM index) const
{
    if (!valid(index))
        return LB_ERR;
    // A single-selection list answers from m_selection.
    return multiple() ? (m_items[index].selected ? 1 : 0) : (m_selection == static_cast<int>(index) ? 1 : 0);
}

LRESULT ListBox::on_get_sel_count() const
{
    if (!multiple())
        return LB_ERR;
    return std::count_if(m_items.begin(), m_items.end(), [](const Item& item) { return item.selected; });
}

LRESULT ListBox::on_get_sel_items(WPARAM room, LPARAM out) const
{
    if (!multiple() || !out)
        return LB_ERR;
    auto* indexes = reinterpret_cast<int*>(out);
    int n = 0;
    // At most `room` indexes are written, in ascending order.
    for (int i = 0; i < count() && n < static_cast<int>(room); ++i)
        if (m_items[static_cast<size_t>(i)].selected)
            indexes[n++] = i;
    return n;
}

LRESULT ListBox::on_button_down(LPARAM lParam, bool double_click)
{
    // In a dropped list a click only moves the hot item, or dismisses the list when it lands
    // outside it; the pick comes on release.
    if (in_combo()) {
        const POINT p = point_of(lParam);
        if (!in_client(m_window, p)) {
            tell_combo(-1);
            return 0;
        }
        const int i = item_at(p);
        if (i >= 0)
            m_caret = i;
        return 0;
    }
    // The list takes the focus before the click is handled.
    if (GetFocus() != m_window)
        SetFocus(m_window);
    const int i = item_at(point_of(lParam));
    if (i < 0)
        return 0;
    // Capturing the mouse keeps the moves and the release coming to the list during a drag. Only
    // LBS_MULTIPLESEL toggles an item; extended selection replaces it.
    m_tracking = true;
    capture_mouse(m_window);
    select_by_operator(i, style() & LBS_MULTIPLESEL);
    if (double_click)
        notify(LBN_DBLCLK);
    return 0;
}

// A single-selection list follows the dragged mouse; a dropped list only
// moves its hot item.
LRESULT ListBox::on_mouse_move(LPARAM lParam)
{
    const int i = item_at(point_of(lParam));
    if (i < 0)
        return 0;
    if (in_combo()) {
        m_caret = i;
        InvalidateRect(m_window, nullptr, TRUE);
    } else if (m_tracking && !multiple()) {
        select_by_operator(i, false);
    }
    return 0;
}

LRESULT ListBox::on_button_up(LPARAM lParam)
{
    if (!in_combo()) {
        if (m_tracking) {
            m_tracking = false;
            release_mouse(m_window);
        }
        return 0;
    }
    // The release that follows the click dropping the list lands outside it
    // and means nothing; one on an item picks it, even after a drag.
    const int i = item_at(point_of(lParam));
    if (i >= 0)
        tell_combo(i);
    return 0;
}

LRESULT ListBox::on_capture_changed(LPARAM lParam)
{
    // Taking the capture itself is ignored. Losing it ends a drag, and a dropped list still
    // showing is dismissed.
    if (reinterpret_cast<HWND>(lParam) == m_window)
        return 0;
    m_tracking = false;
    if (in_combo() && IsWindowVisible(m_window))
        tell_combo(-1);
    return 0;
}

void ListBox::tell_combo(int index)
{
    if (auto picked = m_picked)  // a copy: the pick may destroy this list with its combo
        picked(index);
}

LRESULT ListBox::on_key_down(WPARAM key)
{
    // Modifiers are noted even when the list is empty.
    note_modifier_key(WM_KEYDOWN, key);
    if (m_items.empty())
        return 0;
    // Space toggles the focus item only with LBS_MULTIPLESEL.
    if (key == VK_SPACE) {
        if (style() & LBS_MULTIPLESEL)
            select_by_operator(m_caret, true);
        return 0;
    }
    // The arrows across a list move as those along it.
    const WPARAM along = key == VK_LEFT ? VK_UP : key == VK_RIGHT ? VK_DOWN : key;
    // row_after_key gives the new row or nothing; a single-selection list starts from m_selection,
    // which may be -1.
    const std::optional<int> to = row_after_key(along, multiple() ? m_caret : m_selection, count(), visible_count());
    if (!to)
        return 0;
    // Arrows move the focus alone in a multiple-selection list; extended selection also makes that
    // item the only one selected.
    if (multiple()) {
        m_caret = *to;
        ensure_visible(*to);
        InvalidateRect(m_window, nullptr, TRUE);
        if (style() & LBS_EXTENDEDSEL)
            select_by_operator(*to, false);
        return 0;
    }
    select_by_operator(*to, false);
    return 0;
}

// A typed character moves to the next item that starts with it.
LRESULT ListBox::on_char(WPARAM ch)
{
    // Control characters are ignored.
    const char c = static_cast<char>(ch & 0xFF);
    if (static_cast<unsigned char>(c) < 0x20 || m_items.empty())
        return 0;
    const char text[2] = {c, '\0'};
    // The search starts after the current item, so typing the same letter again steps through the
    // items that start with it.
    const int from = multiple() ? m_caret : m_selection;
    const LRESULT found = on_find(static_cast<WPARAM>(from), reinterpret_cast<LPARAM>(text), false);
    if (found != LB_ERR)
        select_by_operator(static_cast<int>(found), false);
    return 0;
}

LRESULT ListBox::on_focus(int code)
{
    InvalidateRect(m_window, nullptr, TRUE);
    notify(code);
    return 0;
}

// Items from the top index down, selected ones in the highlight colours
// (in a dropped list, the item under the mouse), the focus item framed
// while the list has the focus.
LRESULT ListBox::on_paint()
{
    // The parent's WM_CTLCOLORLISTBOX answer gives the brush, which is kept in m_brush; without a
    // device context nothing is drawn.
    PaintScope paint(m_window, WM_CTLCOLORLISTBOX);
    m_brush = paint.brush();
    HDC dc = paint.dc();
    if (!dc)
        return 0;
    const RECT& client = paint.client();
    FillRect(dc, &client, m_brush);
    const bool enabled = IsWindowEnabled(m_window) != FALSE;
    // A disabled list draws its text grey.
    const COLORREF text_colour = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    const bool focused = GetFocus() == m_window;
    SetBkMode(dc, TRANSPARENT);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (style() & LBS_USETABSTOPS)
        format |= DT_EXPANDTABS;
    // Rows are drawn from the top index until the items or the client height run out.
    for (int i = m_top, y = 0; i < count() && y < client.bottom; ++i, y += m_item_height) {
        RECT item{0, y, client.right, y + m_item_height};
        // A dropped list highlights its hot item rather than a selection.
        const bool selected = in_combo() ? i == m_caret : multiple() ? m_items[size_t(i)].selected : i == m_selection;
        if (selected) {
            FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, text_colour);
        }
        RECT text = item;
        // Text sits 2 pixels in from the edge and shifts with the horizontal scroll.
        text.left += 2 - m_left;
        DrawText(dc, m_items[size_t(i)].text.c_str(), -1, &text, format);
        if (focused && i == m_caret && !in_combo())
            DrawFocusRect(dc, &item);
    }
    return 0;
}

int ListBox::item_at(POINT point) const
{
    if (!in_client(m_window, point))
        return -1;
    // Points below the last item give -1.
    const int i = m_top + point.y / m_item_height;
    return i < count() ? i : -1;
}

int ListBox::visible_count() const
{
    RECT client;
    GetClientRect(m_window, &client);
    // Client height 50 and item height 16 give 3; at least 1 is returned, so a page is never
    // empty.
    return std::max(1, static_cast<int>(client.bottom) / m_item_height);
}

void ListBox::ensure_visible(int index)
{
    // top_row_showing picks a top that shows the row; the clamp then keeps the last page full.
    m_top = top_row_showing(index, m_top, visible_count());
    clamp_top();
}

void ListBox::clamp_top() { m_top = clamped_top_row(m_top, count(), visible_count()); }

void ListBox::scroll_to(int top)
{
    const int before = m_top;
    m_top = top;
    clamp_top();
    // Repaints only when the top actually moved.
    if (m_top != before)
        InvalidateRect(m_window, nullptr, TRUE);
}

void ListBox::select_by_operator(int index, bool toggle)
{
    // The focus moves and is scrolled into view in both kinds of list.
    InvalidateRect(m_window, nullptr, TRUE);
    m_caret = index;
    ensure_visible(index);
    // A multiple-selection list toggles the item, or makes it the only one selected, and always
    // notifies.
    if (multiple()) {
        Item& item = m_items[static_cast<size_t>(index)];
        if (toggle) {
            item.selected = !item.selected;
        } else {
            for (Item& other : m_items)
                other.selected = false;
            item.selected = true;
        }
        notify(LBN_SELCHANGE);
        return;
    }
    // A single-selection list notifies only when the selection changes.
    if (m_selection == index)
        return;
    m_selection = index;
    notify(LBN_SELCHANGE);
}

// Only LBS_NOTIFY lists tell their parent of selection, double clicks and
// focus; LBN_ERRSPACE always goes. A dropped list tells nobody: its combo
// box reports for it.
void ListBox::notify(int code)
{
    if (in_combo())
        return;
    if (code == LBN_ERRSPACE || (style() & LBS_NOTIFY))
        notify_parent(m_window, code);
}

}  // namespace helm::user::controls
