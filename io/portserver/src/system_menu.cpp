/*
 * Adds the system description entry to a window's system menu and opens the editor when that
 * entry's command arrives.
 */
#include "system_menu.h"

#include "resource.h"
#include "helm/sysdesc/SetupdeskFunctions.h"

namespace helm::portserver {

void add_system_description_entry(HWND window)
{
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu)
        return;
    char text[128] = {0};
    LoadString(GetModuleHandle(nullptr), IDS_SYSTEM_DESCRIPTION, text, sizeof text);
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, system_description_command, text);
}

bool open_system_description(HWND window, WPARAM command)
{
    // The system uses the low four bits of system commands, so they are masked before comparing.
    if ((command & 0xFFF0) != system_description_command)
        return false;
    F_SystemDescDlg(window);
    return true;
}

}  // namespace helm::portserver
