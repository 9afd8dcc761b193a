/*
 * Gives the common controls their shared plumbing: notify fills an NMHDR head and sends it to the
 * parent as WM_NOTIFY, Paint pairs BeginPaint with EndPaint around the control's font, and fill,
 * measured_width and draw_text cover solid fills, text width and system-coloured text.
 * register_common_classes hands the window layer one table of all eleven classes with their
 * procedures and class styles, guarded by std::call_once. It runs as the library loads, and again,
 * doing nothing, from InitCommonControls and InitCommonControlsEx.
 */
#include "common.h"

#include <mutex>

#include "header_control.h"
#include "ip_address.h"
#include "list_view.h"
#include "progress_bar.h"
#include "rich_edit.h"
#include "status_bar.h"
#include "tab_control.h"
#include "tooltip.h"
#include "track_bar.h"
#include "tree_view.h"
#include "up_down.h"

namespace helm::comctl {

// The head is filled before the parent check, so the caller's block holds window, id and code even
// when nothing is sent. The id also travels as wParam; callers such as the header take a nonzero
// answer as a refusal.
LRESULT notify(HWND control, UINT code, NMHDR& block)
{
    HWND parent = GetParent(control);
    block.hwndFrom = control;
    block.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    block.code = code;
    if (!parent)
        return 0;
    return SendMessage(parent, WM_NOTIFY, block.idFrom, reinterpret_cast<LPARAM>(&block));
}

Paint::Paint(HWND window) : m_window(window)
{
    // EndPaint in the destructor runs whether or not BeginPaint gave a DC.
    BeginPaint(window, &m_paint);
    GetClientRect(window, &m_client);
    // Without a DC m_old_font stays null, and the destructor then skips restoring the font.
    if (m_paint.hdc)
        m_old_font = SelectObject(m_paint.hdc, controls::font_of(window));
}

Paint::~Paint()
{
    if (m_paint.hdc && m_old_font)
        SelectObject(m_paint.hdc, m_old_font);
    EndPaint(m_window, &m_paint);
}

void fill(HDC dc, const RECT& r, COLORREF colour, int fallback)
{
    // The system brush is only borrowed and so not deleted; a brush made for any other colour is
    // created and deleted on each call.
    if (colour == CLR_DEFAULT) {
        FillRect(dc, &r, GetSysColorBrush(fallback));
        return;
    }
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

int measured_width(HWND control, const std::string& text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // Without a DC the width is guessed at 6 pixels a character, so "abc" gives 18.
    if (!dc)
        return static_cast<int>(text.size()) * 6;
    HGDIOBJ old = SelectObject(dc, controls::font_of(control));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The old font goes back in before the DC is deleted; if the extent call fails, size stays
    // zero and the width is 0.
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

// `r` is a copy, so DrawText can change it without touching the caller's rectangle; `colour` is a
// system colour index, not a COLORREF.
void draw_text(HDC dc, const std::string& text, RECT r, UINT format, int colour)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(colour));
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

LRESULT notify(HWND control, UINT code)
{
    // A zeroed block, so only the head that notify fills carries anything.
    NMHDR block{};
    return notify(control, code, block);
}

void register_common_classes()
{
    // call_once makes a second or concurrent caller wait for the first registration and then do
    // nothing.
    static std::once_flag once;
    std::call_once(once, [] {
        // CS_DBLCLKS lets a class receive WM_LBUTTONDBLCLK, which the header and others handle;
        // CS_HREDRAW and CS_VREDRAW repaint the whole window when it is resized.
        helm::user::register_control_classes({
            {WC_IPADDRESS, IpAddress::procedure, CS_DBLCLKS},
            {TRACKBAR_CLASS, TrackBar::procedure, CS_DBLCLKS},
            {UPDOWN_CLASS, UpDown::procedure, CS_HREDRAW | CS_VREDRAW},
            {PROGRESS_CLASS, ProgressBar::procedure, CS_HREDRAW | CS_VREDRAW},
            {STATUSCLASSNAME, StatusBar::procedure, CS_DBLCLKS | CS_VREDRAW},
            {TOOLTIPS_CLASS, Tooltip::procedure, CS_DBLCLKS},
            {WC_TABCONTROL, TabControl::procedure, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
            {WC_TREEVIEW, TreeView::procedure, CS_DBLCLKS},
            {WC_LISTVIEW, ListView::procedure, CS_DBLCLKS},
            {WC_HEADER, HeaderControl::procedure, CS_DBLCLKS},
            // Class names are found without regard to case, so "RICHEDIT"
            // finds this one too.
            {RICHEDIT_CLASS, RichEdit::procedure, CS_DBLCLKS},
        });
    });
}

namespace {
// The library's classes join the window layer's as the library loads.
[[maybe_unused]] const bool handed_in = (helm::user::add_control_library(register_common_classes), true);
}  // namespace

}  // namespace helm::comctl

// Registers every class; there is nothing to choose.
void InitCommonControls() { helm::comctl::register_common_classes(); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    constexpr DWORD known = ICC_WIN95_CLASSES | ICC_INTERNET_CLASSES | ICC_STANDARD_CLASSES;
    // Rejects a null block, a wrong dwSize, or any bit outside the three known groups.
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX) || (init->dwICC & ~known))
        return FALSE;
    // Whatever groups are asked for, dwICC of 0 included, all eleven classes are registered;
    // ICC_WIN95_CLASSES alone returns TRUE and registers the rich edit class too.
    helm::comctl::register_common_classes();
    return TRUE;
}
