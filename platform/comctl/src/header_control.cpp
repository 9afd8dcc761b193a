/*
 * Keeps a header's titles in m_items in index order and, in m_order, the same indexes in display
 * order from left to right; a title's rectangle is the sum of the widths before it in m_order.
 * Insert, delete, set and set-order all keep m_order a permutation of 0 to count minus 1. A press
 * on a divider starts tracking (m_track) under mouse capture: moves send HDN_TRACK and the release
 * sends HDN_ENDTRACK. A press on a title, with HDS_BUTTONS, sets m_pressed, and a release on the
 * same title sends HDN_ITEMCLICK. A notification can destroy the window, so where members are used
 * afterwards the code first checks IsWindow on a saved copy of the handle.
 */
#include "header_control.h"

#include <algorithm>
#include <cstring>

#include "view_text.h"
#include "helm/user/text_1252.h"

namespace helm::comctl {

namespace {

// With this many titles, HDM_INSERTITEM fails with -1.
constexpr size_t max_items = 4096;
// How far from a divider the mouse still takes it.
constexpr int divider_reach = 4;

}  // namespace

// The creation data is unused; a header starts with no titles.
HeaderControl::HeaderControl(HWND window, const CREATESTRUCT&) : m_window(window) {}

// run_control is given a factory that builds the HeaderControl from the creation data.
LRESULT CALLBACK HeaderControl::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return controls::run_control<HeaderControl>(window, message, wParam, lParam, [](HWND w, const CREATESTRUCT& cs) {
        return std::make_shared<HeaderControl>(w, cs);
    });
}

// The text line plus 4 pixels; a 13-pixel line gives 17.
int HeaderControl::height_for(HWND window) { return line_height(window) + 4; }

LRESULT HeaderControl::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case HDM_GETITEMCOUNT:
        return count();
    case HDM_INSERTITEM:
        return on_insert(wParam, reinterpret_cast<const HDITEM*>(lParam));
    case HDM_DELETEITEM:
        return on_delete(wParam);
    case HDM_GETITEM:
        return on_get(wParam, reinterpret_cast<HDITEM*>(lParam));
    case HDM_SETITEM:
        return on_set(wParam, reinterpret_cast<const HDITEM*>(lParam));
    case HDM_LAYOUT:
        return on_layout(reinterpret_cast<HDLAYOUT*>(lParam));
    case HDM_HITTEST:
        return on_hit_test(reinterpret_cast<HDHITTESTINFO*>(lParam));
    case HDM_GETITEMRECT:
        return on_get_rect(wParam, reinterpret_cast<RECT*>(lParam));
    case HDM_SETIMAGELIST: {
        HIMAGELIST before = m_images;
        m_images = reinterpret_cast<HIMAGELIST>(lParam);
        return reinterpret_cast<LRESULT>(before);
    }
    case HDM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(m_images);
    case HDM_ORDERTOINDEX:
        // wParam is a display position, and the answer is the index shown there; a position out of
        // range comes back unchanged.
        return valid(wParam) ? m_order[wParam] : static_cast<LRESULT>(wParam);
    case HDM_SETORDERARRAY:
        return on_set_order(wParam, reinterpret_cast<const int*>(lParam));
    case HDM_GETORDERARRAY:
        return on_get_order(wParam, reinterpret_cast<int*>(lParam));
    case WM_LBUTTONDOWN:
        return on_button_down(lParam);
    case WM_MOUSEMOVE:
        return on_mouse_move(lParam);
    case WM_LBUTTONUP:
        return on_button_up(lParam);
    case WM_LBUTTONDBLCLK:
        return on_double_click(lParam);
    case WM_CAPTURECHANGED:
        // Losing capture ends a drag or press silently: no HDN_ENDTRACK or click follows.
        m_track = -1;
        m_pressed = -1;
        return 0;
    case WM_ENABLE:
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        return on_paint();
    default:
        return controls::unhandled_message(m_window, message, wParam, lParam);
    }
}

// iButton is always 0. The answer is the parent's; callers take nonzero for HDN_ITEMCHANGING,
// HDN_BEGINTRACK and HDN_TRACK as a refusal.
LRESULT HeaderControl::tell(UINT code, int index, HDITEM* item)
{
    NMHEADER nm{};
    nm.iItem = index;
    nm.iButton = 0;
    nm.pitem = item;
    return notify(m_window, code, nm.hdr);
}

