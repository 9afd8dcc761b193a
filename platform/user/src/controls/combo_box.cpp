/*
 * Implements a combo box from two windows: a hidden popup list box that holds the items, and, for
 * styles that have one, a child edit over the field, subclassed by `edit_procedure`. Most CB_
 * messages are forwarded to the list as their LB_ counterparts through `list`. The combo box keeps
 * its own state: dropped or not, the field height, and the dropped list's height and width.
 * Dropping places the list under the box and gives it the mouse capture; the list reports a pick
 * or a cancel back through its `on_pick` callback, which ends in `picked` or `close`. The window
 * stays as high as the field; any other height it is given is stored as the dropped list's. The
 * edit's notifications come back through `on_command` as CBN_ codes, silenced while the combo box
 * writes the edit itself.
 */
#include "combo_box.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "edit.h"
#include "helm/user/controls.h"
#include "helm/user/rows.h"
#include "helm/user/text_1252.h"
#include "list_box.h"

namespace helm::user::controls {

namespace {

constexpr int edit_id = 1001;  // the id Windows gives a combo box's edit
// The classic look: a 2-pixel edge round the field, the button as wide as
// a scroll bar, the field one line with a pixel above and below.
constexpr int edge = 2;
// Added to an item height to get the field height.
constexpr int field_padding = 2;
// Added to the field height to get the window height; for example, a field of 18 gives a box 24
// high.
constexpr int frame_height = 6;

HWND hwnd_of(LPARAM value) { return reinterpret_cast<HWND>(value); }

}  // namespace

ComboBox::ComboBox(HWND window, const CREATESTRUCT& cs)
    : m_window(window), m_field_height(default_item_height + field_padding), m_dropped_height(0)
{
    // Example: with a field height of 18, a create height of 124 leaves 124 - (18 + 6) = 100 for
    // the dropped list. The list is never lower than one default item plus 2.
    m_dropped_height = std::max(cs.cy - (m_field_height + frame_height), default_item_height + 2);
}

LRESULT CALLBACK ComboBox::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return run_control<ComboBox>(window, message, wParam, lParam, [](HWND w, const CREATESTRUCT& cs) {
        return std::make_shared<ComboBox>(w, cs);
    });
}

LRESULT ComboBox::list(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Until the list exists, and after `on_destroy` clears it, every forwarded message answers
    // CB_ERR.
    return m_list ? SendMessage(m_list, message, wParam, lParam) : CB_ERR;
}

