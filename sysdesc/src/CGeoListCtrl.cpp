/*
 * Shows geometry parameter rows as a report grid, one column per parameter, and lets the user edit
 * one cell in place. m_rows holds the rows in list order, so a list item index is also an index
 * into m_rows. cell_text and P_FillRow turn a row into cell texts, and F_CanEdit decides which
 * cells are editable, greyed, and reachable by Tab or the arrow keys. P_BeginEdit lays an edit box
 * or drop-down over a cell and records it. The editors end through the accepted or cancelled
 * message, which WindowProc turns into a stored value. P_Setup must run before rows are added.
 */
#include "helm/sysdesc/CGeoListCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "SetupdeskRes.h"
#include "helm/toolkit/CStringLang.h"

namespace {

constexpr UINT edit_id = 9998;
constexpr UINT combo_id = 9999;
// Height the drop-down gets beyond its cell, room for its list; used both when creating it and
// when placing it over a cell.
constexpr int combo_list_height = 100;
// Bitmaps of the row images, in image-list order: the row's kind is its
// image index.
constexpr UINT row_bitmaps[] = {10011, 10010, 10015, 10014, 10013};

// Loads through helm_this_module(), as the rows' default names do, so texts come from the
// library's own string table.
CString library_string(UINT id)
{
    CStringLang text;
    text.LoadString(helm_this_module(), id);
    return text;
}

// The image of a bitmap of the library, stretched to size x size.
HBITMAP square_image(UINT id, int size)
{
    // Returns null when the bitmap can't be loaded; otherwise the caller owns the returned bitmap
    // and must delete it. The whole source is stretched, so a 16 x 16 bitmap with size 22 is
    // scaled up by 22/16 each way.
    HBITMAP source = LoadBitmap(helm_this_module(), MAKEINTRESOURCE(id));
    if (!source)
        return nullptr;
    BITMAP info{};
    GetObject(source, sizeof info, &info);
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
    HBITMAP image = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ old_from = SelectObject(from, source), old_to = SelectObject(to, image);
    StretchBlt(to, 0, 0, size, size, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    // The earlier objects are selected back before the DCs are deleted, so neither bitmap is still
    // selected into a DC being destroyed.
    SelectObject(from, old_from);
    SelectObject(to, old_to);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    DeleteObject(source);
    return image;
}

}  // namespace

void CGeoListCtrl::P_Setup()
{
    // The tooltip control is given to the list as well, so the list's item tips (LVS_EX_INFOTIP)
    // use it; PreTranslateMessage relays mouse messages to it.
    m_tips.Create(this);
    m_tips.Activate(TRUE);
    SendMessage(LVM_SETTOOLTIPS, WPARAM(m_tips.m_hWnd));
    // The first mask clears the view type and unwanted styles, the second sets a single-selection
    // report view whose headers don't sort, since the row order must stay the index into m_rows.
    ModifyStyle(LVS_TYPEMASK | LVS_EDITLABELS | LVS_NOCOLUMNHEADER | LVS_NOSCROLL | LVS_SORTASCENDING |
                    LVS_SORTDESCENDING,
                LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER);
    SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    SendMessage(LVM_SETBKCOLOR, 0, LPARAM(background));
    SendMessage(LVM_SETTEXTBKCOLOR, 0, LPARAM(background));
    for (int column = 0; column < column_count; ++column) {
        // Titles come from consecutive string ids from IDS_COLUMN_BASE; columns 0 and 1 hold text
        // and are left aligned, the numeric columns from 2 on are right aligned.
        InsertColumn(column, library_string(IDS_COLUMN_BASE + column), column < 2 ? LVCFMT_LEFT : LVCFMT_RIGHT);
        SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
    }
    // The header is subclassed before place_tips, which reads each header item's rectangle for the
    // tooltip areas.
    m_header.SubclassWindow(ListView_GetHeader(m_hWnd));
    place_tips();
    // From now on place_tips only moves the tool rectangles instead of adding the tools again.
    m_bTipsPlaced = true;

    const HFONT font = HFONT(SendMessage(WM_GETFONT));
    m_edit.Create(WS_CHILD | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL | ES_WANTRETURN, CRect(0, 0, 10, 10), this,
                  edit_id);
    m_edit.SetLimitText(100);
    // Both editors hand Tab, Up and Down to navigate, so the edit moves to the next editable cell.
    m_edit.P_SetNavigation([this](WPARAM key) { return navigate(key); });
    m_edit.SendMessage(WM_SETFONT, WPARAM(font));
    m_combo.Create(WS_CHILD | WS_BORDER | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 100, combo_list_height), this,
                   combo_id);
    m_combo.SendMessage(WM_SETFONT, WPARAM(font));
    m_combo.P_SetNavigation([this](WPARAM key) { return navigate(key); });

