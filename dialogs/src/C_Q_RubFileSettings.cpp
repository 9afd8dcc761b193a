/*
 * A settings section that works in one of two modes, load or save, picked by m_type, and lets the
 * user choose a folder and a file name for settings. The folder and name are kept in m_folder and
 * m_fileName, so they can be set before the window exists. OnInitDialog copies them into the
 * edits, and the setters mirror later changes once the window is up. The getters read the edits
 * and return -1 while there is no window. In save mode, Browse picks only a folder; in load mode
 * it opens a file dialog and splits the chosen path between the two edits.
 */
#include "helm/dialogs/C_Q_RubFileSettings.h"

#include "afxdlgs.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "file_name_fields.h"
#include "helm/toolkit/CStringLang.h"

using namespace helm::dialogs;

namespace {
// m_type is compared with these values to pick the title, the action button's text and what Browse
// does.
constexpr unsigned short load_page = 0, save_page = 1;
}  // namespace

BEGIN_MESSAGE_MAP(C_Q_RubFileSettings, C_Q_DialogRubrique)
    ON_BN_CLICKED(IDC_BUTTON_BROWSE, OnBrowse)
END_MESSAGE_MAP()

C_Q_RubFileSettings::C_Q_RubFileSettings(CWnd* parent) : C_Q_DialogRubrique(IDD_RUB_FILE, parent)
{
    P_SetInputCount(2);
    P_SetNotifications({{IDC_BUTTON_ACTION, Event::click, 0}});
}

void C_Q_RubFileSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_DialogRubrique::DoDataExchange(dx);
    DDX_Frame(dx, IDC_RUB_TITLE);
    DDX_Control(dx, IDC_EDIT_FILE_NAME, m_editFileName);
    DDX_Control(dx, IDC_EDIT_FOLDER, m_editFolder);
    DDX_Control(dx, IDC_BUTTON_ACTION, m_buttonAction);
}

BOOL C_Q_RubFileSettings::OnInitDialog()
{
    C_Q_DialogRubrique::OnInitDialog();
    // The name edit refuses the characters in not_in_file_names, so a typed name holds none of
    // them.
    m_editFileName.F_SetDisableChars(not_in_file_names);
    CStringLang title, action;
    title.LoadString(m_type == load_page ? IDS_TITLE_LOAD_SETTINGS : IDS_TITLE_SAVE_SETTINGS);
    action.LoadString(m_type == load_page ? IDS_LOAD : IDS_SAVE);
    F_SetTextForRubTitle(title);
    m_buttonAction.SetWindowText(action);
    // Values stored by the setters before the window existed become visible here.
    m_editFolder.SetWindowText(m_folder);
    m_editFileName.SetWindowText(m_fileName);
    return TRUE;
}

void C_Q_RubFileSettings::P_SetFolderText(const char* text)
{
    // The folder goes through keep_folder into m_folder and is only pushed to the edit when the
    // window exists, so this is safe to call before creation.
    keep_folder(m_folder, text);
    if (F_HasWindow())
        m_editFolder.SetWindowText(m_folder);
}

void C_Q_RubFileSettings::P_SetFileNameText(const char* text)
{
    // A null text is stored as an empty name.
    m_fileName = text ? text : "";
    if (F_HasWindow())
        m_editFileName.SetWindowText(m_fileName);
}

// With no window this returns -1 and leaves text untouched; otherwise it returns whatever
// edit_text gives.
int C_Q_RubFileSettings::F_GetFolderText(CString& text) { return F_HasWindow() ? edit_text(m_editFolder, text) : -1; }

int C_Q_RubFileSettings::F_GetFileNameText(CString& text)
{
    return F_HasWindow() ? edit_text(m_editFileName, text) : -1;
}

void C_Q_RubFileSettings::OnBrowse()
{
    // Save mode only needs a destination folder; the chosen folder goes through P_SetFolderText so
    // m_folder is updated too.
    if (m_type == save_page) {
        CString chosen;
        if (browse_folder(m_hWnd, m_folder, chosen))
            P_SetFolderText(chosen);
        return;
    }
    CFileDialog open(TRUE, "txt", "",
                     OFN_HIDEREADONLY | OFN_NOVALIDATE | OFN_FILEMUSTEXIST | OFN_SHAREAWARE | OFN_EXPLORER |
                         OFN_LONGNAMES,
                     "Settings File(*.txt)|*.txt||", GetParent());
    // The file dialog opens in the folder currently held in m_folder.
    open.m_ofn.lpstrInitialDir = m_folder;
    if (open.DoModal() != IDOK)
        return;
    // The name after the last backslash, the folder up to and with it.
    const CString path = open.GetPathName();
    // The split index falls just after the last backslash: for "C:\cfg\a.txt", ReverseFind gives
    // 6, so split is 7, the name is "a.txt" and the folder is "C:\cfg\". With no backslash, split
    // is 0, so the whole path becomes the name and the folder is empty.
    const int split = path.ReverseFind('\\') + 1;
    // Unlike the setters, this writes straight to the edits and leaves m_fileName and m_folder as
    // they were.
    m_editFileName.SetWindowText(path.Mid(split));
    m_editFolder.SetWindowText(path.Left(split));
}
