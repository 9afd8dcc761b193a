/*
 * Shows the shell's folder picker modally and keeps the chosen folder's file-system path, ending
 * in a backslash, in m_path. The constructor stores the settings and turns null strings into empty
 * ones. F_DoModal builds BROWSEINFO from those settings and passes this object as lParam, so the
 * static on_event callback can preselect m_initial once the picker has initialised. It frees both
 * item lists before returning IDOK or IDCANCEL.
 */
#include "helm/toolkit/CDialogBrowseFolder.h"

#include "helm/com/unknown.h"

CDialogBrowseFolder::CDialogBrowseFolder(HWND owner, char* displayName, const char* title, UINT flags,
                                         const char* initialFolder, const char* rootFolder)
    : m_owner(owner),
      m_displayName(displayName ? displayName : m_ownDisplayName),
      m_title(title ? title : ""),
      m_flags(flags),
      m_initial(initialFolder ? initialFolder : ""),
      m_root(rootFolder ? rootFolder : "")
{
}

int CALLBACK CDialogBrowseFolder::on_event(HWND browser, UINT event, LPARAM, LPARAM self)
{
    // self is the lParam set in F_DoModal, the dialog object, which lives through the modal call.
    const auto* dialog = reinterpret_cast<const CDialogBrowseFolder*>(self);
    if (event == BFFM_INITIALIZED && !dialog->m_initial.empty())
        SendMessage(browser, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(dialog->m_initial.c_str()));
    return 0;
}

int CDialogBrowseFolder::F_DoModal(bool oleInitialised)
{
    // OLE is initialised for this call only when the caller has not done it, and is uninitialised
    // again at the end.
    if (!oleInitialised)
        OleInitialize(nullptr);
    // An empty root leaves pidlRoot null, so browsing starts at the desktop.
    LPITEMIDLIST root = m_root.empty() ? nullptr : ILCreateFromPath(m_root.c_str());
    BROWSEINFO info{};
    info.hwndOwner = m_owner;
    info.pidlRoot = root;
    info.pszDisplayName = m_displayName;
    info.lpszTitle = m_title.c_str();
    info.ulFlags = m_flags;
    info.lpfn = &CDialogBrowseFolder::on_event;
    info.lParam = reinterpret_cast<LPARAM>(this);
    LPITEMIDLIST chosen = SHBrowseForFolder(&info);
    // On cancel, or when the chosen item has no file-system path, the result is IDCANCEL and
    // m_path is left as it was.
    int result = IDCANCEL;
    char path[MAX_PATH] = {};
    if (chosen && SHGetPathFromIDList(chosen, path)) {
        m_path = path;
        // For example, C:\Data becomes C:\Data\, while a drive root that already ends in a
        // backslash is kept as it is.
        if (m_path.empty() || m_path.back() != '\\')
            m_path += '\\';
        result = IDOK;
    }
    ILFree(chosen);
    ILFree(root);
    if (!oleInitialised)
        OleUninitialize();
    return result;
}
