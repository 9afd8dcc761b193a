/*
 * A report-style list control: rows of cells kept in m_rows, with the columns held by a child
 * header control whose item order and widths decide where each column lands on screen, while
 * m_subitems maps each column to the subitem whose cells it shows. handle dispatches window and
 * LVM_ messages to the on_ handlers, which edit rows or columns and then call clamp,
 * update_scroll_bars and redraw so the scroll position stays in range. Every state change goes
 * through change_state, which keeps one focused row and sends LVN_ITEMCHANGING and
 * LVN_ITEMCHANGED. The parent may destroy the window or change rows while handling any
 * notification, so callers test IsWindow on a saved handle and valid on the index after each
 * notify. Painting walks the rows on the page, offering custom draw per row and per cell before
 * drawing each cell.
 */
#include "list_view.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "header_control.h"
#include "view_draw.h"
#include "view_text.h"
#include "helm/user/rows.h"
#include "helm/user/text_1252.h"

namespace helm::comctl {

namespace {

// Bounds, so a runaway filler fails rather than exhausting memory.
constexpr size_t max_rows = 1 << 20;
// The space around a cell's text, and around a title's.
constexpr int cell_margin = 12;
constexpr int title_margin = 12;
// The header child is created with this control id, but its WM_NOTIFY messages are recognised by
// window handle, not by id.
constexpr int header_id = 0;

}  // namespace

// Colours start from the system window colours; the header is made later, in WM_CREATE, so
// m_header stays null until then and the methods that use it test for that.
ListView::ListView(HWND window, const CREATESTRUCT&)
    : m_window(window),
      m_back(GetSysColor(COLOR_WINDOW)),
      m_text(GetSysColor(COLOR_WINDOWTEXT)),
      m_text_back(GetSysColor(COLOR_WINDOW))
{
}

// Every message goes through controls::run_control, given a factory that makes the shared ListView
// for a window; handle then answers the messages.
LRESULT CALLBACK ListView::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return controls::run_control<ListView>(window, message, wParam, lParam, [](HWND w, const CREATESTRUCT& cs) {
        return std::make_shared<ListView>(w, cs);
    });
}

// The count of columns is the size of m_subitems, which on_insert_column and on_delete_column keep
// in step with the header's items.
int ListView::columns() const { return static_cast<int>(m_subitems.size()); }

// An index outside the columns gives -1, as column 3 does in a list of two columns.
int ListView::subitem_of(int column) const
{
    return column >= 0 && column < columns() ? m_subitems[static_cast<size_t>(column)] : -1;
}

// Linear search: the first column showing the subitem, or -1 when no column shows it.
int ListView::column_of(int subitem) const
{
    auto it = std::find(m_subitems.begin(), m_subitems.end(), subitem);
    return it == m_subitems.end() ? -1 : static_cast<int>(it - m_subitems.begin());
}

// Grows the row's cells on demand so that a subitem never set reads as a blank cell: a row holding
// one cell asked for subitem 3 is resized to four cells. The pointer returned lasts only until
// that row's cells resize or the rows change; an unaddressable row or subitem gives null.
ListView::Cell* ListView::cell(int row, int subitem)
{
    if (!addressable(row, subitem))
        return nullptr;
    std::vector<Cell>& cells = m_rows[static_cast<size_t>(row)].cells;
    if (static_cast<int>(cells.size()) <= subitem)
        cells.resize(static_cast<size_t>(subitem) + 1);
    return &cells[static_cast<size_t>(subitem)];
}

// Rows start below the header, so this is zero when there is no header or LVS_NOCOLUMNHEADER hides
// it, and the header window's height otherwise.
int ListView::header_height() const
{
    if (!m_header || (style() & LVS_NOCOLUMNHEADER))
        return 0;
    RECT r;
    GetWindowRect(m_header, &r);
    return r.bottom - r.top;
}

// The font's line height plus one, raised to the taller of the small and state images: a 16-pixel
// line gives 17, and 20-pixel small icons raise it to 20.
int ListView::row_height() const
{
    int height = line_height(m_window) + 1;
    int cx = 0, cy = 0;
    if (m_small && ImageList_GetIconSize(m_small, &cx, &cy))
        height = std::max(height, cy);
    if (m_state_images && ImageList_GetIconSize(m_state_images, &cx, &cy))
        height = std::max(height, cy);
    return height;
}

// Only whole rows count: a client 200 high under a 20-pixel header with 18-pixel rows gives 180 /
// 18 = 10. The divisor is held to at least 1 and the result to at least 0.
int ListView::rows_per_page() const
{
    RECT client;
    GetClientRect(m_window, &client);
    return std::max(0, static_cast<int>(client.bottom - header_height()) / std::max(row_height(), 1));
}

