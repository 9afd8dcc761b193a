// The shell's notification area (the system tray): Shell_NotifyIcon puts a
// program's icon there with its tip, and the mouse on the icon comes back to
// the owner window as the icon's callback message, posted with wParam the
// icon's id and lParam the mouse message (WM_MOUSEMOVE, WM_xBUTTONDOWN, UP
// and DBLCLK), as Windows posts it. The screen (helm/user/screen.h) shows
// the icons; without a notification area (headless, no tray on the desktop)
// NIM_ADD fails and nothing else changes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "helm/kernel/types.h"
#include "helm/user/input.h"

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002

#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004

struct NOTIFYICONDATA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[128];
};
typedef NOTIFYICONDATA NOTIFYICONDATAA;
typedef NOTIFYICONDATA* PNOTIFYICONDATA;
typedef NOTIFYICONDATA* PNOTIFYICONDATAA;
// The first form of the structure, whose tip holds 64 characters.
#define NOTIFYICONDATA_V1_SIZE (offsetof(NOTIFYICONDATA, szTip) + 64)

// An icon is known by its window and id. NIM_ADD: a new icon with the
// members uFlags names (FALSE when the window has one of that id already, or
// when the desktop has no notification area); NIM_MODIFY: those members of
// an icon there; NIM_DELETE: the icon goes. FALSE for an icon that is not
// there, a window that is not one, or a cbSize below the first form's. The
// icon's picture is copied: the caller may destroy its HICON after the
// call. A window's icons go with the window.
BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA data);
#define Shell_NotifyIconA Shell_NotifyIcon

namespace helm::gdi {
class Surface;
}

namespace helm::user {

// What the screen shows of one icon.
struct TrayIcon {
    HWND owner = nullptr;
    UINT id = 0;
    std::shared_ptr<const gdi::Surface> picture;  // premultiplied ARGB; null: none
    std::string tip;                              // Windows-1252
};

}  // namespace helm::user

namespace helm::user::input {

// The screen hands in the mouse on an icon it shows, at a screen point: the
// owner gets the callback message (a second press within the double-click
// time and square is WM_xBUTTONDBLCLK). False when there is no such icon or
// it has no callback message.
bool tray_icon_button(HWND owner, UINT id, POINT screen_point, Button button, bool down, DWORD time = 0);
bool tray_icon_move(HWND owner, UINT id, POINT screen_point);

}  // namespace helm::user::input