LRESULT HeaderControl::on_insert(WPARAM index, const HDITEM* in)
{
    // Fields whose mask bit is clear keep Item's defaults.
    if (!in || m_items.size() >= max_items)
        return -1;
    Item item;
    if (in->mask & HDI_TEXT) {
        // A callback title stores no text.
        item.text_callback = in->pszText == LPSTR_TEXTCALLBACK;
        if (!item.text_callback && in->pszText)
            item.text = in->pszText;
    }
    if (in->mask & HDI_WIDTH)
        item.width = std::max(in->cxy, 0);
    if (in->mask & HDI_FORMAT)
        item.format = in->fmt;
    if (in->mask & HDI_LPARAM)
        item.data = in->lParam;
    if (in->mask & HDI_IMAGE)
        item.image = in->iImage;
    if (in->mask & HDI_BITMAP)
        item.bitmap = in->hbm;
    // An index past the end appends: with 3 titles, index 10 inserts at 3.
    const int at = std::clamp(static_cast<int>(index), 0, count());
    m_items.insert(m_items.begin() + at, std::move(item));
    // Indexes after the new one move up; it takes the display place asked
    // for (HDI_ORDER) or the one of its index.
    for (int& o : m_order)
        if (o >= at)
            ++o;
    // Example: m_order {2,0,1} and an insert at 1 become {3,0,2} after the shift; without
    // HDI_ORDER the new index goes to position 1, giving {3,1,0,2}.
    int position = (in->mask & HDI_ORDER) ? in->iOrder : at;
    position = std::clamp(position, 0, static_cast<int>(m_order.size()));
    m_order.insert(m_order.begin() + position, at);
    InvalidateRect(m_window, nullptr, TRUE);
    // The answer is the index actually used, after clamping.
    return at;
}

LRESULT HeaderControl::on_delete(WPARAM index)
{
    if (!valid(index))
        return FALSE;
    const int at = static_cast<int>(index);
    m_items.erase(m_items.begin() + at);
    // The deleted index leaves m_order and higher ones move down, keeping a permutation: {3,1,0,2}
    // less 1 becomes {3,0,2}, then {2,0,1}.
    m_order.erase(std::remove(m_order.begin(), m_order.end(), at), m_order.end());
    for (int& o : m_order)
        if (o > at)
            --o;
    InvalidateRect(m_window, nullptr, TRUE);
    return TRUE;
}

LRESULT HeaderControl::on_get(WPARAM index, HDITEM* out)
{
    if (!out || !valid(index))
        return FALSE;
    const Item& item = m_items[index];
    if (out->mask & HDI_TEXT) {
        // A callback title reports LPSTR_TEXTCALLBACK instead of copying text; otherwise
        // copy_text_out is bounded by cchTextMax.
        if (item.text_callback)
            out->pszText = LPSTR_TEXTCALLBACK;
        else if (out->pszText && out->cchTextMax > 0)
            helm::user::copy_text_out(item.text, out->pszText, static_cast<size_t>(out->cchTextMax));
    }
    if (out->mask & HDI_WIDTH)
        out->cxy = item.width;
    if (out->mask & HDI_FORMAT)
        out->fmt = item.format;
    if (out->mask & HDI_LPARAM)
        out->lParam = item.data;
    if (out->mask & HDI_IMAGE)
        out->iImage = item.image;
    if (out->mask & HDI_BITMAP)
        out->hbm = item.bitmap;
    if (out->mask & HDI_ORDER) {
        // The display position is found by searching m_order for the index.
        auto it = std::find(m_order.begin(), m_order.end(), static_cast<int>(index));
        out->iOrder = static_cast<int>(it - m_order.begin());
    }
    return TRUE;
}