LRESULT ComboBox::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return on_create(*reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY:
        return on_destroy();
    case WM_WINDOWPOSCHANGING:
        return on_window_pos_changing(lParam);
    case WM_SIZE:
        return on_size();
    case CB_ADDSTRING:
        // Answers are passed back unchanged; LB_ERR and CB_ERR are both -1, so a failure reads the
        // same to the caller.
        return list(LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING:
        return list(LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING:
        return on_delete_string(wParam);
    case CB_RESETCONTENT:
        return on_reset_content();
    case CB_GETCOUNT:
        return list(LB_GETCOUNT);
    case CB_SETCURSEL:
        return on_set_cur_sel(wParam);
    case CB_GETCURSEL:
        return selection();
    case CB_GETLBTEXT:
        return list(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return list(LB_GETTEXTLEN, wParam);
    case CB_FINDSTRING:
        return list(LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return list(LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING:
        return on_select_string(wParam, lParam);
    case CB_SETITEMDATA:
        return list(LB_SETITEMDATA, wParam, lParam);
    case CB_GETITEMDATA:
        return list(LB_GETITEMDATA, wParam);
    case CB_GETTOPINDEX:
        return list(LB_GETTOPINDEX);
    case CB_SETTOPINDEX:
        // The top index answer is reduced to 0 on success.
        return list(LB_SETTOPINDEX, wParam) == LB_ERR ? CB_ERR : 0;
    case CB_SHOWDROPDOWN:
        return on_show_dropdown(wParam);
    case CB_GETDROPPEDSTATE:
        return m_dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
        return on_dropped_rect(lParam);
    case CB_SETITEMHEIGHT:
        return on_set_item_height(wParam, lParam);
    case CB_GETITEMHEIGHT:
        return on_get_item_height(wParam);
    case CB_LIMITTEXT:
        if (m_edit)
            SendMessage(m_edit, EM_LIMITTEXT, wParam, 0);
        // Answers TRUE even for a drop-down list, which has no edit to limit.
        return TRUE;
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
        return on_edit_sel(message, wParam, lParam);
    case CB_SETEXTENDEDUI:
        m_extended_ui = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return m_extended_ui ? TRUE : FALSE;
    case CB_GETDROPPEDWIDTH: {
        RECT r;
        GetWindowRect(m_window, &r);
        // The dropped list is never narrower than the combo box itself.
        return std::max<LRESULT>(m_dropped_width, r.right - r.left);
    }
    case CB_SETDROPPEDWIDTH:
        m_dropped_width = static_cast<int>(wParam);
        return static_cast<LRESULT>(wParam);
    case CB_GETCOMBOBOXINFO:
        return on_get_info(lParam);
    case WM_SETTEXT:
        return on_set_text(lParam);
    case WM_GETTEXT:
        return on_get_text(wParam, lParam);
    case WM_GETTEXTLENGTH:
        return on_get_text_length();
    case WM_SETFONT:
        if (m_edit)
            SendMessage(m_edit, WM_SETFONT, wParam, lParam);
        // wParam 0 means the current font is measured instead. Index -1 sets the field height,
        // which also resizes the box.
        list(WM_SETFONT, wParam, lParam);
        // The field is a line of the font high, as the list's items are.
        on_set_item_height(static_cast<WPARAM>(-1),
                           line_height(wParam ? reinterpret_cast<HFONT>(wParam) : font_of(m_window)) + field_padding);
        return 0;
    case WM_GETDLGCODE:
        return on_get_dlg_code(lParam);
    case WM_SETFOCUS:
        return on_set_focus(wParam);
    case WM_KILLFOCUS:
        return on_kill_focus(wParam);
    case WM_COMMAND:
        return on_command(wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return on_button_down(lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        note_modifier_key(message, wParam);
        if (on_operator_key(wParam, message == WM_SYSKEYDOWN))
            return 0;
        // An unhandled Alt key goes to DefWindowProc so system keys keep their usual effect; an
        // unhandled plain key is dropped.
        return message == WM_SYSKEYDOWN ? DefWindowProc(m_window, message, wParam, lParam) : 0;
    case WM_KEYUP:
        note_modifier_key(message, wParam);
        return 0;
    case WM_CHAR:
        return on_char(wParam);
    case WM_ENABLE:
        if (m_edit)
            EnableWindow(m_edit, wParam ? TRUE : FALSE);
        // Disabling closes the list as cancelled, without notifications.
        if (!wParam)
            close(false, false);
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case WM_CANCELMODE:
        // WM_CANCELMODE closes the list as cancelled and does notify the parent.
        close(false, true);
        return 0;
    case WM_PAINT:
        return on_paint();
    default:
        return unhandled_message(m_window, message, wParam, lParam);
    }
}

// The list is a popup owned by the combo box's top-level window, hidden
// until dropped; the edit is a child over the field. The combo box's own
// height becomes the field's; the height asked for is the dropped list's.
LRESULT ComboBox::on_create(const CREATESTRUCT& cs)
{
    // The combo's sort, owner-draw and has-strings styles become the matching list box styles.
    DWORD list_style = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_COMBOBOX | LBS_NOTIFY;
    if (cs.style & CBS_SORT)
        list_style |= LBS_SORT;
    if (cs.style & CBS_OWNERDRAWFIXED)
        list_style |= LBS_OWNERDRAWFIXED;
    if (cs.style & CBS_OWNERDRAWVARIABLE)
        list_style |= LBS_OWNERDRAWVARIABLE;
    if (cs.style & CBS_HASSTRINGS)
        list_style |= LBS_HASSTRINGS;
    m_list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, combo_list_class, "", list_style, 0, 0, 0, 0,
                            m_window, nullptr, cs.hInstance, nullptr);
    // Returning -1 from WM_CREATE makes window creation fail.
    if (!m_list)
        return -1;
    const HWND self = m_window;
    if (auto lb = control_of<ListBox>(m_list)) {
        // The callback holds the combo's HWND, not `this`, and looks the control up on each call,
        // so a pick arriving after the combo is gone does nothing. A negative index means the list
        // was dismissed, and the combo closes as cancelled.
        lb->on_pick([self](int index) {
            if (auto combo = control_of<ComboBox>(self)) {
                if (index >= 0)
                    combo->picked(index);
                else
                    combo->close(false, true);
            }
        });
    }
    if (has_edit()) {
        DWORD edit_style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
        if (cs.style & CBS_UPPERCASE)
            edit_style |= ES_UPPERCASE;
        if (cs.style & CBS_LOWERCASE)
            edit_style |= ES_LOWERCASE;
        m_edit = CreateWindowEx(0, "Edit", "", edit_style, 0, 0, 0, 0, m_window,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(edit_id)), cs.hInstance, nullptr);
        if (!m_edit)
            return -1;
        // The edit's procedure is replaced; `edit_procedure` hands every message on to
        // `Edit::procedure` itself.
        SetWindowLongPtr(m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboBox::edit_procedure));
    }
    // The scroll bar styles are the list's: the box itself shows no bar.
    ShowScrollBar(m_window, SB_BOTH, FALSE);
    // The box is resized to the field's height. Because this height equals the field's,
    // `on_window_pos_changing` leaves the dropped height as the constructor set it.
    SetWindowPos(m_window, nullptr, 0, 0, cs.cx, m_field_height + frame_height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

LRESULT ComboBox::on_destroy()
{
    // The list is not a child of the box, so it is destroyed here. Clearing `m_list` makes later
    // forwarded messages answer CB_ERR.
    if (m_list && IsWindow(m_list))
        DestroyWindow(m_list);
    m_list = nullptr;
    m_dropped = false;
    return 0;
}

// A new height given to the combo box is the dropped list's; the box keeps
// the field's.
LRESULT ComboBox::on_window_pos_changing(LPARAM lParam)
{
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    const int field = m_field_height + frame_height;
    // Example: a field of 18 makes `field` 24. A move to 150 high stores 126 as the dropped height
    // and keeps the box 24 high. A move that is already 24 high leaves the dropped height alone.
    if (pos && !(pos->flags & SWP_NOSIZE) && pos->cy != field) {
        m_dropped_height = std::max(pos->cy - field, default_item_height + 2);
        pos->cy = field;
    }
    return DefWindowProc(m_window, WM_WINDOWPOSCHANGING, 0, lParam);
}

LRESULT ComboBox::on_size()
{
    if (m_edit) {
        // The edit covers exactly the item area, left of the arrow button.
        RECT r = item_rect();
        MoveWindow(m_edit, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    return 0;
}

LRESULT ComboBox::on_set_cur_sel(WPARAM index)
{
    const LRESULT r = list(LB_SETCURSEL, index);
    // The edit text is updated to the new selection before the repaint.
    show_selection_in_edit();
    InvalidateRect(m_window, nullptr, TRUE);
    return r == LB_ERR ? CB_ERR : r;
}

LRESULT ComboBox::on_select_string(WPARAM start, LPARAM text)
{
    // This is a prefix search from `start`, unlike WM_SETTEXT's exact match.
    const LRESULT found = list(LB_FINDSTRING, start, text);
    if (found == LB_ERR)
        return CB_ERR;
    return on_set_cur_sel(static_cast<WPARAM>(found));
}

LRESULT ComboBox::on_reset_content()
{
    list(LB_RESETCONTENT);
    if (m_edit)
        set_edit_text("");
    InvalidateRect(m_window, nullptr, TRUE);
    return CB_OKAY;
}

LRESULT ComboBox::on_delete_string(WPARAM index)
{
    // Deleting an item does not touch the edit's text.
    const LRESULT r = list(LB_DELETESTRING, index);
    InvalidateRect(m_window, nullptr, TRUE);
    return r;
}

// The program's drop and close, without notifications.
LRESULT ComboBox::on_show_dropdown(WPARAM show)
{
    if (show)
        drop(false);
    else
        close(true, false);
    return TRUE;
}

LRESULT ComboBox::on_dropped_rect(LPARAM rect) const
{
    if (!rect)
        return CB_ERR;
    RECT r;
    GetWindowRect(m_window, &r);
    // Example: a box at top 100 with a field of 18 and a dropped height of 126 reports a bottom of
    // 100 + 18 + 6 + 126 = 250.
    r.bottom = r.top + m_field_height + frame_height + m_dropped_height;
    r.right = r.left + std::max<LONG>(m_dropped_width, r.right - r.left);
    *reinterpret_cast<RECT*>(rect) = r;
    return TRUE;
}

LRESULT ComboBox::on_set_item_height(WPARAM index, LPARAM height)
{
    // Any index other than -1 sets a list item's height. -1 sets the field itself, which must be 1
    // to 255 pixels, read from the low word.
    if (static_cast<int>(index) != -1)
        return list(LB_SETITEMHEIGHT, index, height) == LB_ERR ? CB_ERR : 0;
    const int h = LOWORD(height);
    if (h <= 0 || h > 255)
        return CB_ERR;
    m_field_height = h;
    RECT r;
    GetWindowRect(m_window, &r);
    // The dropped height is kept across the resize, so changing the field never changes the list's
    // height.
    const int dropped = m_dropped_height;
    SetWindowPos(m_window, nullptr, 0, 0, r.right - r.left, m_field_height + frame_height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_dropped_height = dropped;
    return 0;
}

LRESULT ComboBox::on_get_item_height(WPARAM index) const
{
    if (static_cast<int>(index) == -1)
        return m_field_height;
    return list(LB_GETITEMHEIGHT, index);
}

LRESULT ComboBox::on_edit_sel(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_edit)
        return CB_ERR;
    if (message == CB_GETEDITSEL)
        return SendMessage(m_edit, EM_GETSEL, wParam, lParam);
    // Low word is the start and high word the end, both sign-extended so that 0xFFFF reaches the
    // edit as -1.
    SendMessage(m_edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
    return TRUE;
}

LRESULT ComboBox::on_get_info(LPARAM lParam) const
{
    auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
    // A structure of the wrong size is refused with FALSE and left untouched.
    if (!info || info->cbSize != sizeof(COMBOBOXINFO))
        return FALSE;
    info->rcItem = item_rect();
    info->rcButton = button_rect();
    info->stateButton = m_dropped ? STATE_SYSTEM_PRESSED : 0;
    info->hwndCombo = m_window;
    info->hwndItem = m_edit;
    info->hwndList = m_list;
    return TRUE;
}

// A drop-down list shows one of its items: the text selects the item it
// names exactly, or fails.
LRESULT ComboBox::on_set_text(LPARAM text)
{
    if (m_edit) {
        set_edit_text(text ? reinterpret_cast<const char*>(text) : "");
        return TRUE;
    }
    // A start of -1 searches the whole list.
    const LRESULT found = list(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text);
    if (found == LB_ERR)
        return CB_ERR;
    on_set_cur_sel(static_cast<WPARAM>(found));
    return TRUE;
}

LRESULT ComboBox::on_get_text(WPARAM size, LPARAM buffer) const
{
    if (m_edit)
        return SendMessage(m_edit, WM_GETTEXT, size, buffer);
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0)
        return 0;
    std::string text;
    const int sel = selection();
    if (sel >= 0) {
        // The buffer holds the length plus a terminator; the terminator is then cut off before the
        // copy out.
        text.resize(static_cast<size_t>(std::max<LRESULT>(list(LB_GETTEXTLEN, static_cast<WPARAM>(sel)), 0)) + 1);
        list(LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
        text.resize(text.size() - 1);
    }
    return copy_text_out(text, out, size);
}

LRESULT ComboBox::on_get_text_length() const
{
    if (m_edit)
        return SendMessage(m_edit, WM_GETTEXTLENGTH, 0, 0);
    const int sel = selection();
    return sel >= 0 ? list(LB_GETTEXTLEN, static_cast<WPARAM>(sel)) : 0;
}

// While dropped, Enter and Escape close the list instead of reaching the
// dialog's buttons.
LRESULT ComboBox::on_get_dlg_code(LPARAM lParam) const
{
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (m_dropped && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
    return code;
}

LRESULT ComboBox::on_set_focus(WPARAM previous)
{
    if (m_edit) {
        // With an edit, the focus is passed straight on. The window it came from is kept so
        // `edit_procedure` can tell whether the focus really entered from outside the combo box.
        m_focus_from = reinterpret_cast<HWND>(previous);
        SetFocus(m_edit);
        return 0;
    }
    InvalidateRect(m_window, nullptr, TRUE);
    notify_parent(m_window, CBN_SETFOCUS);
    return 0;
}

LRESULT ComboBox::on_kill_focus(WPARAM next)
{
    if (m_edit)
        return 0;
    // Focus moving to the dropped list keeps it open and sends no CBN_KILLFOCUS.
    if (ours(reinterpret_cast<HWND>(next)))
        return 0;
    close(false, true);
    InvalidateRect(m_window, nullptr, TRUE);
    notify_parent(m_window, CBN_KILLFOCUS);
    return 0;
}

// The edit's notifications become the combo box's own.
LRESULT ComboBox::on_command(WPARAM wParam, LPARAM lParam)
{
    if (!m_edit || hwnd_of(lParam) != m_edit)
        return 0;
    switch (HIWORD(wParam)) {
    case EN_SETFOCUS:
        // Entering the edit selects all of its text. CBN_SETFOCUS and CBN_KILLFOCUS go out only
        // when the focus crosses the combo box's border, as `edit_procedure` recorded.
        SendMessage(m_edit, EM_SETSEL, 0, static_cast<LPARAM>(-1));
        if (m_focus_outside)
            notify_parent(m_window, CBN_SETFOCUS);
        return 0;
    case EN_KILLFOCUS:
        if (m_focus_outside)
            notify_parent(m_window, CBN_KILLFOCUS);
        return 0;
    case EN_CHANGE:
        // Text the combo box writes itself, through `set_edit_text`, raises no CBN_EDITCHANGE or
        // CBN_EDITUPDATE.
        if (!m_setting_edit)
            notify_parent(m_window, CBN_EDITCHANGE);
        return 0;
    case EN_UPDATE:
        if (!m_setting_edit)
            notify_parent(m_window, CBN_EDITUPDATE);
        return 0;
    case EN_MAXTEXT:
        return 0;
    default:
        return 0;
    }
}

// A drop-down list drops or closes wherever it is clicked; a drop-down
// only on its button (the edit takes the rest).
LRESULT ComboBox::on_button_down(LPARAM lParam)
{
    if (!IsWindowEnabled(m_window))
        return 0;
    // The click focuses the edit when there is one, otherwise the box, before the drop or close
    // happens.
    const HWND focus_target = m_edit ? m_edit : m_window;
    if (GetFocus() != focus_target)
        SetFocus(focus_target);
    const POINT p = point_of(lParam);
    const RECT button = button_rect();
    if (m_edit && !PtInRect(&button, p))
        return 0;
    if (m_dropped)
        close(false, true);
    else
        drop(true);
    return 0;
}

// A typed character selects the next item that starts with it.
LRESULT ComboBox::on_char(WPARAM ch)
{
    const char c = static_cast<char>(ch & 0xFF);
    // A drop-down with an edit types into the edit instead. Control characters below 0x20, such as
    // Backspace, Tab or Enter, select nothing.
    if (m_edit || static_cast<unsigned char>(c) < 0x20)
        return 0;
    const char text[2] = {c, '\0'};
    // The search starts from the current selection, so the match found is the next item starting
    // with that character.
    const LRESULT found = list(LB_FINDSTRING, static_cast<WPARAM>(selection()), reinterpret_cast<LPARAM>(text));
    if (found != LB_ERR)
        select_by_operator(static_cast<int>(found));
    return 0;
}

// The sunken field with the arrow button (pressed while dropped); a
// drop-down list shows the selected item, highlighted while focused. The
// list itself paints as a list box in its own popup.
LRESULT ComboBox::on_paint()
{
    const bool enabled = IsWindowEnabled(m_window) != FALSE;
    PaintScope paint(m_window, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    m_brush = paint.brush();
    HDC dc = paint.dc();
    if (!dc)
        return 0;
    RECT field = paint.client();
    DrawEdge(dc, &field, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(dc, &field, m_brush);
    RECT button = button_rect();
    UINT state = DFCS_SCROLLCOMBOBOX;
    // The button shows pressed and flat while the list is down.
    if (m_dropped)
        state |= DFCS_PUSHED | DFCS_FLAT;
    if (!enabled)
        state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &button, DFC_SCROLL, state);
    // With an edit, the edit paints the text, so only the frame and button are drawn here.
    if (has_edit())
        return 0;
    RECT item = item_rect();
    // The selected text is highlighted only while the box itself has the focus and the list is up.
    const bool highlighted = GetFocus() == m_window && !m_dropped;
    if (highlighted) {
        FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    const int index = selection();
    if (index >= 0) {
        std::string text(static_cast<size_t>(std::max<LRESULT>(0, list(LB_GETTEXTLEN, index))), '\0');
        if (!text.empty())
            list(LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        // The text is cut at the first NUL, in case the list wrote fewer characters than it
        // reported.
        text.resize(std::strlen(text.c_str()));
        RECT where = item;
        where.left += 2;
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, text.c_str(), -1, &where, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (highlighted)
        DrawFocusRect(dc, &item);
    return 0;
}

bool ComboBox::on_operator_key(WPARAM key, bool alt)
{
    // F4, or Alt with Up or Down, toggles the list. Closing this way counts as accepting the
    // selection.
    if ((key == VK_F4 && !alt) || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (m_dropped)
            close(true, true);
        else
            drop(true);
        return true;
    }
    if (alt)
        return false;
    if (m_dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
        // Enter closes with CBN_SELENDOK, Escape with CBN_SELENDCANCEL.
        close(key == VK_RETURN, true);
        return true;
    }
    // The edit of a drop-down moves its caret with these; a drop-down list
    // moves across as along.
    const bool caret_key = key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END;
    if (caret_key && m_edit)
        return false;
    // Left and Right step like Up and Down in a drop-down list.
    const WPARAM along = key == VK_LEFT ? VK_UP : key == VK_RIGHT ? VK_DOWN : key;
    // Rows per page for paging keys. Example: a dropped height of 100 and items 16 high give 6.
    const int shown = m_dropped_height / std::max(1, static_cast<int>(list(LB_GETITEMHEIGHT)));
    const int count = static_cast<int>(list(LB_GETCOUNT));
    if (!is_row_key(along))
        return false;
    if (const std::optional<int> to = row_after_key(along, selection(), count, shown))
        select_by_operator(*to);
    return true;
}

void ComboBox::select_by_operator(int index)
{
    // Selecting the item already selected sends no CBN_SELCHANGE.
    if (index == selection())
        return;
    list(LB_SETCURSEL, static_cast<WPARAM>(index));
    show_selection_in_edit();
    InvalidateRect(m_window, nullptr, TRUE);
    notify_parent(m_window, CBN_SELCHANGE);
}

// The pick is made, the list closes with CBN_SELENDOK and CBN_CLOSEUP, and
// CBN_SELCHANGE follows when the selection moved.
void ComboBox::picked(int index)
{
    const int before = selection();
    list(LB_SETCURSEL, static_cast<WPARAM>(index));
    show_selection_in_edit();
    InvalidateRect(m_window, nullptr, TRUE);
    close(true, true);
    // The parent's handlers for the close notifications may destroy the combo box, so the window
    // is checked before the last notification.
    if (index != before && IsWindow(m_window))
        notify_parent(m_window, CBN_SELCHANGE);
}

void ComboBox::drop(bool notify)
{
    if (m_dropped || !m_list)
        return;
    // CBN_DROPDOWN goes out before the list is measured, so items the parent adds in its handler
    // are counted. The window is checked again after the call in case the handler destroyed it.
    if (notify)
        notify_parent(m_window, CBN_DROPDOWN);
    if (!IsWindow(m_window) || !m_list)
        return;
    RECT r;
    GetWindowRect(m_window, &r);
    const int item = std::max(1, static_cast<int>(list(LB_GETITEMHEIGHT)));
    // An empty list still drops one row high. Example: 3 items 16 high with 1-pixel borders give 3
    // * 16 + 2 = 50, capped by the dropped height.
    const int items = std::max(1, static_cast<int>(list(LB_GETCOUNT)));
    const int border = 2 * GetSystemMetrics(SM_CXBORDER);
    const int height = std::min(m_dropped_height, items * item + border);
    const int width = std::max<int>(m_dropped_width, r.right - r.left);
    m_dropped = true;
    SetWindowPos(m_list, HWND_TOPMOST, r.left, r.bottom, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The list has the mouse while dropped, so a click anywhere else closes it.
    capture_mouse(m_list);
    const int sel = selection();
    if (sel >= 0) {
        // The list's caret and selection are both set to the combo's selection, so the list opens
        // on it.
        list(LB_SETCARETINDEX, static_cast<WPARAM>(sel));
        list(LB_SETCURSEL, static_cast<WPARAM>(sel));
    }
    InvalidateRect(m_window, nullptr, TRUE);
}

void ComboBox::close(bool ok, bool notify)
{
    if (!m_dropped)
        return;
    // Cleared first, so a close started from a notification handler below returns at the guard.
    m_dropped = false;
    if (m_list)
        release_mouse(m_list);
    // The end-of-selection notification comes while the list is still shown; CBN_CLOSEUP comes
    // after it is hidden.
    if (notify)
        notify_parent(m_window, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (m_list && IsWindow(m_list))
        ShowWindow(m_list, SW_HIDE);
    if (IsWindow(m_window))
        InvalidateRect(m_window, nullptr, TRUE);
    if (notify && IsWindow(m_window))
        notify_parent(m_window, CBN_CLOSEUP);
}

void ComboBox::show_selection_in_edit()
{
    if (!m_edit)
        return;
    const int sel = selection();
    std::string text;
    if (sel >= 0) {
        text.resize(static_cast<size_t>(std::max<LRESULT>(list(LB_GETTEXTLEN, static_cast<WPARAM>(sel)), 0)) + 1);
        list(LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
        text.resize(text.size() - 1);
    }
    set_edit_text(text.c_str());
    if (GetFocus() == m_edit)
        SendMessage(m_edit, EM_SETSEL, 0, static_cast<LPARAM>(-1));
}

void ComboBox::set_edit_text(const char* text)
{
    const bool was = m_setting_edit;
    // The old value is restored rather than cleared, so nested calls leave the flag as it was.
    m_setting_edit = true;
    SendMessage(m_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    m_setting_edit = was;
}

RECT ComboBox::button_rect() const
{
    RECT client;
    GetClientRect(m_window, &client);
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    // Example: a client 120 wide with scroll bars 17 wide puts the button from 101 to 118, inset 2
    // from the top and bottom.
    return {std::max<LONG>(client.right - edge - width, 0), edge, std::max<LONG>(client.right - edge, 0),
            std::max<LONG>(client.bottom - edge, edge)};
}

RECT ComboBox::item_rect() const
{
    RECT client;
    GetClientRect(m_window, &client);
    const RECT button = button_rect();
    const LONG inner = edge + 1;
    // Example: with the button starting at 101, the item area runs from 3 to 100, one pixel inside
    // the edge. The `std::max` calls keep the area from turning inside out when the box is very
    // small.
    return {inner, inner, std::max(button.left - 1, inner), std::max<LONG>(client.bottom - inner, inner)};
}

// The combo box's edit, subclassed: the operator's list keys and the focus
// moves that cross the combo box's border are the combo box's business.
LRESULT CALLBACK ComboBox::edit_procedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto combo = control_of<ComboBox>(GetParent(edit));
    // An edit whose parent is not a combo box, or not this combo box's edit, behaves as a plain
    // edit.
    if (!combo || combo->m_edit != edit)
        return Edit::procedure(edit, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        note_modifier_key(message, wParam);
        if (combo->on_operator_key(wParam, message == WM_SYSKEYDOWN))
            return 0;
        break;
    case WM_CHAR:
        // While the list is down, Enter and Escape characters never reach the edit.
        if (combo->m_dropped && (wParam == '\r' || wParam == 0x1B))
            return 0;
        break;
    case WM_GETDLGCODE: {
        LRESULT code = Edit::procedure(edit, message, wParam, lParam);
        return code | combo->on_get_dlg_code(lParam);
    }
    case WM_SETFOCUS: {
        HWND from = reinterpret_cast<HWND>(wParam);
        // Focus passed on by the combo's own `on_set_focus` arrives from the combo window; the
        // window saved there is the real source. `m_focus_outside` is set before `Edit::procedure`
        // runs, so `on_command` reads the value for this move.
        if (from == combo->m_window)
            from = combo->m_focus_from;
        combo->m_focus_outside = !combo->ours(from);
        break;
    }
    case WM_KILLFOCUS:
        combo->m_focus_outside = !combo->ours(reinterpret_cast<HWND>(wParam));
        // When the focus leaves the combo box entirely, the dropped list closes as cancelled.
        if (combo->m_focus_outside)
            combo->close(false, true);
        break;
    default:
        break;
    }
    return Edit::procedure(edit, message, wParam, lParam);
}

}  // namespace helm::user::controls
