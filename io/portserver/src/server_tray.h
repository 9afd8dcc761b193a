// Portserver in the notification area. Minimised, the window goes to the
// tray when the desktop has one: the window is hidden, the server's icon
// and name stand for it there, and the port monitor goes on feeding the spy
// view. A double click on the icon, or "Restore" in its menu (the right
// button), brings the window back; "Close" there closes the server as the
// window's close box does. Without a tray the minimised window stays as it
// is.
#pragma once

#include <windows.h>

namespace helm::portserver {

class ServerTray {
public:
    // What the operator asked on the icon.
    enum class Ask { nothing, restore, close };

    explicit ServerTray(UINT callback_message) : m_callback(callback_message) {}
    ~ServerTray();
    ServerTray(const ServerTray&) = delete;
    ServerTray& operator=(const ServerTray&) = delete;

    UINT callback_message() const { return m_callback; }
    // The window was minimised: true when its icon is in the tray now and
    // the window hidden.
    bool take(HWND window);
    // The window is back (by the icon, or a client showed it): the icon goes.
    void give_back();
    bool in_tray() const { return m_window != nullptr; }
    // The icon's callback message (lParam the mouse message). The menu runs
    // here, at the mouse.
    Ask on_callback(LPARAM mouse_message);

private:
    UINT m_callback;
    HWND m_window = nullptr;  // while the icon is in the tray
    HICON m_icon = nullptr;
};

}  // namespace helm::portserver