// Sums each column's width through this control's own LVM_GETCOLUMNWIDTH, which asks the header;
// with no columns the width is 0.
int ListView::total_width() const
{
    int width = 0;
    for (int c = 0; c < columns(); ++c)
        width += static_cast<int>(SendMessage(m_window, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
    return width;
}

// Walks the header's order array, adding the widths of the columns shown before the one asked for,
// starting from -m_scroll_x: with order {1, 0} and item 1 sixty wide, column 0 starts at 60 -
// m_scroll_x. The width stays 0 when there is no header or the order can't be had, and draw_cell
// skips such cells. The top is counted from m_top, so rows above it get negative tops: row 5 with
// m_top 3, a 20-pixel header and 17-pixel rows starts at 20 + 2 * 17 = 54.
RECT ListView::cell_rect(int row, int column) const
{
    int left = -m_scroll_x;
    int width = 0;
    // on_insert_column refuses a column once columns() reaches max_columns, so the n entries fit
    // in this array.
    int order[max_columns];
    const int n = columns();
    if (m_header && n > 0 && SendMessage(m_header, HDM_GETORDERARRAY, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(order))) {
        for (int i = 0; i < n; ++i) {
            RECT r{};
            SendMessage(m_header, HDM_GETITEMRECT, static_cast<WPARAM>(order[i]), reinterpret_cast<LPARAM>(&r));
            if (order[i] == column) {
                width = r.right - r.left;
                break;
            }
            left += r.right - r.left;
        }
    }
    const int top = header_height() + (row - m_top) * row_height();
    return RECT{left, top, left + width, top + row_height()};
}

// Must run again after any change to horizontal scroll, size, font or columns, since the header's
// place depends on all of them.
void ListView::layout_header()
{
    if (!m_header)
        return;
    RECT client;
    GetClientRect(m_window, &client);
    // The header scrolls sideways with the rows.
    RECT area{-m_scroll_x, 0, std::max(static_cast<int>(client.right), total_width() - m_scroll_x), client.bottom};
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    SendMessage(m_header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    // HDM_LAYOUT only fills pos with the place it wants; SetWindowPos moves the header there.
    SetWindowPos(m_header, nullptr, pos.x, pos.y, pos.cx, pos.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Stored text comes back as is; a callback cell asks the parent with LVN_GETDISPINFO and a
// 260-byte buffer, which the parent may fill or replace by pointing pszText at its own text, and
// answered_text picks the result. Reading goes through cell, so it can grow the row's cells; an
// unaddressable cell reads as an empty string.
std::string ListView::text_of(int row, int subitem)
{
    Cell* c = cell(row, subitem);
    if (!c)
        return {};
    if (!c->text_callback)
        return c->text;
    char buffer[260] = {};
    NMLVDISPINFO nm{};
    nm.item.mask = LVIF_TEXT;
    nm.item.iItem = row;
    nm.item.iSubItem = subitem;
    nm.item.pszText = buffer;
    nm.item.cchTextMax = sizeof buffer;
    nm.item.lParam = m_rows[static_cast<size_t>(row)].data;
    notify(m_window, LVN_GETDISPINFO, nm.hdr);
    return answered_text(nm.item.pszText, buffer, sizeof buffer);
}

// The row's data rides in lParam only for a valid item, so LVN_COLUMNCLICK, sent with item -1,
// carries 0.
void ListView::notify_list(UINT code, int item, int subitem, UINT new_state, UINT old_state, UINT changed, POINT at)
{
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.iSubItem = subitem;
    nm.uNewState = new_state;
    nm.uOldState = old_state;
    nm.uChanged = changed;
    nm.ptAction = at;
    nm.lParam = valid(item) ? m_rows[static_cast<size_t>(item)].data : 0;
    notify(m_window, code, nm.hdr);
}

// Dispatches each message; most LVM_ requests go to an on_ handler, and whatever is left goes to
// controls::unhandled_message.
LRESULT ListView::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // Button headers turn title clicks into HDN_ITEMCLICK and so LVN_COLUMNCLICK; without
        // LVS_NOSORTHEADER the titles are buttons.
        DWORD header_style = WS_CHILD | HDS_HORZ;
        if (!(style() & LVS_NOSORTHEADER))
            header_style |= HDS_BUTTONS;
        if (style() & LVS_NOCOLUMNHEADER)
            header_style |= HDS_HIDDEN;
        else
            header_style |= WS_VISIBLE;
        m_header = CreateWindowEx(0, WC_HEADER, "", header_style, 0, 0, 0, 0, m_window,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(header_id)), nullptr, nullptr);
        // Answering -1 to WM_CREATE makes the creation of the list fail when the header can't be
        // made.
        if (!m_header)
            return -1;
        layout_header();
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Only the header's notifications are handled; any other sender gets 0.
        if (hdr && hdr->hwndFrom == m_header && m_header)
            return on_header_notify(hdr);
        return 0;
    }
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(m_header);
    case LVM_GETITEMCOUNT:
        return count();
    case LVM_INSERTITEM:
        return on_insert_item(reinterpret_cast<const LVITEM*>(lParam));
    case LVM_SETITEM:
        return on_set_item(reinterpret_cast<const LVITEM*>(lParam));
    case LVM_GETITEM:
        return on_get_item(reinterpret_cast<LVITEM*>(lParam));
    case LVM_DELETEITEM:
        return on_delete_item(static_cast<int>(wParam));
    case LVM_DELETEALLITEMS:
        return on_delete_all();
    case LVM_SETITEMSTATE:
        return on_set_state(static_cast<int>(wParam), reinterpret_cast<const LVITEM*>(lParam));
    case LVM_GETITEMSTATE:
        // lParam is the mask of state bits wanted: asking with LVIS_SELECTED returns that bit
        // alone, or 0.
        return valid(static_cast<int>(wParam))
                   ? static_cast<LRESULT>(m_rows[wParam].state & static_cast<UINT>(lParam))
                   : 0;
    case LVM_GETNEXTITEM:
        return on_get_next(static_cast<int>(wParam), LOWORD(lParam));
    case LVM_GETITEMTEXT:
        return on_get_text(static_cast<int>(wParam), reinterpret_cast<LVITEM*>(lParam));
    case LVM_SETITEMTEXT:
        return on_set_text(static_cast<int>(wParam), reinterpret_cast<const LVITEM*>(lParam));
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.state & LVIS_SELECTED; });
    case LVM_INSERTCOLUMN:
        return on_insert_column(static_cast<int>(wParam), reinterpret_cast<const LVCOLUMN*>(lParam));
    case LVM_GETCOLUMN:
        return on_get_column(static_cast<int>(wParam), reinterpret_cast<LVCOLUMN*>(lParam));
    case LVM_SETCOLUMN:
        return on_set_column(static_cast<int>(wParam), reinterpret_cast<const LVCOLUMN*>(lParam));
    case LVM_DELETECOLUMN:
        return on_delete_column(static_cast<int>(wParam));
    case LVM_GETCOLUMNWIDTH: {
        HDITEM item{};
        item.mask = HDI_WIDTH;
        // Zero for a missing header or an index the header doesn't know.
        return m_header && SendMessage(m_header, HDM_GETITEM, wParam, reinterpret_cast<LPARAM>(&item)) ? item.cxy : 0;
    }
    case LVM_SETCOLUMNWIDTH:
        // The low word is read as a signed short so that LVSCW_AUTOSIZE (-1) and
        // LVSCW_AUTOSIZE_USEHEADER (-2) arrive negative.
        return on_set_column_width(static_cast<int>(wParam), static_cast<short>(LOWORD(lParam)));
    case LVM_SETCOLUMNORDERARRAY:
        return m_header ? SendMessage(m_header, HDM_SETORDERARRAY, wParam, lParam) : FALSE;
    case LVM_GETCOLUMNORDERARRAY:
        return m_header ? SendMessage(m_header, HDM_GETORDERARRAY, wParam, lParam) : FALSE;
    case LVM_GETITEMRECT:
        return on_get_item_rect(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
    case LVM_GETSUBITEMRECT:
        return on_get_subitem_rect(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
    case LVM_HITTEST:
        return on_hit_test(reinterpret_cast<LVHITTESTINFO*>(lParam), false);
    case LVM_SUBITEMHITTEST:
        return on_hit_test(reinterpret_cast<LVHITTESTINFO*>(lParam), true);
    case LVM_FINDITEM:
        return on_find(static_cast<int>(wParam), reinterpret_cast<const LVFINDINFO*>(lParam));
    case LVM_SORTITEMS:
        return on_sort(static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
    case LVM_ENSUREVISIBLE:
        if (!valid(static_cast<int>(wParam)))
            return FALSE;
        ensure_visible(static_cast<int>(wParam));
        return TRUE;
    // wParam is pixels sideways and lParam pixels down, turned into whole rows; any nonzero move
    // under one row still moves a row. With 17-pixel rows, dy 10 gives 0 rows and so 1, and dy -40
    // gives -2, since the division truncates toward zero.
    case LVM_SCROLL: {
        scroll_x_to(m_scroll_x + static_cast<int>(wParam));
        const int dy = static_cast<int>(lParam);
        const int rows = dy / std::max(row_height(), 1);
        scroll_rows_to(m_top + (rows == 0 && dy != 0 ? (dy > 0 ? 1 : -1) : rows));
        return TRUE;
    }
    case LVM_GETTOPINDEX:
        return m_top;
    case LVM_GETCOUNTPERPAGE:
        return rows_per_page();
    case LVM_GETORIGIN:
        if (auto* p = reinterpret_cast<POINT*>(lParam))
            *p = POINT{0, 0};
        return TRUE;
    // Given in client terms: the view's left and top go negative by what is scrolled off, so m_top
    // 4 with 17-pixel rows puts the top at -68.
    case LVM_GETVIEWRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam)) {
            *r = RECT{-m_scroll_x, -m_top * row_height(), total_width() - m_scroll_x,
                      (count() - m_top) * row_height()};
            return TRUE;
        }
        return FALSE;
    case LVM_GETSTRINGWIDTH:
        return lParam ? label_width(m_window, reinterpret_cast<const char*>(lParam)) : 0;
    // A zero mask stands for every bit; mask LVS_EX_GRIDLINES with lParam 0 clears gridlines and
    // leaves the other bits. The old style is returned.
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD before = m_ex_style;
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        m_ex_style = (m_ex_style & ~mask) | (static_cast<DWORD>(lParam) & mask);
        redraw();
        return before;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return m_ex_style;
    case LVM_SETIMAGELIST: {
        // Any wParam other than LVSIL_SMALL or LVSIL_STATE sets the normal list. The small and
        // state lists set the row height, so the scroll range is redone.
        HIMAGELIST& slot = wParam == LVSIL_SMALL ? m_small : wParam == LVSIL_STATE ? m_state_images : m_normal;
        HIMAGELIST before = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        clamp();
        update_scroll_bars();
        redraw();
        return reinterpret_cast<LRESULT>(before);
    }
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL   ? m_small
                                         : wParam == LVSIL_STATE ? m_state_images
                                                                 : m_normal);
    case LVM_SETBKCOLOR:
        m_back = static_cast<COLORREF>(lParam);
        redraw();
        return TRUE;
    case LVM_GETBKCOLOR:
        return m_back;
    case LVM_SETTEXTCOLOR:
        m_text = static_cast<COLORREF>(lParam);
        redraw();
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return m_text;
    case LVM_SETTEXTBKCOLOR:
        m_text_back = static_cast<COLORREF>(lParam);
        redraw();
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return m_text_back;
    case LVM_SETCALLBACKMASK:
        m_callback_mask = static_cast<UINT>(wParam);
        return TRUE;
    case LVM_GETCALLBACKMASK:
        return m_callback_mask;
    case LVM_SETTOOLTIPS: {
        HWND before = m_tooltips;
        m_tooltips = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(before);
    }
    case LVM_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(m_tooltips);
    // There is no in-place editing, so there is no edit control to return, and LVM_ARRANGE has
    // nothing to arrange in rows.
    case LVM_GETEDITCONTROL:
        return 0;
    case LVM_REDRAWITEMS:
        // The range runs from wParam to lParam, both included, and stops at the first invalid
        // index.
        for (int i = static_cast<int>(wParam); i <= static_cast<int>(lParam) && valid(i); ++i)
            invalidate_row(i);
        return TRUE;
    case LVM_UPDATE:
        invalidate_row(static_cast<int>(wParam));
        return TRUE;
    case LVM_ARRANGE:
        return TRUE;
    case WM_SETFONT:
        // The header's height follows its font, so it gets the font too before the layout and row
        // counts are redone.
        if (m_header)
            SendMessage(m_header, WM_SETFONT, wParam, lParam);
        layout_header();
        clamp();
        update_scroll_bars();
        return 0;
    case WM_SIZE:
        layout_header();
        clamp();
        update_scroll_bars();
        return 0;
    case WM_LBUTTONDOWN:
        return on_button_down(lParam, false);
    case WM_RBUTTONDOWN:
        return on_button_down(lParam, true);
    case WM_LBUTTONUP:
        return on_button_up(lParam, false);
    case WM_RBUTTONUP:
        return on_button_up(lParam, true);
    case WM_LBUTTONDBLCLK:
        return on_double_click(lParam);
    case WM_CAPTURECHANGED:
        // Losing the capture ends the press, so a later button-up sends no click.
        m_tracking = false;
        return 0;
    case WM_KEYDOWN:
        controls::note_modifier_key(message, wParam);
        return on_key_down(wParam);
    case WM_KEYUP:
        controls::note_modifier_key(message, wParam);
        return 0;
    case WM_VSCROLL:
        return on_scroll(true, wParam);
    case WM_HSCROLL:
        return on_scroll(false, wParam);
    case WM_MOUSEWHEEL:
        scroll_rows_to(controls::wheeled_top_row(wParam, m_top));
        return 0;
    case WM_SETFOCUS:
        notify(m_window, NM_SETFOCUS);
        redraw();
        return 0;
    case WM_KILLFOCUS:
        notify(m_window, NM_KILLFOCUS);
        redraw();
        return 0;
    case WM_PAINT:
        return on_paint();
    case WM_ERASEBKGND:
        return erase_view(m_window, reinterpret_cast<HDC>(wParam), m_back);
    case WM_DESTROY:
        // The parent hears of the rows still there, to free their data.
        on_delete_all();
        return 0;
    default:
        return controls::unhandled_message(m_window, message, wParam, lParam);
    }
}