bool HeaderControl::change(int index, const HDITEM& in)
{
    HDITEM asked = in;
    HWND self = m_window;
    // The parent sees a copy, so its edits to the block are not applied, and a nonzero answer
    // refuses. The change also fails if the window died or titles were deleted meanwhile.
    if (tell(HDN_ITEMCHANGING, index, &asked) || !IsWindow(self) || index >= count())
        return false;
    Item& item = m_items[static_cast<size_t>(index)];
    if (in.mask & HDI_TEXT) {
        item.text_callback = in.pszText == LPSTR_TEXTCALLBACK;
        // Callback or null text leaves the stored string empty.
        item.text = item.text_callback || !in.pszText ? std::string() : std::string(in.pszText);
    }
    if (in.mask & HDI_WIDTH)
        item.width = std::max(in.cxy, 0);
    if (in.mask & HDI_FORMAT)
        item.format = in.fmt;
    if (in.mask & HDI_LPARAM)
        item.data = in.lParam;
    if (in.mask & HDI_IMAGE)
        item.image = in.iImage;
    if (in.mask & HDI_BITMAP)
        item.bitmap = in.hbm;
    if (in.mask & HDI_ORDER) {
        // The index is taken out and put back at the clamped display place, so m_order stays a
        // permutation.
        m_order.erase(std::remove(m_order.begin(), m_order.end(), index), m_order.end());
        const int position = std::clamp(in.iOrder, 0, static_cast<int>(m_order.size()));
        m_order.insert(m_order.begin() + position, index);
    }
    InvalidateRect(self, nullptr, TRUE);
    // HDN_ITEMCHANGED gets no text: the pointer is nulled and HDI_TEXT cleared from its mask.
    HDITEM done = in;
    done.pszText = nullptr;
    done.mask &= ~static_cast<UINT>(HDI_TEXT);
    tell(HDN_ITEMCHANGED, index, &done);
    // True once applied, even if the HDN_ITEMCHANGED handler destroyed the window; nothing is
    // touched after it.
    return true;
}

LRESULT HeaderControl::on_set(WPARAM index, const HDITEM* in)
{
    if (!in || !valid(index))
        return FALSE;
    return change(static_cast<int>(index), *in) ? TRUE : FALSE;
}

LRESULT HeaderControl::on_layout(HDLAYOUT* layout)
{
    if (!layout || !layout->prc || !layout->pwpos)
        return FALSE;
    RECT& r = *layout->prc;
    // A hidden header takes no height, so the rectangle's top does not move.
    const int height = (style() & HDS_HIDDEN) ? 0 : height_for(m_window);
    WINDOWPOS& pos = *layout->pwpos;
    // The block is zeroed first, so fields not set below are 0.
    pos = WINDOWPOS{};
    pos.hwnd = m_window;
    pos.x = r.left;
    pos.y = r.top;
    pos.cx = r.right - r.left;
    pos.cy = height;
    pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
    // Example: prc {0,0,200,100} with height 17 places the header at 0,0 sized 200 by 17 and
    // leaves prc.top at 17 for the caller's other windows.
    r.top += height;
    return TRUE;
}

// Walks m_order adding widths: with display widths 50 then 80, the second title is
// {50,0,130,bottom}. An index not found gives an empty rectangle.
RECT HeaderControl::rect_of(int index) const
{
    RECT client;
    GetClientRect(m_window, &client);
    int left = 0;
    for (int o : m_order) {
        const int width = m_items[static_cast<size_t>(o)].width;
        if (o == index)
            return RECT{left, 0, left + width, client.bottom};
        left += width;
    }
    return RECT{0, 0, 0, 0};
}

LRESULT HeaderControl::on_get_rect(WPARAM index, RECT* rect)
{
    if (!rect || !valid(index))
        return FALSE;
    *rect = rect_of(static_cast<int>(index));
    return TRUE;
}

int HeaderControl::hit(POINT p, UINT& flags) const
{
    RECT client;
    GetClientRect(m_window, &client);
    flags = 0;
    // Outside the client area the side flags can combine, left with above for example, and the
    // answer is -1.
    if (p.x < client.left)
        flags |= HHT_TOLEFT;
    if (p.x >= client.right)
        flags |= HHT_TORIGHT;
    if (p.y < client.top)
        flags |= HHT_ABOVE;
    if (p.y >= client.bottom)
        flags |= HHT_BELOW;
    if (flags)
        return -1;
    // A divider wins over the titles on either side of it; of two close
    // dividers (a narrow column), the later one, so a zero width can grow.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        const RECT r = rect_of(*it);
        // The divider zone is from 4 pixels left of a title's right edge to 3 right of it.
        // Example: A is [0,100) and B zero-width at 100; x=100 is in both zones, and the reverse
        // scan meets B first, so a drag grows B.
        if (p.x >= r.right - divider_reach && p.x < r.right + divider_reach) {
            flags = HHT_ONDIVIDER;
            return *it;
        }
    }
    for (int o : m_order) {
        const RECT r = rect_of(o);
        if (p.x >= r.left && p.x < r.right) {
            flags = HHT_ONHEADER;
            return o;
        }
    }
    // Past the last title: no title and no divider.
    flags = HHT_NOWHERE;
    return -1;
}

