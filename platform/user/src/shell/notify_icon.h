// The icons Shell_NotifyIcon put in the notification area, as the input
// layer and the window layer need them.
#pragma once

#include "helm/kernel/types.h"

namespace helm::user {

// The callback message of an icon there; 0 when it has none or is not there.
UINT tray_icon_callback(HWND owner, UINT id);
// A window that goes takes its icons with it.
void forget_tray_icons(HWND owner);

}  // namespace helm::user