// Only subitem 0 can be inserted, and nothing once max_rows rows are held. The place asked for is
// clamped: iItem 99 among 3 rows appends at 3. Under a sort style it is ignored and the new row
// goes before the first row whose text sorts after it (or before it, descending), so rows of equal
// text keep the order they were inserted in.
LRESULT ListView::on_insert_item(const LVITEM* in)
{
    if (!in || in->iSubItem != 0 || m_rows.size() >= max_rows)
        return -1;
    Row row;
    row.cells.resize(1);
    if (in->mask & LVIF_TEXT) {
        row.cells[0].text_callback = in->pszText == LPSTR_TEXTCALLBACK;
        if (!row.cells[0].text_callback && in->pszText)
            row.cells[0].text = in->pszText;
    }
    if (in->mask & LVIF_IMAGE)
        row.image = in->iImage;
    if (in->mask & LVIF_PARAM)
        row.data = in->lParam;
    if (in->mask & LVIF_INDENT)
        row.indent = in->iIndent;
    int at = std::clamp(in->iItem, 0, count());
    if (style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        const bool down = (style() & LVS_SORTDESCENDING) != 0;
        at = 0;
        while (at < count()) {
            const int c = helm::user::compare_nocase_1252(m_rows[static_cast<size_t>(at)].cells[0].text, row.cells[0].text);
            if (down ? c < 0 : c > 0)
                break;
            ++at;
        }
    }
    m_rows.insert(m_rows.begin() + at, std::move(row));
    // The anchor keeps naming the same row when a row goes in at or above it.
    if (m_anchor >= at)
        ++m_anchor;
    // The parent may destroy the window while it handles LVN_INSERTITEM, so the saved handle is
    // tested rather than any member.
    HWND self = m_window;
    notify_list(LVN_INSERTITEM, at);
    if (!IsWindow(self))
        return -1;
    // A state asked for on insertion is set as a change of the new row.
    if ((in->mask & LVIF_STATE) && (in->stateMask & in->state) && valid(at))
        change_state(at, in->state, in->stateMask);
    clamp();
    update_scroll_bars();
    redraw();
    return at;
}

