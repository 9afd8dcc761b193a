// The notification area on an X display: the freedesktop system tray. Each
// icon of Shell_NotifyIcon is a small X window that asks the owner of the
// _NET_SYSTEM_TRAY_Sn selection to dock it (SYSTEM_TRAY_REQUEST_DOCK); the
// tray embeds it (XEMBED) and maps it. The window shows the icon's picture
// over the face colour and hands the mouse on it to the window layer. When
// a tray comes (again) it is asked to dock every icon; an icon whose tray
// went away is hidden until then.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "helm/user/shellapi.h"

namespace helm::display {

class Connection;

class Tray {
public:
    explicit Tray(Connection& connection);
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;

    // Display thread, all of them.
    // An icon, new or changed: false for a new one when no tray is there.
    bool show(const user::TrayIcon& icon);
    void remove(HWND owner, UINT id);
    // True when the event was the tray's or one of its icons'.
    bool handle(XEvent& event);
    // The icons' windows go (before the connection does).
    void destroy();

private:
    struct Icon {
        user::TrayIcon look;
        Window xid = None;
        int width = 0;
        int height = 0;
    };
    Window tray_owner();
    void watch_owner(Window owner);
    Icon* find(HWND owner, UINT id);
    Icon* find(Window xid);
    void describe(const Icon& icon);
    void ask_dock(const Icon& icon);
    void draw(const Icon& icon);

    Connection& m_connection;
    Atom m_selection = None;  // _NET_SYSTEM_TRAY_Sn of the default screen
    Window m_owner = None;    // the tray's window, as last seen
    std::vector<std::unique_ptr<Icon>> m_icons;
};

}  // namespace helm::display
