/*
 * Puts the server window's icon in the notification area and reads what the operator picks on it.
 * take() adds the icon and hides the window, give_back() removes it, and on_callback() turns the
 * icon's mouse messages into an Ask only while the icon is there.
 */
#include "server_tray.h"

#include <cstring>
#include <string>

#include "helm/portlink/port_settings.h"
#include "helm/portlink/string_ids.h"
#include "ports_view.h"
#include "resource.h"

namespace helm::portserver {

namespace {

constexpr UINT kIconId = 1;
constexpr UINT kRestoreCommand = 1;
constexpr UINT kCloseCommand = 2;

}  // namespace

ServerTray::~ServerTray()
{
    give_back();
    if (m_icon)
        DestroyIcon(m_icon);
}

bool ServerTray::take(HWND window)
{
    if (m_window)
        return true;
    // The icon is loaded once at small-icon size and kept across takes until the destructor.
    if (!m_icon)
        m_icon = static_cast<HICON>(LoadImage(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDI_PORTSERVER), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    NOTIFYICONDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = kIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = m_callback;
    data.hIcon = m_icon;
    // szTip was zeroed along with data and the copy stops one short of its size, so a long name is
    // cut but still ends in a zero.
    std::strncpy(data.szTip, P_GetStringFromDLLTable(IDS_SERVER_NAME), sizeof data.szTip - 1);
    // When the shell refuses the icon, the window stays shown and in_tray() stays false.
    if (!Shell_NotifyIcon(NIM_ADD, &data))
        return false;
    m_window = window;
    ShowWindow(window, SW_HIDE);
    return true;
}

void ServerTray::give_back()
{
    if (!m_window)
        return;
    NOTIFYICONDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = m_window;
    data.uID = kIconId;
    Shell_NotifyIcon(NIM_DELETE, &data);
    m_window = nullptr;
}

ServerTray::Ask ServerTray::on_callback(LPARAM mouse_message)
{
    if (!m_window)
        return Ask::nothing;
    switch (mouse_message) {
    case WM_LBUTTONDBLCLK: return Ask::restore;
    case WM_RBUTTONUP: {
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, kRestoreCommand, server_text(IDS_TRAY_RESTORE).c_str());
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, kCloseCommand, server_text(IDS_TRAY_CLOSE).c_str());
        POINT at{};
        GetCursorPos(&at);
        const UINT picked = static_cast<UINT>(
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, at.x, at.y, 0, m_window, nullptr));
        DestroyMenu(menu);
        return picked == kRestoreCommand ? Ask::restore : picked == kCloseCommand ? Ask::close : Ask::nothing;
    }
    default: return Ask::nothing;
    }
}

}  // namespace helm::portserver