// Returns false when the parent vetoes with a nonzero answer to LVN_ITEMCHANGING, when the window
// is destroyed or when the row is gone, and true when nothing changes. Only the bits in mask move:
// state 0 with mask LVIS_SELECTED on a selected, focused row leaves it focused. Clearing the other
// rows goes through this same method, so each of them gets its own pair of notifications before
// this row's.
bool ListView::change_state(int index, UINT state, UINT mask)
{
    if (!valid(index))
        return false;
    // One focused row, and one selected row with LVS_SINGLESEL: the others
    // lose it first, each with its own change.
    HWND self = m_window;
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
        for (int i = 0; i < count(); ++i)
            if (i != index && (m_rows[static_cast<size_t>(i)].state & LVIS_FOCUSED))
                if (!change_state(i, 0, LVIS_FOCUSED) || !IsWindow(self))
                    return false;
    }
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && single()) {
        for (int i = 0; i < count(); ++i)
            if (i != index && (m_rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
                if (!change_state(i, 0, LVIS_SELECTED) || !IsWindow(self))
                    return false;
    }
    // The notifications for the other rows may have deleted rows, so the index is checked again.
    if (!valid(index))
        return false;
    const UINT before = m_rows[static_cast<size_t>(index)].state;
    const UINT after = (before & ~mask) | (state & mask);
    if (after == before)
        return true;
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.uNewState = after;
    nm.uOldState = before;
    nm.uChanged = LVIF_STATE;
    nm.ptAction = POINT{-1, -1};
    nm.lParam = m_rows[static_cast<size_t>(index)].data;
    if (notify(self, LVN_ITEMCHANGING, nm.hdr) || !IsWindow(self) || !valid(index))
        return false;
    m_rows[static_cast<size_t>(index)].state = after;
    // The anchor follows the last row to become selected; Shift with a click selects from it.
    if (after & LVIS_SELECTED)
        m_anchor = index;
    invalidate_row(index);
    notify_list(LVN_ITEMCHANGED, index, 0, after, before, LVIF_STATE);
    return IsWindow(self);
}

LRESULT ListView::on_set_state(int index, const LVITEM* in)
{
    if (!in)
        return FALSE;
    // Index -1 applies the change to every row. A veto on one row doesn't stop the loop; only the
    // window's destruction does.
    if (index == -1) {
        HWND self = m_window;
        for (int i = 0; i < count(); ++i)
            if (!change_state(i, in->state, in->stateMask) && !IsWindow(self))
                return FALSE;
        return TRUE;
    }
    return valid(index) && change_state(index, in->state, in->stateMask) ? TRUE : FALSE;
}

// Text may be set on any addressable subitem; image, data, indent and state only through subitem
// 0. A null pszText clears the text, and the result of a state change doesn't affect the answer.
LRESULT ListView::on_set_item(const LVITEM* in)
{
    if (!in || !addressable(in->iItem, in->iSubItem))
        return FALSE;
    Row& row = m_rows[static_cast<size_t>(in->iItem)];
    if (in->mask & LVIF_TEXT) {
        Cell* c = cell(in->iItem, in->iSubItem);
        c->text_callback = in->pszText == LPSTR_TEXTCALLBACK;
        c->text = c->text_callback || !in->pszText ? std::string() : std::string(in->pszText);
    }
    if (in->iSubItem == 0) {
        if (in->mask & LVIF_IMAGE)
            row.image = in->iImage;
        if (in->mask & LVIF_PARAM)
            row.data = in->lParam;
        if (in->mask & LVIF_INDENT)
            row.indent = in->iIndent;
        if (in->mask & LVIF_STATE)
            change_state(in->iItem, in->state, in->stateMask);
    }
    invalidate_row(in->iItem);
    return TRUE;
}

LRESULT ListView::on_get_item(LVITEM* out)
{
    if (!out || !addressable(out->iItem, out->iSubItem))
        return FALSE;
    // The text is fetched first, since a callback can run parent code that deletes rows; hence the
    // check before the row is read.
    if (out->mask & LVIF_TEXT) {
        copy_text(out->iItem, *out);
        if (!valid(out->iItem))
            return FALSE;
    }
    const Row& row = m_rows[static_cast<size_t>(out->iItem)];
    if (out->mask & LVIF_IMAGE)
        out->iImage = row.image;
    if (out->mask & LVIF_PARAM)
        out->lParam = row.data;
    if (out->mask & LVIF_STATE)
        out->state = row.state & out->stateMask;
    if (out->mask & LVIF_INDENT)
        out->iIndent = row.indent;
    return TRUE;
}

LRESULT ListView::on_get_text(int index, LVITEM* out)
{
    return out && addressable(index, out->iSubItem) ? copy_text(index, *out) : 0;
}

// No buffer or a size of zero or less returns 0 without fetching the text.
LRESULT ListView::copy_text(int row, const LVITEM& item)
{
    if (!item.pszText || item.cchTextMax <= 0)
        return 0;
    return helm::user::copy_text_out(text_of(row, item.iSubItem), item.pszText, static_cast<size_t>(item.cchTextMax));
}

// Works as LVM_SETITEM for the text alone, taking the row from wParam and the subitem and text
// from the caller's LVITEM.
LRESULT ListView::on_set_text(int index, const LVITEM* in)
{
    if (!in)
        return FALSE;
    LVITEM item = *in;
    item.mask = LVIF_TEXT;
    item.iItem = index;
    return on_set_item(&item);
}

// The parent hears of the row while it still exists, so that it can free the row's data; it may
// delete rows or the window while doing so, hence the checks before the erase. An anchor on the
// deleted row is dropped, and one below it moves up a row.
LRESULT ListView::on_delete_item(int index)
{
    if (!valid(index))
        return FALSE;
    HWND self = m_window;
    notify_list(LVN_DELETEITEM, index);
    if (!IsWindow(self) || !valid(index))
        return FALSE;
    m_rows.erase(m_rows.begin() + index);
    if (m_anchor == index)
        m_anchor = -1;
    else if (m_anchor > index)
        --m_anchor;
    clamp();
    update_scroll_bars();
    redraw();
    return TRUE;
}

LRESULT ListView::on_delete_all()
{
    if (m_rows.empty())
        return TRUE;
    HWND self = m_window;
    NMLISTVIEW nm{};
    nm.iItem = -1;
    // A nonzero answer spares the parent one LVN_DELETEITEM per row.
    const bool quiet = notify(self, LVN_DELETEALLITEMS, nm.hdr) != 0;
    if (!IsWindow(self))
        return FALSE;
    // Rows are told in order, from the first, before any is removed, and the view goes back to the
    // top afterwards.
    if (!quiet) {
        for (int i = 0; i < count(); ++i) {
            notify_list(LVN_DELETEITEM, i);
            if (!IsWindow(self))
                return FALSE;
        }
    }
    m_rows.clear();
    m_anchor = -1;
    m_top = 0;
    update_scroll_bars();
    redraw();
    return TRUE;
}

// Every state flag asked for must be set on a row; with none asked, every row matches, so the
// result is simply the next row. LVNI_ABOVE and LVNI_TOLEFT search back from start - 1; the rest
// search forward from start + 1, so start -1 with LVNI_FOCUSED finds the focused row from the top.
LRESULT ListView::on_get_next(int start, UINT flags) const
{
    const UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED | LVNI_CUT | LVNI_DROPHILITED);
    auto matches = [&](int i) {
        const UINT state = m_rows[static_cast<size_t>(i)].state;
        return ((want & LVNI_SELECTED) == 0 || (state & LVIS_SELECTED)) &&
               ((want & LVNI_FOCUSED) == 0 || (state & LVIS_FOCUSED)) &&
               ((want & LVNI_CUT) == 0 || (state & LVIS_CUT)) &&
               ((want & LVNI_DROPHILITED) == 0 || (state & LVIS_DROPHILITED));
    };
    if (flags & (LVNI_ABOVE | LVNI_TOLEFT)) {
        for (int i = std::min(start, count()) - 1; i >= 0; --i)
            if (matches(i))
                return i;
        return -1;
    }
    for (int i = std::max(start + 1, 0); i < count(); ++i)
        if (matches(i))
            return i;
    return -1;
}