LRESULT HeaderControl::on_hit_test(HDHITTESTINFO* info)
{
    if (!info)
        return -1;
    // The index or -1 is both stored and returned.
    info->iItem = hit(info->pt, info->flags);
    return info->iItem;
}

LRESULT HeaderControl::on_set_order(WPARAM n, const int* order)
{
    // The array must have exactly count entries.
    if (!order || static_cast<int>(n) != count())
        return FALSE;
    std::vector<int> next(order, order + n);
    std::vector<int> sorted = next;
    // Sorting must give 0, 1, 2 and so on: {1,0,1} sorts to {0,1,1} and fails at position 2. With
    // no titles an empty array is accepted.
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count(); ++i)
        if (sorted[static_cast<size_t>(i)] != i)
            return FALSE;
    m_order = std::move(next);
    InvalidateRect(m_window, nullptr, TRUE);
    return TRUE;
}

LRESULT HeaderControl::on_get_order(WPARAM n, int* order) const
{
    if (!order || static_cast<int>(n) != count())
        return FALSE;
    // Copies count entries, display order first to last.
    std::copy(m_order.begin(), m_order.end(), order);
    return TRUE;
}

LRESULT HeaderControl::on_button_down(LPARAM lParam)
{
    const POINT p = controls::point_of(lParam);
    UINT flags = 0;
    const int index = hit(p, flags);
    if (index < 0)
        return 0;
    // Tracking starts only after the parent accepts HDN_BEGINTRACK, which carries the current
    // width.
    if (flags & HHT_ONDIVIDER) {
        HDITEM item{};
        item.mask = HDI_WIDTH;
        item.cxy = m_items[static_cast<size_t>(index)].width;
        HWND self = m_window;
        if (tell(HDN_BEGINTRACK, index, &item) || !IsWindow(self))
            return 0;  // the parent refuses the drag
        m_track = index;
        m_track_width = m_items[static_cast<size_t>(index)].width;
        // How far the press sits from the divider, so the width does not jump at the first move:
        // right edge 130 and a press at 128 give -2.
        m_track_offset = p.x - rect_of(index).right;
        controls::capture_mouse(self);
        return 0;
    }
    // Without HDS_BUTTONS a press on a title does nothing.
    if (style() & HDS_BUTTONS) {
        m_pressed = index;
        m_pressed_inside = true;
        controls::capture_mouse(m_window);
        InvalidateRect(m_window, nullptr, TRUE);
    }
    return 0;
}

LRESULT HeaderControl::on_mouse_move(LPARAM lParam)
{
    if (m_pressed >= 0) {
        // The title shows pressed while the mouse stays on it.
        UINT flags = 0;
        const bool inside = hit(controls::point_of(lParam), flags) == m_pressed && (flags & HHT_ONHEADER);
        // Repaints only when the pressed look changes.
        if (inside != m_pressed_inside) {
            m_pressed_inside = inside;
            InvalidateRect(m_window, nullptr, TRUE);
        }
        return 0;
    }
    // Titles may have been deleted during the drag.
    if (m_track < 0 || m_track >= count())
        return 0;
    const POINT p = controls::point_of(lParam);
    // Example: left edge 50, offset -2, mouse at 160 gives width 112; dragging past the left edge
    // gives 0. The width is kept even when the parent refuses HDN_TRACK.
    m_track_width = std::max(0, static_cast<int>(p.x - m_track_offset - rect_of(m_track).left));
    HDITEM item{};
    item.mask = HDI_WIDTH;
    item.cxy = m_track_width;
    HWND self = m_window;
    const int index = m_track;
    if (tell(HDN_TRACK, index, &item) || !IsWindow(self))
        return 0;
    // With HDS_FULLDRAG the width is applied live, through change and its notifications; otherwise
    // only when the button is released.
    if (style() & HDS_FULLDRAG)
        change(index, item);
    return 0;
}

