// The shell's functions by their Windows name: the notification area
// (Shell_NotifyIcon), and ShellExecute from windows.h.
#pragma once
#include <windows.h>
#include "helm/user/shellapi.h"