// The header places the item, clamped to the columns there are, and its answer is the index used
// for m_subitems, so the two stay in step. Without LVCF_SUBITEM the column shows the subitem equal
// to that index: a third column becomes subitem 2. Cells are kept by subitem, so existing rows
// don't move their cells.
LRESULT ListView::on_insert_column(int index, const LVCOLUMN* in)
{
    if (!in || !m_header || columns() >= max_columns)
        return -1;
    HDITEM item{};
    item.mask = HDI_FORMAT;
    // The first column is always left-aligned, as on Windows.
    const int at = std::clamp(index, 0, columns());
    item.fmt = HDF_STRING | (at == 0 ? HDF_LEFT : ((in->mask & LVCF_FMT) ? (in->fmt & LVCFMT_JUSTIFYMASK) : HDF_LEFT));
    if (in->mask & LVCF_TEXT) {
        item.mask |= HDI_TEXT;
        item.pszText = in->pszText;
    }
    if (in->mask & LVCF_WIDTH) {
        item.mask |= HDI_WIDTH;
        item.cxy = std::max(in->cx, 0);
    }
    if (in->mask & LVCF_IMAGE) {
        item.mask |= HDI_IMAGE;
        item.iImage = in->iImage;
        item.fmt |= HDF_IMAGE;
    }
    if (in->mask & LVCF_ORDER) {
        item.mask |= HDI_ORDER;
        item.iOrder = in->iOrder;
    }
    const int got = static_cast<int>(SendMessage(m_header, HDM_INSERTITEM, static_cast<WPARAM>(at),
                                                 reinterpret_cast<LPARAM>(&item)));
    if (got < 0)
        return -1;
    const int sub = (in->mask & LVCF_SUBITEM) ? std::clamp(in->iSubItem, 0, max_columns - 1) : got;
    m_subitems.insert(m_subitems.begin() + got, sub);
    layout_header();
    update_scroll_bars();
    redraw();
    return got;
}

// The header answers; with LVCF_TEXT it copies the title straight into the caller's buffer.
LRESULT ListView::on_get_column(int index, LVCOLUMN* out)
{
    if (!out || index < 0 || index >= columns())
        return FALSE;
    HDITEM item{};
    item.mask = HDI_FORMAT | HDI_WIDTH | HDI_ORDER | HDI_IMAGE;
    if (out->mask & LVCF_TEXT) {
        item.mask |= HDI_TEXT;
        item.pszText = out->pszText;
        item.cchTextMax = out->cchTextMax;
    }
    if (!SendMessage(m_header, HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)))
        return FALSE;
    if (out->mask & LVCF_FMT)
        out->fmt = item.fmt & (LVCFMT_JUSTIFYMASK | LVCFMT_IMAGE);
    if (out->mask & LVCF_WIDTH)
        out->cx = item.cxy;
    if (out->mask & LVCF_SUBITEM)
        out->iSubItem = subitem_of(index);
    if (out->mask & LVCF_IMAGE)
        out->iImage = item.iImage;
    if (out->mask & LVCF_ORDER)
        out->iOrder = item.iOrder;
    return TRUE;
}