    // Square images as tall as the drop-down, so rows fit it.
    CRect combo;
    m_combo.GetWindowRect(&combo);
    // The closed drop-down's height sets the image size, at least 16; e.g. a 21-pixel combo gives
    // 21 x 21 images, and since rows follow the small image height, the drop-down fits a row.
    const int size = std::max(16, combo.Height());
    m_images.Create(size, size, ILC_COLOR24 | ILC_MASK, 5, 1);
    for (UINT id : row_bitmaps) {
        if (HBITMAP image = square_image(id, size)) {
            // Magenta pixels become transparent; the image list keeps its own copy, so the
            // temporary bitmap is deleted right after.
            ImageList_AddMasked(m_images.m_hImageList, image, RGB(255, 0, 255));
            DeleteObject(image);
        }
    }
    SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(m_images.m_hImageList));
}

void CGeoListCtrl::place_tips()
{
    // Called from P_Setup to add one tool per header column, and after each header change to move
    // the tools. Tool ids are column + 1 both times, so TTM_NEWTOOLRECT finds the tool AddTool
    // made. Tip texts come from consecutive ids from IDS_TIP_BASE.
    HWND header = ListView_GetHeader(m_hWnd);
    const int count = int(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
    CWnd* header_window = CWnd::FromHandle(header);
    for (int column = 0; column < count; ++column) {
        CRect rect;
        ::SendMessage(header, HDM_GETITEMRECT, WPARAM(column), LPARAM(&rect));
        TOOLINFO tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = header;
        tool.uId = UINT_PTR(column + 1);
        tool.rect = rect;
        if (m_bTipsPlaced)
            m_tips.SendMessage(TTM_NEWTOOLRECT, 0, LPARAM(&tool));
        else
            m_tips.AddTool(header_window, library_string(IDS_TIP_BASE + column), &rect, UINT_PTR(column + 1));
    }
}

int CGeoListCtrl::F_AddRow(const CGeoParamRow& row)
{
    // The row is copied into m_rows and the copy is committed, leaving the caller's object as it
    // was. The new row always goes last, so its index equals the list position it is inserted at.
    m_rows.push_back(row);
    m_rows.back().P_commit();
    const int index = int(m_rows.size()) - 1;
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    // The row kind is also the image index, in the order of row_bitmaps.
    item.iImage = row.F_getKind();
    item.pszText = const_cast<LPSTR>(row.F_getName().GetString());
    ListView_InsertItem(m_hWnd, &item);
    // Inserting sets only the name; P_FillRow writes every column and refits the widths.
    P_FillRow(index);
    return index;
}

CString CGeoListCtrl::cell_text(int column, const CGeoParamRow& row) const
{
    CString text;
    // A value the row lacks leaves the cell empty; a present value is shown with two decimals,
    // e.g. 12.3456 shows as "12.35", so the cell text need not equal the stored value.
    const auto value = [&](bool has, double v) {
        if (has)
            text.Format("%.2lf", v);
    };
    switch (column) {
    case 0: text = row.F_getName(); break;
    case 1:
        // Mount 1 reads as hull-mounted and 2 as towed; any other mount, or a kind without a
        // mount, leaves the cell empty.
        if (row.F_hasMount() && row.F_getMount() == 1)
            text = library_string(IDS_HULL_MOUNTED);
        else if (row.F_hasMount() && row.F_getMount() == 2)
            text = library_string(IDS_TOWED);
        break;
    case 2: value(row.F_hasLeverArm(), row.F_getX()); break;
    case 3: value(row.F_hasLeverArm(), row.F_getY()); break;
    case 4: value(row.F_hasLeverArm(), row.F_getZ()); break;
    case 5: value(row.F_hasRollPitch(), row.F_getRoll()); break;
    case 6: value(row.F_hasRollPitch(), row.F_getPitch()); break;
    case 7: value(row.F_hasYaw(), row.F_getYaw()); break;
    case 8: value(row.F_hasLatency(), row.F_getLatency()); break;
    default: break;
    }
    return text;
}

void CGeoListCtrl::P_FillRow(int index)
{
    if (index < 0 || index >= int(m_rows.size()))
        return;
    const CGeoParamRow& row = m_rows[size_t(index)];
    for (int column = 0; column < column_count; ++column)
        SetItemText(index, column, cell_text(column, row));
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    item.iImage = row.F_getKind();
    // The image is refreshed from the row's current kind along with the texts.
    SendMessage(LVM_SETITEM, 0, LPARAM(&item));
    // Widths are refitted on every fill, since an edited value can widen its column.
    size_columns();
}

void CGeoListCtrl::size_columns()
{
    // Each column gets the larger of its content width and its header width; the two autosize
    // modes are applied in turn only to read both. Column 1, edited through the drop-down, gets 20
    // more pixels; e.g. content 60 and header 75 give 95.
    for (int column = 0; column < column_count; ++column) {
        SetColumnWidth(column, LVSCW_AUTOSIZE);
        const int content = GetColumnWidth(column);
        SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
        const int header = GetColumnWidth(column);
        SetColumnWidth(column, std::max(content, header) + (column == 1 ? 20 : 0));
    }
}

bool CGeoListCtrl::F_CanEdit(int column, int row) const
{
    // Rows outside m_rows and column 0, the name, are never editable; any other column is editable
    // when the row has that parameter. The same rule greys cells in custom_draw and picks the
    // cells step reaches.
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    const CGeoParamRow& r = m_rows[size_t(row)];
    switch (column) {
    case 1: return r.F_hasMount();
    case 2: case 3: case 4: return r.F_hasLeverArm();
    case 5: case 6: return r.F_hasRollPitch();
    case 7: return r.F_hasYaw();
    case 8: return r.F_hasLatency();
    default: return false;
    }
}

CRect CGeoListCtrl::cell_rect(int column, int row) const
{
    CRect rect;
    // LVM_GETSUBITEMRECT takes the subitem in top and the kind of rectangle in left of the
    // rectangle it fills.
    rect.top = column;
    rect.left = LVIR_BOUNDS;
    ::SendMessage(m_hWnd, LVM_GETSUBITEMRECT, WPARAM(row), LPARAM(&rect));
    return rect;
}

void CGeoListCtrl::P_BeginEdit(int column, int row)
{
    // Does nothing while an edit is open, so callers end the current edit first.
    if (F_IsEditing() || !F_CanEdit(column, row))
        return;
    m_nEditRow = row;
    m_nEditColumn = column;
    // The old text is kept for restoring on cancel and for the change check on accept; clearing
    // the cell keeps the list from drawing it behind the editor.
    m_strEditText = GetItemText(row, column);
    SetItemText(row, column, "");
    m_edit.SetWindowText(m_strEditText);
    m_edit.SetSel(0, -1);
    // The drop-down is emptied for every edit and filled only for column 1.
    m_combo.ResetContent();
    if (column == 1) {
        m_combo.AddString(library_string(IDS_TOWED));
        m_combo.AddString(library_string(IDS_HULL_MOUNTED));
        // The list as wide as its widest text and its frame.
        CClientDC dc(&m_combo);
        HGDIOBJ old = SelectObject(dc.m_hDC, HFONT(m_combo.SendMessage(WM_GETFONT)));
        int widest = 0;
        for (int i = 0; i < m_combo.GetCount(); ++i) {
            CString text;
            m_combo.GetLBText(i, text);
            SIZE extent{};
            GetTextExtentPoint32(dc.m_hDC, text, text.GetLength(), &extent);
            widest = std::max(widest, int(extent.cx));
        }
        TEXTMETRIC metrics{};
        GetTextMetrics(dc.m_hDC, &metrics);
        SelectObject(dc.m_hDC, old);
        // The dropped width is the widest entry plus one average character, a scroll bar and two
        // edges; e.g. text 80, character 7, scroll bar 17 and edges of 2 give 108 pixels.
        m_combo.SendMessage(CB_SETDROPPEDWIDTH,
                            WPARAM(widest + metrics.tmAveCharWidth + GetSystemMetrics(SM_CXVSCROLL) +
                                   2 * GetSystemMetrics(SM_CXEDGE)));
        // Preselects the entry whose text begins with the cell's old text.
        m_combo.SelectString(-1, m_strEditText);
    }
    ListView_SetItemState(m_hWnd, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus();

    CRect rect = cell_rect(column, row);
    CRect client;
    GetClientRect(&client);
    // The editor is clipped two pixels inside the client area's right side, so a wide last column
    // can't push it past the visible area.
    rect.right = std::min(rect.right, client.right - 2);
    CRect header;
    CWnd::FromHandle(ListView_GetHeader(m_hWnd))->GetWindowRect(&header);
    if (rect.top < header.Height())
        return;  // scrolled under the header: the editor waits unseen
    if (column == 1) {
        // The drop-down's window height includes its list, so the cell height is extended by
        // combo_list_height while its closed part covers the cell.
        m_combo.MoveWindow(rect.left, rect.top, rect.Width(), rect.Height() + combo_list_height);
        m_combo.ShowWindow(SW_SHOW);
        m_combo.SetFocus();
        m_combo.ShowDropDown(TRUE);
    } else {
        m_edit.MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
        m_edit.ShowWindow(SW_SHOW);
        m_edit.SetFocus();
    }
}

void CGeoListCtrl::P_EndEdit(bool accepted)
{
    if (!F_IsEditing())
        return;
    // The visible editor is ended through P_End; when none was placed, the result message is sent
    // straight to this list.
    if (m_combo.IsWindowVisible())
        m_combo.P_End(accepted);
    else if (m_edit.IsWindowVisible())
        m_edit.P_End(accepted);
    else  // hidden under the header: ended all the same
        SendMessage(accepted ? F_GetGeoEditAcceptedMsg() : F_GetGeoEditCancelledMsg());
}

void CGeoListCtrl::store(int column, CGeoParamRow& row, const CString& text)
{
    // Text is matched, ignoring case, against the same library strings cell_text shows: towed
    // gives 2, hull-mounted gives 1, and any other text gives 0.
    if (column == 1) {
        row.P_setMount(text.CompareNoCase(library_string(IDS_TOWED)) == 0          ? 2
                       : text.CompareNoCase(library_string(IDS_HULL_MOUNTED)) == 0 ? 1
                                                                                    : 0);
        return;
    }
    // atof reads the leading number and gives 0 when there is none; e.g. "1.5m" stores 1.5 and
    // "abc" stores 0.
    const double value = std::atof(text);
    switch (column) {
    case 2: row.P_setX(value); break;
    case 3: row.P_setY(value); break;
    case 4: row.P_setZ(value); break;
    case 5: row.P_setRoll(value); break;
    case 6: row.P_setPitch(value); break;
    case 7: row.P_setYaw(value); break;
    case 8: row.P_setLatency(value); break;
    default: break;
    }
}

LRESULT CGeoListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The result messages' ids come from function calls, so they are compared here, before the
    // switch, rather than as cases.
    if (message == F_GetGeoEditAcceptedMsg() || message == F_GetGeoEditCancelledMsg()) {
        const int row = m_nEditRow, column = m_nEditColumn;
        // The edit position is reset to -1 before the row is read or changed.
        m_nEditRow = m_nEditColumn = -1;
        if (row < 0 || row >= int(m_rows.size()))
            return 0;
        if (message == F_GetGeoEditAcceptedMsg()) {
            CString text;
            if (column == 1) {
                // With no drop-down selection the text stays empty; unless the old text was empty
                // too, it counts as changed and store sets mount 0.
                if (m_combo.GetCurSel() >= 0)
                    m_combo.GetLBText(m_combo.GetCurSel(), text);
            } else {
                m_edit.GetWindowText(text);
            }
            // Only a changed text is stored: a cell visited and left as it
            // was keeps its value, unrounded by the two decimals shown.
            if (text != m_strEditText)
                store(column, m_rows[size_t(row)], text);
            P_FillRow(row);
        } else {
            // Cancel puts back the text P_BeginEdit cleared; the row itself is untouched.
            SetItemText(row, column, m_strEditText);
        }
        return 0;
    }
    switch (message) {
    case WM_LBUTTONDOWN: {
        int column = -1, row = -1;
        const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
        // A click in the cell being edited is swallowed, so the editor stays as it is.
        if (cell_at(point, column, row) && F_IsEditing() && row == m_nEditRow && column == m_nEditColumn)
            return 0;
        // Any other click first accepts the open edit. A click on an editable cell then opens it
        // there and isn't passed on to the list's default handling.
        P_EndEdit(true);
        if (cell_at(point, column, row) && F_CanEdit(column, row)) {
            P_BeginEdit(column, row);
            return 0;
        }
        break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // The open cell is remembered, the edit accepted, the list scrolled, and the same cell
        // opened again, so the editor follows its cell; if the cell is now under the header,
        // P_BeginEdit leaves the editor hidden.
        const int row = m_nEditRow, column = m_nEditColumn;
        P_EndEdit(true);
        const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
        if (row >= 0)
            P_BeginEdit(column, row);
        return result;
    }
    case WM_MOUSEWHEEL: return 0;  // the grid does not scroll with the wheel
    case WM_ERASEBKGND:
        erase_background(HDC(wParam));
        return TRUE;
    default: break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

bool CGeoListCtrl::cell_at(POINT point, int& column, int& row) const
{
    LVHITTESTINFO hit{};
    hit.pt = point;
    ::SendMessage(m_hWnd, LVM_SUBITEMHITTEST, 0, LPARAM(&hit));
    // A point on no item, or on a subitem past the columns, returns false and leaves column and
    // row as they were.
    if (hit.iItem < 0 || hit.iItem >= int(m_rows.size()) || hit.iSubItem < 0 || hit.iSubItem >= column_count)
        return false;
    row = hit.iItem;
    column = hit.iSubItem;
    return true;
}

bool CGeoListCtrl::step(int& column, int& row, int dc, int dr) const
{
    // Walks from the given cell in steps of dc columns and dr rows, skipping cells F_CanEdit
    // rejects, and stops at the grid's edge without wrapping. Column and row change only on
    // success. E.g. on a navigation row, Tab from column 4 skips 5 and 6, which lack roll and
    // pitch, and lands on 7.
    int c = column, r = row;
    for (;;) {
        c += dc;
        r += dr;
        // The row stays within 0 to count - 1, never one past the last.
        if (c < 0 || c >= column_count || r < 0 || r >= int(m_rows.size()))
            return false;
        if (F_CanEdit(c, r)) {
            column = c;
            row = r;
            return true;
        }
    }
}

bool CGeoListCtrl::navigate(WPARAM key)
{
    // Returns false when no edit is open or for keys it doesn't handle, so these go on to normal
    // processing.
    if (!F_IsEditing())
        return false;
    int dc = 0, dr = 0;
    switch (key) {
    // Tab moves right and Shift+Tab left, since GetKeyState is negative while Shift is held; Up
    // and Down change rows.
    case VK_TAB: dc = GetKeyState(VK_SHIFT) < 0 ? -1 : 1; break;
    case VK_UP: dr = -1; break;
    case VK_DOWN: dr = 1; break;
    default: return false;
    }
    int column = m_nEditColumn, row = m_nEditRow;
    if (step(column, row, dc, dr)) {
        P_EndEdit(true);
        // The target row is scrolled into view first, so P_BeginEdit doesn't find it above the
        // visible rows, under the header.
        SendMessage(LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
        P_BeginEdit(column, row);
    }
    // A handled key is consumed even when no editable cell lies that way, and the editor stays on
    // its cell.
    return true;
}

BOOL CGeoListCtrl::PreTranslateMessage(MSG* msg)
{
    // Mouse messages are relayed so the header tooltips appear.
    if (m_tips.m_hWnd)
        m_tips.RelayEvent(msg);
    // Tab and the arrows are handled here as well, before the base class's PreTranslateMessage
    // sees them.
    if (msg->message == WM_KEYDOWN && navigate(msg->wParam))
        return TRUE;
    return CListCtrl::PreTranslateMessage(msg);
}

BOOL CGeoListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<NMHEADER*>(lParam);
    // Only notifications whose sender is the header are read as header notifications.
    if (header && header->hdr.hwndFrom == ListView_GetHeader(m_hWnd)) {
        switch (header->hdr.code) {
        case HDN_BEGINTRACK:
        case HDN_BEGINDRAG:
            *result = TRUE;  // columns are neither resized nor moved by the mouse
            return TRUE;
        case HDN_ITEMCHANGING:
            *result = FALSE;
            break;
        case HDN_ITEMCHANGED:
            // The base handler runs first; then the tool rectangles are moved to the new column
            // positions.
            CListCtrl::OnNotify(wParam, lParam, result);
            place_tips();
            return TRUE;
        default: break;
        }
    }
    return CListCtrl::OnNotify(wParam, lParam, result);
}

BOOL CGeoListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Reflected custom-draw notifications are handled here to colour each cell.
        if (hdr->code == NM_CUSTOMDRAW) {
            custom_draw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam), result);
            return TRUE;
        }
        if (hdr->code == NM_CLICK) {
            const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            if (F_IsEditing() && (click->iItem != m_nEditRow || click->iSubItem != m_nEditColumn))
                P_EndEdit(true);
            // A click on another cell accepts the open edit first; P_BeginEdit then ignores the
            // click when the cell isn't editable or an edit is still open.
            P_BeginEdit(click->iSubItem, click->iItem);
            *result = 0;
            return TRUE;
        }
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CGeoListCtrl::custom_draw(NMLVCUSTOMDRAW* draw, LRESULT* result)
{
    switch (draw->nmcd.dwDrawStage) {
    // Asks for item and then subitem notifications, so each cell can get its own colours.
    case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; return;
    case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const int row = int(draw->nmcd.dwItemSpec), column = draw->iSubItem;
        // The name column and editable cells are black on the list background; cells the row lacks
        // take the inactive caption colours, which greys them.
        if (column == 0 || F_CanEdit(column, row)) {
            draw->clrText = RGB(0, 0, 0);
            draw->clrTextBk = background;
        } else {
            draw->clrText = GetSysColor(COLOR_INACTIVECAPTIONTEXT);
            draw->clrTextBk = GetSysColor(COLOR_INACTIVECAPTION);
        }
        *result = CDRF_DODEFAULT;
        return;
    }
    default: *result = CDRF_DODEFAULT; return;
    }
}

