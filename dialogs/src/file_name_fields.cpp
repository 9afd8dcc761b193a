/*
 * Helpers for the settings-file and record pages: copying a folder into its fixed buffer, reading
 * an edit's text, and running the folder browser.
 */
#include "file_name_fields.h"

#include <cstdio>

#include "helm/toolkit/CDialogBrowseFolder.h"

namespace helm::dialogs {

namespace {
// BIF_DONTGOBELOWDOMAIN | BIF_NEWDIALOGSTYLE | BIF_BROWSEINCLUDEFILES
constexpr UINT browse_flags = 0x4042;
}  // namespace

void keep_folder(char (&folder)[folder_size], const char* text)
{
    // Longer text is cut to 1023 characters plus its terminator; null becomes empty.
    std::snprintf(folder, folder_size, "%s", text ? text : "");
}

int edit_text(const CWnd& edit, CString& out)
{
    if (!edit.m_hWnd)
        return -1;
    CString text;
    edit.GetWindowText(text);
    if (text.IsEmpty())
        return -1;
    out = text;
    return 0;
}

bool browse_folder(HWND owner, const char* folder, CString& chosen)
{
    CDialogBrowseFolder browser(owner, nullptr, "", browse_flags, folder, "");
    // Any result but 1 counts as cancelled and leaves `chosen` as it was.
    if (browser.F_DoModal(true) != 1)
        return false;
    chosen = browser.F_GetPathName();
    return true;
}

}  // namespace helm::dialogs
