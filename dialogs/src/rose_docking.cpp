/*
 * Moves a rose dialog between a docked child panel and a detached top-level window. toggle picks
 * detach or dock from m_docked. detach records the parent and docked rectangle, restyles the
 * dialog, reparents it to the desktop, gives it its icon and title, and restores its saved place.
 * dock saves that place, then restores the child styles, parent and rectangle. Both post the
 * registered message of the change to the parent window. pre_translate turns double clicks into
 * toggles and shows the rose menu on right-button release.
 */
#include "rose_docking.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/toolkit/CStringLang.h"
#include "helm/toolkit/CWindowTools.h"

namespace helm::dialogs {

namespace {

constexpr DWORD frame_styles = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr const char* section = "Window State";

}  // namespace

void RoseDocking::dock_styles()
{
    // Removes the frame and popup styles the template may carry and adds WS_CHILD, so the dialog
    // opens as a panel.
    m_dialog.ModifyStyle(frame_styles | WS_POPUP, WS_CHILD);
    m_dialog.ModifyStyleEx(0, m_style.docked_ex_style);
    m_docked = true;
}

void RoseDocking::post(const char* message) const
{
    // Nothing is posted while no parent window is known.
    if (HWND parent = parent_window())
        ::PostMessage(parent, RegisterWindowMessage(message), 0, reinterpret_cast<LPARAM>(m_dialog.m_hWnd));
}

void RoseDocking::toggle()
{
    if (!m_dialog.m_hWnd)
        return;
    if (m_docked)
        detach();
    else
        dock();
}

void RoseDocking::detach()
{
    // Keeps the current parent, so dock returns to it even if m_parent's window changes.
    if (HWND parent = ::GetParent(m_dialog.m_hWnd))
        m_parentWindow = parent;
    m_dialog.GetWindowRect(&m_dockedRect);
    // The corner stays in screen coordinates for the fallback place, while the rectangle is mapped
    // into the parent's client coordinates, both corners at once.
    const CPoint dockedCorner = m_dockedRect.TopLeft();
    if (HWND parent = parent_window())
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&m_dockedRect), 2);

    m_dialog.ModifyStyle(WS_CHILD, frame_styles);
    m_dialog.SetParent(nullptr);
    // SWP_FRAMECHANGED makes the new styles take effect without moving or sizing the window.
    m_dialog.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    m_docked = false;
    HICON icon = ::LoadIcon(AfxFindResourceHandle(MAKEINTRESOURCE(IDI_COMPASS_ROSE), RT_GROUP_ICON),
                            MAKEINTRESOURCE(IDI_COMPASS_ROSE));
    m_dialog.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    m_dialog.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    CStringLang title;
    title.LoadString(IDS_WINDROSE);
    m_dialog.SetWindowText(title);

    CRect fallback;
    // In the work-area case, a work area whose right edge is 1920 gives a fallback from x 1520 to
    // 1920 over the full work height.
    if (m_style.default_at_docked_place) {
        fallback = CRect(dockedCorner, CSize(400, 400));
    } else {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ::GetMonitorInfo(::MonitorFromWindow(m_dialog.m_hWnd, MONITOR_DEFAULTTOPRIMARY), &info);
        fallback = CRect(info.rcWork.right - 400, info.rcWork.top, info.rcWork.right, info.rcWork.bottom);
    }
    if (CWinApp* app = AfxGetApp()) {
        CWindowTools::F_WindowStateLoad(*app, m_dialog, section, m_style.placement_key, true, true, &fallback);
    } else {
        // Without an application object nothing can be loaded, so the fallback is used and the
        // window shown.
        m_dialog.MoveWindow(&fallback);
        m_dialog.ShowWindow(SW_SHOW);
    }
    post(m_style.detach_message);
}

void RoseDocking::dock()
{
    // The detached placement is saved before the styles change, so the next detach can restore it.
    if (CWinApp* app = AfxGetApp())
        CWindowTools::F_WindowStateSave(*app, m_dialog, section, m_style.placement_key);
    m_dialog.ModifyStyle(frame_styles, WS_CHILD);
    m_dialog.ModifyStyleEx(0, m_style.docked_ex_style);
    if (HWND parent = parent_window())
        ::SetParent(m_dialog.m_hWnd, parent);
    m_dialog.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // The rectangle kept at detach is in the parent's client coordinates, as MoveWindow on a child
    // expects.
    m_dialog.MoveWindow(&m_dockedRect);
    m_docked = true;
    post(m_style.attach_message);
}

BOOL RoseDocking::pre_translate(const MSG* msg)
{
    // Both handled messages are consumed, even when the menu cannot be created.
    if (msg->message == WM_LBUTTONDBLCLK) {
        toggle();
        return TRUE;
    }
    if (msg->message != WM_RBUTTONUP)
        return FALSE;
    // The 3D view keeps the cursor in itself from the press and never sees
    // this release: let it go, or the menu could not be reached.
    ::ClipCursor(nullptr);
    CMenu menu;
    if (menu.CreatePopupMenu()) {
        for (UINT item : {UINT(IDS_IMO_WINDROSE), UINT(IDS_3D_WINDROSE)}) {
            CStringLang text;
            text.LoadString(item);
            // Both roses are listed, with their string ids as commands; only this dialog's own
            // rose is checked.
            menu.AppendMenu(MF_STRING | (item == m_style.own_menu_item ? MF_CHECKED : MF_UNCHECKED), item, text);
        }
        // Its choice goes to the parent the rose docks into.
        HWND parent = parent_window();
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, msg->pt.x, msg->pt.y,
                            parent ? CWnd::FromHandle(parent) : &m_dialog);
    }
    return TRUE;
}

}  // namespace helm::dialogs