LRESULT HeaderControl::on_button_up(LPARAM lParam)
{
    HWND self = m_window;
    if (m_track >= 0) {
        // A last move takes the width from the release point.
        on_mouse_move(lParam);
        if (!IsWindow(self))
            return 0;
        const int index = m_track;
        m_track = -1;
        controls::release_mouse(self);
        if (index >= count())
            return 0;
        HDITEM item{};
        item.mask = HDI_WIDTH;
        item.cxy = m_track_width;
        tell(HDN_ENDTRACK, index, &item);
        // Applied only if the stored width differs, so a full drag already applied is not changed
        // a second time.
        if (IsWindow(self) && index < count() && m_items[static_cast<size_t>(index)].width != item.cxy)
            change(index, item);
        return 0;
    }
    if (m_pressed >= 0) {
        const int index = m_pressed;
        m_pressed = -1;
        controls::release_mouse(self);
        InvalidateRect(self, nullptr, TRUE);
        UINT flags = 0;
        // A click counts only if the release is over the same title.
        if (hit(controls::point_of(lParam), flags) == index && (flags & HHT_ONHEADER))
            tell(HDN_ITEMCLICK, index, nullptr);
    }
    return 0;
}

LRESULT HeaderControl::on_double_click(LPARAM lParam)
{
    UINT flags = 0;
    const int index = hit(controls::point_of(lParam), flags);
    if (index < 0)
        return 0;
    // These reach the header only because its class has CS_DBLCLKS.
    tell((flags & HHT_ONDIVIDER) ? HDN_DIVIDERDBLCLICK : HDN_ITEMDBLCLICK, index, nullptr);
    return 0;
}

// The classic look: each title a raised button on the face colour, pressed
// flat while the mouse holds it down; the room after the last title an
// empty button. Titles are grey when the header is disabled.
LRESULT HeaderControl::on_paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_window, &ps);
    // Even with no DC, EndPaint is still paired with BeginPaint.
    if (!dc) {
        EndPaint(m_window, &ps);
        return 0;
    }
    RECT client;
    GetClientRect(m_window, &client);
    HGDIOBJ old_font = SelectObject(dc, view_font(m_window));
    SetBkMode(dc, TRANSPARENT);
    const bool enabled = IsWindowEnabled(m_window) != FALSE;
    int right = 0;
    for (int index : m_order) {
        RECT r = rect_of(index);
        right = r.right;
        const Item& item = m_items[static_cast<size_t>(index)];
        const bool pressed = index == m_pressed && m_pressed_inside;
        if (pressed)
            DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE);
        else
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
        RECT text = r;
        // Text sits 6 pixels in from the sides and 2 from the top and bottom; a pressed title
        // moves it 1 right and 1 down.
        InflateRect(&text, -6, -2);
        if (pressed)
            OffsetRect(&text, 1, 1);
        int cx = 0, cy = 0;
        // The image shows only with HDF_IMAGE, an image list and a known size; it is centred
        // vertically, so a 20-pixel text box and a 16-pixel icon give 2 pixels above, and the text
        // moves right by its width plus 3.
        if ((item.format & HDF_IMAGE) && m_images && ImageList_GetIconSize(m_images, &cx, &cy)) {
            ImageList_Draw(m_images, item.image, dc, text.left, text.top + (text.bottom - text.top - cy) / 2,
                           ILD_TRANSPARENT);
            text.left += cx + 3;
        }
        UINT align = DT_LEFT;
        // HDF_JUSTIFYMASK picks the alignment; any other value stays left.
        if ((item.format & HDF_JUSTIFYMASK) == HDF_RIGHT)
            align = DT_RIGHT;
        else if ((item.format & HDF_JUSTIFYMASK) == HDF_CENTER)
            align = DT_CENTER;
        const UINT format = align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
        if (enabled) {
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            DrawText(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text, format);
        } else {
            helm::user::draw_disabled_text(dc, item.text.c_str(), static_cast<int>(item.text.size()), text, format);
        }
    }
    // The strip to the right of the last title gets an empty button.
    if (right < client.right) {
        RECT rest{right, 0, client.right, client.bottom};
        DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
    }
    SelectObject(dc, old_font);
    EndPaint(m_window, &ps);
    return 0;
}

}  // namespace helm::comctl