void CGeoListCtrl::erase_background(HDC dc)
{
    CRect client;
    GetClientRect(&client);
    // Fills the whole client area with background; WindowProc then returns TRUE, so the default
    // erase doesn't paint over it.
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}

void CGeoListCtrl::P_FitParent()
{
    // Grows the parent by what the list lacks to show every column and row plus 2 pixels, and
    // never shrinks it. Row height is taken as the image height, at least 16. E.g. columns
    // totalling 600, a 4-pixel frame and a 500-wide window give grow_x = 600 + 4 + 2 - 500 = 106.
    CWnd* parent = GetParent();
    if (!parent)
        return;
    int width = 0;
    for (int column = 0; column < column_count; ++column)
        width += GetColumnWidth(column);
    CRect client, header;
    GetClientRect(&client);
    CWnd::FromHandle(ListView_GetHeader(m_hWnd))->GetWindowRect(&header);
    int image = 0, unused = 0;
    ImageList_GetIconSize(m_images.m_hImageList, &unused, &image);
    const int rows = header.Height() + int(m_rows.size()) * std::max(image, 16);
    CRect window;
    GetWindowRect(&window);
    const int frame_x = window.Width() - client.Width(), frame_y = window.Height() - client.Height();
    const int grow_x = std::max(0, width + frame_x + 2 - window.Width());
    const int grow_y = std::max(0, rows + frame_y + 2 - window.Height());
    CRect outer;
    parent->GetWindowRect(&outer);
    parent->SetWindowPos(nullptr, 0, 0, outer.Width() + grow_x, outer.Height() + grow_y,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CGeoParamRow* CGeoListCtrl::F_GetNextRow(int& position)
{
    // Iterates the rows: start position at 0 and call until null. Each call returns the row at
    // position and then advances it; e.g. position 0 gives row 0 and leaves position at 1.
    if (position < 0 || position >= int(m_rows.size()))
        return nullptr;
    return &m_rows[size_t(position++)];
}
