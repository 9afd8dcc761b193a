// The server window's system menu entry that opens the system description
// editor (Setupdesk's F_SystemDescDlg).
#pragma once

#include <windows.h>

namespace helm::portserver {

// The command of the entry; in the system menu's range (below 0xF000, a
// multiple of 16).
constexpr UINT system_description_command = 0x0100;

// A separator and the entry, added once to the window's system menu.
void add_system_description_entry(HWND window);
// Opens the system description, modal on the window, for the entry's
// command; false for any other system command.
bool open_system_description(HWND window, WPARAM command);

}  // namespace helm::portserver