LRESULT ListView::on_set_column(int index, const LVCOLUMN* in)
{
    if (!in || index < 0 || index >= columns())
        return FALSE;
    HDITEM item{};
    if (in->mask & LVCF_TEXT) {
        item.mask |= HDI_TEXT;
        item.pszText = in->pszText;
    }
    if (in->mask & LVCF_WIDTH) {
        item.mask |= HDI_WIDTH;
        item.cxy = std::max(in->cx, 0);
    }
    // The first column's format is left alone, so it stays left-aligned.
    if ((in->mask & LVCF_FMT) && index > 0) {
        item.mask |= HDI_FORMAT;
        item.fmt = HDF_STRING | (in->fmt & LVCFMT_JUSTIFYMASK);
    }
    if (in->mask & LVCF_IMAGE) {
        item.mask |= HDI_IMAGE;
        item.iImage = in->iImage;
    }
    if (in->mask & LVCF_ORDER) {
        item.mask |= HDI_ORDER;
        item.iOrder = in->iOrder;
    }
    // The new subitem is recorded before the header is asked, so it holds even when the header
    // refuses the rest.
    if (in->mask & LVCF_SUBITEM)
        m_subitems[static_cast<size_t>(index)] = std::clamp(in->iSubItem, 0, max_columns - 1);
    return SendMessage(m_header, HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// The header item goes first; only when it is deleted does the column's mapping go. Cells of
// subitem 0 stay, as they hold each row's label.
LRESULT ListView::on_delete_column(int index)
{
    if (index < 0 || index >= columns())
        return FALSE;
    if (!SendMessage(m_header, HDM_DELETEITEM, static_cast<WPARAM>(index), 0))
        return FALSE;
    const int sub = m_subitems[static_cast<size_t>(index)];
    m_subitems.erase(m_subitems.begin() + index);
    // The cells of that subitem go with it.
    for (Row& row : m_rows)
        if (sub > 0 && sub < static_cast<int>(row.cells.size()))
            row.cells[static_cast<size_t>(sub)] = Cell{};
    layout_header();
    update_scroll_bars();
    redraw();
    return TRUE;
}

// The widest text of the column's subitem over all rows, which runs any text callbacks, plus the
// margin; subitem 0 adds the small image and 2 pixels and the state image. Text 70 wide with
// 16-pixel small icons gives 70 + 12 + 18 = 100.
int ListView::content_width(int column)
{
    const int sub = subitem_of(column);
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, label_width(m_window, text_of(i, sub)));
    int width = widest + cell_margin;
    int cx = 0, cy = 0;
    if (sub == 0 && m_small && ImageList_GetIconSize(m_small, &cx, &cy))
        width += cx + 2;
    if (sub == 0 && m_state_images && ImageList_GetIconSize(m_state_images, &cx, &cy))
        width += cx;
    return width;
}

// LVSCW_AUTOSIZE fits the content and LVSCW_AUTOSIZE_USEHEADER the wider of the title plus its
// margin and the content; any other negative width is refused.
LRESULT ListView::on_set_column_width(int index, int width)
{
    if (index < 0 || index >= columns())
        return FALSE;
    if (width == LVSCW_AUTOSIZE) {
        width = content_width(index);
    } else if (width == LVSCW_AUTOSIZE_USEHEADER) {
        char title[260] = {};
        HDITEM item{};
        item.mask = HDI_TEXT;
        item.pszText = title;
        item.cchTextMax = sizeof title;
        SendMessage(m_header, HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        width = std::max(label_width(m_window, title) + title_margin, content_width(index));
        // The last column also fills what the list has left on the right.
        if (index == columns() - 1) {
            RECT client;
            GetClientRect(m_window, &client);
            int others = 0;
            for (int c = 0; c < columns() - 1; ++c)
                others += static_cast<int>(SendMessage(m_window, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
            width = std::max(width, static_cast<int>(client.right) - others);
        }
    } else if (width < 0) {
        return FALSE;
    }
    HDITEM item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    return SendMessage(m_header, HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

LRESULT ListView::on_header_notify(NMHDR* hdr)
{
    // The parent hears the header as Windows lets it, and its answer stands.
    HWND self = m_window;
    HWND parent = GetParent(self);
    const LRESULT answer = parent ? SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
    if (!IsWindow(self))
        return answer;
    auto* nm = reinterpret_cast<NMHEADER*>(hdr);
    // The parent has had its say first. A changed header item (width or order) moves the rows; a
    // title click becomes LVN_COLUMNCLICK with the header item's index as iSubItem; a divider
    // double-click fits the column unless the parent answered nonzero.
    switch (hdr->code) {
    case HDN_ITEMCHANGED:
        layout_header();
        clamp();
        update_scroll_bars();
        redraw();
        break;
    case HDN_ITEMCLICK:
        notify_list(LVN_COLUMNCLICK, -1, nm->iItem);
        break;
    case HDN_DIVIDERDBLCLICK:
        if (!answer)
            on_set_column_width(nm->iItem, LVSCW_AUTOSIZE);
        break;
    default:
        break;
    }
    return answer;
}

// On entry rect->left holds the LVIR_ code. The icon follows the state image, and the label runs
// from the icon's end to the first column's right edge: first.left 0 with 16-pixel state and small
// images gives an icon 16 to 32 and a label from 32. An unknown code returns FALSE with the rect
// untouched.
LRESULT ListView::on_get_item_rect(int index, RECT* rect)
{
    if (!rect || !valid(index))
        return FALSE;
    const int code = rect->left;
    RECT first = cell_rect(index, 0);
    RECT r{-m_scroll_x, first.top, total_width() - m_scroll_x, first.bottom};
    int cx = 0, cy = 0;
    const int state_width = m_state_images && ImageList_GetIconSize(m_state_images, &cx, &cy) ? cx : 0;
    const int icon_width = m_small && ImageList_GetIconSize(m_small, &cx, &cy) ? cx : 0;
    const int icon_left = first.left + state_width;
    switch (code) {
    case LVIR_BOUNDS:
        break;
    case LVIR_ICON:
        r = RECT{icon_left, first.top, icon_left + icon_width, first.bottom};
        break;
    case LVIR_LABEL:
        r = RECT{icon_left + icon_width, first.top, first.right, first.bottom};
        break;
    case LVIR_SELECTBOUNDS:
        if (!(m_ex_style & LVS_EX_FULLROWSELECT))
            r = RECT{icon_left, first.top, first.right, first.bottom};
        break;
    default:
        return FALSE;
    }
    *rect = r;
    return TRUE;
}

// On entry rect->top holds the subitem and rect->left the code. Subitem 0 answers as
// LVM_GETITEMRECT does; other subitems give the whole cell, the code unused, or FALSE when no
// column shows them.
LRESULT ListView::on_get_subitem_rect(int index, RECT* rect)
{
    if (!rect || !valid(index))
        return FALSE;
    const int sub = rect->top;
    const int code = rect->left;
    if (sub == 0) {
        RECT r{code, 0, 0, 0};
        if (!on_get_item_rect(index, &r))
            return FALSE;
        *rect = r;
        return TRUE;
    }
    const int column = column_of(sub);
    if (column < 0)
        return FALSE;
    *rect = cell_rect(index, column);
    return TRUE;
}

// A point outside the rows' area gets only the LVHT_ABOVE, BELOW, TOLEFT or TORIGHT flags and -1.
// Otherwise the row comes from y: with a 20-pixel header, 17-pixel rows and m_top 3, y 60 gives 3
// + 40 / 17 = 5. With subitems, a point in any column counts as on the label, and its subitem is
// reported.
LRESULT ListView::on_hit_test(LVHITTESTINFO* info, bool subitems)
{
    if (!info)
        return -1;
    info->flags = 0;
    info->iItem = -1;
    info->iSubItem = 0;
    RECT client;
    GetClientRect(m_window, &client);
    const POINT p = info->pt;
    if (p.y < header_height())
        info->flags |= LVHT_ABOVE;
    if (p.y >= client.bottom)
        info->flags |= LVHT_BELOW;
    if (p.x < 0)
        info->flags |= LVHT_TOLEFT;
    if (p.x >= client.right)
        info->flags |= LVHT_TORIGHT;
    if (info->flags)
        return -1;
    const int row = m_top + (p.y - header_height()) / std::max(row_height(), 1);
    if (!valid(row)) {
        info->flags = LVHT_NOWHERE;
        return -1;
    }
    int column = -1;
    // The last column whose span holds x wins.
    for (int c = 0; c < columns(); ++c) {
        const RECT r = cell_rect(row, c);
        if (p.x >= r.left && p.x < r.right)
            column = c;
    }
    RECT icon{LVIR_ICON, 0, 0, 0};
    on_get_item_rect(row, &icon);
    RECT label{LVIR_LABEL, 0, 0, 0};
    on_get_item_rect(row, &label);
    if (p.x >= icon.left && p.x < icon.right)
        info->flags = LVHT_ONITEMICON;
    else if (p.x >= label.left && p.x < label.right)
        info->flags = LVHT_ONITEMLABEL;
    else if (p.x < icon.left && column == 0)
        info->flags = LVHT_ONITEMSTATEICON;
    else if (column >= 0 && ((m_ex_style & LVS_EX_FULLROWSELECT) || subitems))
        info->flags = LVHT_ONITEMLABEL;
    else
        info->flags = LVHT_NOWHERE;
    if (subitems && column >= 0)
        info->iSubItem = subitem_of(column);
    if (info->flags == LVHT_NOWHERE && !subitems)
        return -1;
    if (info->flags == LVHT_NOWHERE && column < 0)
        return -1;
    info->iItem = row;
    return row;
}

LRESULT ListView::on_find(int start, const LVFINDINFO* find)
{
    if (!find || count() == 0)
        return -1;
    const int first = std::max(start + 1, 0);
    const int n = count();
    const int span = (find->flags & LVFI_WRAP) ? n : n - first;
    for (int step = 0; step < span; ++step) {
        const int i = (first + step) % n;
        if (find->flags & LVFI_PARAM) {
            if (m_rows[static_cast<size_t>(i)].data == find->lParam)
                return i;
        } else if ((find->flags & (LVFI_STRING | LVFI_PARTIAL)) && find->psz) {
            const std::string text = text_of(i, 0);
            const std::string_view wanted(find->psz, strnlen(find->psz, 4096));
            if ((find->flags & LVFI_PARTIAL) ? helm::user::starts_with_nocase_1252(text, wanted)
                                             : helm::user::compare_nocase_1252(text, wanted) == 0)
                return i;
        }
    }
    return -1;
}

// Rows are ordered by the parent's compare on their data, with equal rows kept in place; state
// moves with each row, but the anchor, an index, is dropped.
LRESULT ListView::on_sort(LPARAM data, PFNLVCOMPARE compare)
{
    if (!compare)
        return FALSE;
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [&](const Row& a, const Row& b) { return compare(a.data, b.data, data) < 0; });
    m_anchor = -1;
    redraw();
    return TRUE;
}

// Clears every other selection, each with its own notifications, then selects and focuses the row,
// which moves the focus off any other row, and scrolls it into view. An invalid index such as -1
// only clears the selection.
void ListView::pick(int index)
{
    HWND self = m_window;
    for (int i = 0; i < count(); ++i) {
        if (i != index && (m_rows[static_cast<size_t>(i)].state & LVIS_SELECTED)) {
            if (!change_state(i, 0, LVIS_SELECTED) && !IsWindow(self))
                return;
        }
    }
    if (valid(index)) {
        change_state(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (IsWindow(self) && valid(index))
            ensure_visible(index);
    }
}

LRESULT ListView::on_button_down(LPARAM lParam, bool right)
{
    HWND self = m_window;
    SetFocus(self);
    if (!IsWindow(self))
        return 0;
    LVHITTESTINFO hit{};
    hit.pt = controls::point_of(lParam);
    const int row = static_cast<int>(on_hit_test(&hit, false));
    // The selection moves on the press; the click is told on the release.
    if (row >= 0 && !single() && controls::control_down() && !right) {
        const bool on = (m_rows[static_cast<size_t>(row)].state & LVIS_SELECTED) != 0;
        change_state(row, (on ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else if (row >= 0 && !single() && controls::shift_down() && m_anchor >= 0 && !right) {
        const int low = std::min(m_anchor, row), high = std::max(m_anchor, row);
        const int anchor = m_anchor;
        for (int i = 0; i < count() && IsWindow(self); ++i)
            change_state(i, i >= low && i <= high ? LVIS_SELECTED : 0, LVIS_SELECTED);
        if (IsWindow(self))
            change_state(row, LVIS_FOCUSED, LVIS_FOCUSED);
        // change_state moves the anchor to each row it selects, so it is put back: with the anchor
        // on 2 and a Shift-click on 5, rows 2 to 5 end selected and the anchor stays on 2.
        m_anchor = anchor;
    } else if (row < 0 || !right || !(m_rows[static_cast<size_t>(row)].state & LVIS_SELECTED)) {
        pick(row);
    }
    if (!IsWindow(self))
        return 0;
    m_pressed = row;
    m_tracking = true;
    controls::capture_mouse(self);
    return 0;
}

// Only a release after a press in this control counts. The subitem hit test supplies the item,
// which is -1 for a release off the rows.
LRESULT ListView::on_button_up(LPARAM lParam, bool right)
{
    if (!m_tracking)
        return 0;
    m_tracking = false;
    controls::release_mouse(m_window);
    LVHITTESTINFO hit{};
    hit.pt = controls::point_of(lParam);
    on_hit_test(&hit, true);
    NMITEMACTIVATE nm{};
    nm.iItem = hit.iItem;
    nm.iSubItem = hit.iSubItem;
    nm.ptAction = hit.pt;
    nm.uKeyFlags = (controls::control_down() ? LVKF_CONTROL : 0) | (controls::shift_down() ? LVKF_SHIFT : 0);
    notify(m_window, right ? NM_RCLICK : NM_CLICK, nm.hdr);
    return 0;
}

LRESULT ListView::on_double_click(LPARAM lParam)
{
    HWND self = m_window;
    LVHITTESTINFO hit{};
    hit.pt = controls::point_of(lParam);
    // The plain hit test decides whether a row was hit and so whether LVN_ITEMACTIVATE follows;
    // the subitem test fills the item and subitem that both notifications carry.
    const int row = static_cast<int>(on_hit_test(&hit, false));
    on_hit_test(&hit, true);
    NMITEMACTIVATE nm{};
    nm.iItem = hit.iItem;
    nm.iSubItem = hit.iSubItem;
    nm.ptAction = hit.pt;
    notify(self, NM_DBLCLK, nm.hdr);
    if (IsWindow(self) && row >= 0) {
        NMITEMACTIVATE act = nm;
        notify(self, LVN_ITEMACTIVATE, act.hdr);
    }
    return 0;
}

LRESULT ListView::on_key_down(WPARAM key)
{
    HWND self = m_window;
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(key);
    // The parent hears of every key first, even with no rows.
    notify(self, LVN_KEYDOWN, nm.hdr);
    if (!IsWindow(self) || count() == 0)
        return 0;
    const int focus = static_cast<int>(on_get_next(-1, LVNI_FOCUSED));
    if (key == VK_RETURN) {
        notify(self, NM_RETURN);
        if (IsWindow(self) && focus >= 0) {
            NMITEMACTIVATE act{};
            act.iItem = focus;
            notify(self, LVN_ITEMACTIVATE, act.hdr);
        }
        return 0;
    }
    // Any other key that controls::row_after_key turns into a row moves the selection and focus
    // there.
    if (const std::optional<int> to = controls::row_after_key(key, focus, count(), rows_per_page()))
        pick(*to);
    return 0;
}

// Clamps first and repaints only when the top row changed.
void ListView::scroll_rows_to(int top)
{
    const int before = m_top;
    m_top = top;
    clamp();
    if (m_top != before) {
        update_scroll_bars();
        redraw();
    }
}

// The header moves with the rows, so it is laid out again when the offset changes.
void ListView::scroll_x_to(int x)
{
    const int before = m_scroll_x;
    m_scroll_x = x;
    clamp();
    if (m_scroll_x != before) {
        layout_header();
        update_scroll_bars();
        redraw();
    }
}

void ListView::clamp()
{
    m_top = controls::clamped_top_row(m_top, count(), rows_per_page());
    RECT client;
    GetClientRect(m_window, &client);
    // The horizontal offset runs from 0 to the columns' overflow: 500 of columns in a 400 client
    // allow 0 to 100, and narrower columns force 0.
    m_scroll_x = std::clamp(m_scroll_x, 0, std::max(total_width() - static_cast<int>(client.right), 0));
}

void ListView::update_scroll_bars()
{
    // LVS_NOSCROLL leaves the bars untouched; the window is checked again before the second bar.
    if (style() & LVS_NOSCROLL)
        return;
    fit_scroll_bar(m_window, SB_VERT, count(), rows_per_page(), m_top);
    if (!IsWindow(m_window))
        return;
    RECT client;
    GetClientRect(m_window, &client);
    fit_scroll_bar(m_window, SB_HORZ, total_width(), client.right, m_scroll_x);
}

LRESULT ListView::on_scroll(bool vertical, WPARAM wParam)
{
    if (vertical) {
        scroll_rows_to(controls::scrolled_position(wParam, m_top, count(), rows_per_page()));
        return 0;
    }
    RECT client;
    GetClientRect(m_window, &client);
    // Horizontal lines move by 8 pixels.
    const int line = 8;
    scroll_x_to(controls::scrolled_position(wParam, m_scroll_x, total_width(), client.right, line));
    return 0;
}

void ListView::ensure_visible(int index) { scroll_rows_to(controls::top_row_showing(index, m_top, rows_per_page())); }

// The whole width of the row's band is invalidated, its height taken from column 0's cell.
void ListView::invalidate_row(int index)
{
    if (!valid(index))
        return;
    const RECT r = cell_rect(index, 0);
    invalidate_band(m_window, r.top, r.bottom);
}

// Custom draw offers the parent the list's own colours, as Windows does; a
// row whose state still says selected after it is drawn in the selection
// colours where they show.
LRESULT ListView::on_paint()
{
    HWND self = m_window;
    NMLVCUSTOMDRAW cd{};
    CustomDrawPaint paint(self, cd.nmcd);
    if (!paint.alive())
        return 0;
    HDC dc = paint.dc();
    const RECT& client = paint.client();
    const LRESULT wants = paint.wants();
    const bool focused = GetFocus() == self;
    // A text background of CLR_NONE falls back to the list's background.
    const COLORREF own_back = m_text_back == CLR_NONE ? m_back : m_text_back;
    // One row past the page is drawn, for the part row at the bottom: m_top 10 with 10 rows a page
    // draws rows 10 to 20.
    const int last = std::min(count(), m_top + rows_per_page() + 1);
    for (int row = m_top; row < last; ++row) {
        if (!valid(row))
            break;
        const UINT state = m_rows[static_cast<size_t>(row)].state;
        NMLVCUSTOMDRAW item{};
        item.nmcd.hdc = dc;
        item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
        item.nmcd.uItemState = ((state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                               ((state & LVIS_FOCUSED) && focused ? CDIS_FOCUS : 0);
        item.nmcd.lItemlParam = m_rows[static_cast<size_t>(row)].data;
        item.nmcd.rc = cell_rect(row, 0);
        // The item's rect given to the parent spans the whole client width.
        item.nmcd.rc.left = 0;
        item.nmcd.rc.right = client.right;
        item.clrText = m_text;
        item.clrTextBk = own_back;
        LRESULT answer = CDRF_DODEFAULT;
        // Item notifications go only when the parent's prepaint answer, via paint.wants, asked for
        // them.
        if (wants & CDRF_NOTIFYITEMDRAW) {
            item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            answer = notify(self, NM_CUSTOMDRAW, item.nmcd.hdr);
            if (!IsWindow(self))
                return 0;
            if (!valid(row))
                break;
        }
        // Read after the parent's answer, which may have cleared CDIS_SELECTED; a selection shows
        // without focus only under LVS_SHOWSELALWAYS.
        const bool lit = (item.nmcd.uItemState & CDIS_SELECTED) && (focused || (style() & LVS_SHOWSELALWAYS));
        const bool full_row = (m_ex_style & LVS_EX_FULLROWSELECT) != 0;
        for (int c = 0; c < columns() && !(answer & CDRF_SKIPDEFAULT); ++c) {
            COLORREF cell_text = item.clrText, cell_back = item.clrTextBk;
            // The parent may change a cell's colours, or skip the cell and draw it itself.
            if (answer & CDRF_NOTIFYSUBITEMDRAW) {
                NMLVCUSTOMDRAW sub_cd = item;
                sub_cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
                sub_cd.nmcd.rc = cell_rect(row, c);
                sub_cd.iSubItem = subitem_of(c);
                const LRESULT cell_answer = notify(self, NM_CUSTOMDRAW, sub_cd.nmcd.hdr);
                if (!IsWindow(self))
                    return 0;
                if (!valid(row))
                    break;
                if (cell_answer & CDRF_SKIPDEFAULT)
                    continue;
                cell_text = sub_cd.clrText;
                cell_back = sub_cd.clrTextBk;
            }
            // Only subitem 0 shows the selection unless rows are selected whole.
            draw_cell(dc, row, c, cell_text, cell_back, lit && (full_row || subitem_of(c) == 0));
        }
        if (!valid(row))
            break;
        if (focused && (state & LVIS_FOCUSED) && !(answer & CDRF_SKIPDEFAULT)) {
            RECT focus = selection_rect(row);
            DrawFocusRect(dc, &focus);
        }
        if (answer & CDRF_NOTIFYPOSTPAINT) {
            item.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
            notify(self, NM_CUSTOMDRAW, item.nmcd.hdr);
            if (!IsWindow(self))
                return 0;
        }
    }
    if (m_ex_style & LVS_EX_GRIDLINES)
        draw_grid(dc, client);
    paint.finish();
    return 0;
}

// With LVS_EX_FULLROWSELECT this is the full row; otherwise it runs from the icon to the end of
// the label's text plus the margin, capped at the label's right: label 32 and text 50 give 94.
RECT ListView::selection_rect(int row)
{
    RECT r{LVIR_SELECTBOUNDS, 0, 0, 0};
    on_get_item_rect(row, &r);
    if (!(m_ex_style & LVS_EX_FULLROWSELECT)) {
        RECT label{LVIR_LABEL, 0, 0, 0};
        on_get_item_rect(row, &label);
        r.right = std::min(label.left + label_width(m_window, text_of(row, 0)) + cell_margin, static_cast<int>(label.right));
    }
    return r;
}

void ListView::draw_cell(HDC dc, int row, int column, COLORREF text, COLORREF back, bool lit)
{
    const bool focused = GetFocus() == m_window;
    const int sub = subitem_of(column);
    RECT cell = cell_rect(row, column);
    // Cells of no width, such as those of a list without a header, are skipped.
    if (cell.right <= cell.left)
        return;
    const Row& r = m_rows[static_cast<size_t>(row)];
    RECT label = cell;
    if (sub == 0) {
        RECT icon{LVIR_ICON, 0, 0, 0};
        on_get_item_rect(row, &icon);
        int cx = 0, cy = 0;
        if (back != CLR_NONE)
            fill(dc, RECT{cell.left, cell.top, icon.right, cell.bottom}, back, COLOR_WINDOW);
        // State image values count from 1, so 0 draws none and 2 draws image 1 of the state list.
        const int state_image = static_cast<int>((r.state & LVIS_STATEIMAGEMASK) >> 12);
        if (m_state_images && state_image > 0 && ImageList_GetIconSize(m_state_images, &cx, &cy))
            ImageList_Draw(m_state_images, state_image - 1, dc, cell.left, cell.top + (cell.bottom - cell.top - cy) / 2,
                           ILD_TRANSPARENT);
        if (m_small && ImageList_GetIconSize(m_small, &cx, &cy))
            ImageList_Draw(m_small, r.image, dc, icon.left, cell.top + (cell.bottom - cell.top - cy) / 2,
                           ILD_TRANSPARENT);
        label.left = icon.right;
    }
    // The selection covers the whole cell in a full row, else the label's text.
    if (back != CLR_NONE)
        fill(dc, label, back, COLOR_WINDOW);
    if (lit) {
        RECT high = label;
        if (!(m_ex_style & LVS_EX_FULLROWSELECT))
            high.right = selection_rect(row).right;
        COLORREF lit_text = text, lit_back = back;
        selection_colours(true, focused, lit_text, lit_back);
        fill(dc, high, lit_back, COLOR_WINDOW);
        text = lit_text;
    }
    HDITEM format{};
    format.mask = HDI_FORMAT;
    SendMessage(m_header, HDM_GETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&format));
    // The alignment follows the header's format, but subitem 0 always stays left.
    UINT align = DT_LEFT;
    if (sub != 0 && (format.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
        align = DT_RIGHT;
    else if (sub != 0 && (format.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
        align = DT_CENTER;
    const std::string words = text_of(row, sub);
    RECT area = label;
    // The text keeps half the margin, 6 pixels, on each side.
    InflateRect(&area, -cell_margin / 2, 0);
    SetTextColor(dc, text);
    DrawText(dc, words.c_str(), static_cast<int>(words.size()), &area,
             align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// Lines in the face colour under every row and at every column's right
// edge, down the whole client area as the classic grid shows them.
void ListView::draw_grid(HDC dc, const RECT& client)
{
    HBRUSH line = GetSysColorBrush(COLOR_BTNFACE);
    const int height = std::max(row_height(), 1);
    // A line at the last pixel of each row's slot: with a 20-pixel header and 17-pixel rows, at y
    // 36, 53 and on.
    for (int y = header_height() + height - 1; y < client.bottom; y += height) {
        RECT r{0, y, client.right, y + 1};
        FillRect(dc, &r, line);
    }
    for (int c = 0; c < columns(); ++c) {
        // Row 0's cell is used only for the column's x edges.
        const RECT cell = cell_rect(0, c);
        RECT r{cell.right - 1, header_height(), cell.right, client.bottom};
        FillRect(dc, &r, line);
    }
}

}  // namespace helm::comctl
