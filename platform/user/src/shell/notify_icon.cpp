// Shell_NotifyIcon: the icons a program puts in the notification area, kept
// here with their callback messages, and shown by the screen.
#include "notify_icon.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "helm/gdi/surface.h"
#include "helm/gdi/wingdi.h"
#include "helm/kernel/error.h"
#include "helm/user/screen.h"
#include "helm/user/shellapi.h"
#include "helm/user/winuser.h"

namespace helm::user {
namespace {

struct Icon {
    TrayIcon look;
    UINT callback = 0;
};

std::mutex g_order;  // one Shell_NotifyIcon at a time
std::mutex g_mutex;  // the table
std::vector<Icon> g_icons;

std::vector<Icon>::iterator find(HWND owner, UINT id)
{
    for (auto it = g_icons.begin(); it != g_icons.end(); ++it)
        if (it->look.owner == owner && it->look.id == id)
            return it;
    return g_icons.end();
}

// A copy of an icon's colour pixels, so that the caller may destroy it.
std::shared_ptr<const gdi::Surface> picture_of(HICON icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return nullptr;
    std::shared_ptr<gdi::Surface> copy;
    if (auto pixels = gdi::bitmap_surface(info.hbmColor)) {
        copy = gdi::Surface::create(pixels->width(), pixels->height());
        if (copy) {
            for (int y = 0; y < pixels->height(); ++y)
                std::memcpy(copy->row(y), pixels->row(y), sizeof(uint32_t) * static_cast<size_t>(pixels->width()));
            copy->mark_dirty();
        }
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return copy;
}

// The members uFlags names, taken into `icon`.
void take(Icon& icon, const NOTIFYICONDATA& data)
{
    if (data.uFlags & NIF_MESSAGE)
        icon.callback = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON)
        icon.look.picture = picture_of(data.hIcon);
    if (data.uFlags & NIF_TIP) {
        const size_t room = data.cbSize >= sizeof(NOTIFYICONDATA) ? sizeof data.szTip : 64;
        icon.look.tip.assign(data.szTip, strnlen(data.szTip, room - 1));
    }
}

BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

}  // namespace

UINT tray_icon_callback(HWND owner, UINT id)
{
    std::lock_guard lock(g_mutex);
    auto it = find(owner, id);
    return it == g_icons.end() ? 0 : it->callback;
}

void forget_tray_icons(HWND owner)
{
    auto owns = [owner](const Icon& icon) { return icon.look.owner == owner; };
    {
        // Most windows have none: they do not wait for a call in progress.
        std::lock_guard lock(g_mutex);
        if (std::none_of(g_icons.begin(), g_icons.end(), owns))
            return;
    }
    std::lock_guard order(g_order);
    std::vector<UINT> ids;
    {
        std::lock_guard lock(g_mutex);
        for (auto it = g_icons.begin(); it != g_icons.end();) {
            if (it->look.owner == owner) {
                ids.push_back(it->look.id);
                it = g_icons.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (UINT id : ids)
        screen()->tray_icon_removed(owner, id);
}

}  // namespace helm::user

BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA data)
{
    using namespace helm::user;
    if (!data || data->cbSize < NOTIFYICONDATA_V1_SIZE)
        return fail(ERROR_INVALID_PARAMETER);
    if (!IsWindow(data->hWnd))
        return fail(ERROR_INVALID_WINDOW_HANDLE);
    // One call at a time, so that the screen sees the changes of an icon in
    // the order they were made; the table's own lock is not held while the
    // screen works, since the screen's input asks the table for callbacks.
    std::lock_guard order(g_order);
    std::optional<Icon> known;
    {
        std::lock_guard lock(g_mutex);
        if (auto it = find(data->hWnd, data->uID); it != g_icons.end())
            known = *it;
    }
    switch (message) {
    case NIM_ADD: {
        if (known)
            return fail(ERROR_ALREADY_EXISTS);
        Icon icon;
        icon.look.owner = data->hWnd;
        icon.look.id = data->uID;
        take(icon, *data);
        if (!screen()->tray_icon_shown(icon.look))
            return fail(ERROR_NOT_SUPPORTED);
        std::lock_guard lock(g_mutex);
        g_icons.push_back(std::move(icon));
        return TRUE;
    }
    case NIM_MODIFY: {
        if (!known)
            return fail(ERROR_INVALID_PARAMETER);
        take(*known, *data);
        if (!screen()->tray_icon_shown(known->look))
            return fail(ERROR_NOT_SUPPORTED);
        std::lock_guard lock(g_mutex);
        if (auto it = find(data->hWnd, data->uID); it != g_icons.end())
            *it = std::move(*known);
        return TRUE;
    }
    case NIM_DELETE: {
        if (!known)
            return fail(ERROR_INVALID_PARAMETER);
        {
            std::lock_guard lock(g_mutex);
            g_icons.erase(find(data->hWnd, data->uID));
        }
        screen()->tray_icon_removed(data->hWnd, data->uID);
        return TRUE;
    }
    default:
        return fail(ERROR_INVALID_PARAMETER);
    }
}
