/*
 * Controls replay through five icon buttons: on, off, pause, play and fast forward. Each click
 * posts the registered replay message to the main window with its mode in wParam. Pause, play and
 * fast forward behave like radio buttons through mark. The main window sets which buttons are
 * enabled by calling F_ShowPlayBack and F_ShowRecordInProcess. F_UpdateCheminSoft sets the default
 * folder of the replay file dialog, and a profile entry overrides it.
 */
#include "helm/dialogs/C_Q_DlgReplayCtrl.h"

#include <commdlg.h>

#include "helm/dialogs/HelmdialogsRes.h"
#include "main_window.h"
#include "helm/toolkit/CLanguageTools.h"

namespace {

// The buttons that mark checks and unchecks together.
constexpr int mode_buttons[] = {IDC_REPLAY_PAUSE, IDC_REPLAY_PLAY, IDC_REPLAY_FAST};

}  // namespace

BEGIN_MESSAGE_MAP(C_Q_DlgReplayCtrl, CDialog)
    ON_BN_CLICKED(IDC_REPLAY_ON, OnPlayBackOn)
    ON_BN_CLICKED(IDC_REPLAY_OFF, OnPlayBackOff)
    ON_BN_CLICKED(IDC_REPLAY_PAUSE, OnPause)
    ON_BN_CLICKED(IDC_REPLAY_PLAY, OnPlay)
    ON_BN_CLICKED(IDC_REPLAY_FAST, OnFastForward)
END_MESSAGE_MAP()

C_Q_DlgReplayCtrl::C_Q_DlgReplayCtrl(CWnd* parent) : CDialog(IDD_REPLAY_CTRL, parent) {}

C_Q_DlgReplayCtrl::~C_Q_DlgReplayCtrl() = default;

UINT C_Q_DlgReplayCtrl::F_GetReplayCtrlMessage() { return RegisterWindowMessage("ZQO_REPLAY_CTRL"); }

int C_Q_DlgReplayCtrl::F_UpdateCheminSoft(char* dir)
{
    if (!dir)
        return -1;
    m_replayFolder.Format("%s\\ReplayFile\\", dir);
    CreateDirectory(m_replayFolder, nullptr);  // a folder already there is no error
    return 0;
}

BOOL C_Q_DlgReplayCtrl::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    static constexpr struct {
        int button;
        UINT icon;
    } icons[] = {
        {IDC_REPLAY_ON, IDI_REPLAY_ON},     {IDC_REPLAY_OFF, IDI_REPLAY_OFF},   {IDC_REPLAY_PAUSE, IDI_REPLAY_PAUSE},
        {IDC_REPLAY_PLAY, IDI_REPLAY_PLAY}, {IDC_REPLAY_FAST, IDI_REPLAY_FAST},
    };
    for (const auto& row : icons) {
        const LPCSTR name = MAKEINTRESOURCE(row.icon);
        HICON icon = static_cast<HICON>(
            ::LoadImage(AfxFindResourceHandle(name, RT_GROUP_ICON), name, IMAGE_ICON, 16, 16, LR_SHARED));
        SendDlgItemMessage(row.button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    }
    return TRUE;
}

void C_Q_DlgReplayCtrl::mark(int id)
{
    for (int button : mode_buttons)
        CheckDlgButton(button, button == id ? BST_CHECKED : BST_UNCHECKED);
}

void C_Q_DlgReplayCtrl::enable_all_but_on(bool enable)
{
    // The on button is left out because callers set it to the opposite state.
    for (int button : {IDC_REPLAY_OFF, IDC_REPLAY_PAUSE, IDC_REPLAY_PLAY, IDC_REPLAY_FAST})
        if (CWnd* item = GetDlgItem(button))
            item->EnableWindow(enable);
}

int C_Q_DlgReplayCtrl::F_ShowPlayBack(bool playing)
{
    if (!m_hWnd)
        return -1;
    // While playing, on is disabled, the others are enabled and play is checked. Otherwise, only
    // on is enabled and nothing is checked.
    if (CWnd* on = GetDlgItem(IDC_REPLAY_ON))
        on->EnableWindow(!playing);
    enable_all_but_on(playing);
    mark(playing ? IDC_REPLAY_PLAY : 0);
    return 0;
}

// The flag is ignored: the buttons always return to the idle state.
int C_Q_DlgReplayCtrl::F_ShowRecordInProcess(bool)
{
    if (!m_hWnd)
        return -1;
    if (CWnd* on = GetDlgItem(IDC_REPLAY_ON))
        on->EnableWindow(TRUE);
    enable_all_but_on(false);
    mark(0);
    return 0;
}

void C_Q_DlgReplayCtrl::OnPlayBackOn()
{
    CString folder = m_replayFolder;
    if (CWinApp* app = AfxGetApp())
        folder = app->GetProfileString("RecordReplay", "Directory", m_replayFolder);
    // The empty buffer means the dialog proposes no file name; nMaxFile is its size in ANSI
    // characters, 1024.
    char path[1024] = {};
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    // The filter list ends with a double null: one from the string literal and one written out.
    ofn.lpstrFilter = "Settings File(*.txt)\0*.txt\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrInitialDir = folder;
    ofn.lpstrDefExt = "txt";
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER;
    // On cancel or error nothing is posted and m_replayFile keeps its last value.
    if (!GetOpenFileName(&ofn))
        return;
    // The path is stored before posting, so it is already set when the main window handles
    // playback_on.
    m_replayFile = path;
    helm::dialogs::post_to_main_window(F_GetReplayCtrlMessage(), playback_on, 0);
}

void C_Q_DlgReplayCtrl::OnPlayBackOff()
{
    helm::dialogs::post_to_main_window(F_GetReplayCtrlMessage(), playback_off, 0);
}

void C_Q_DlgReplayCtrl::OnPause()
{
    helm::dialogs::post_to_main_window(F_GetReplayCtrlMessage(), pause, 0);
    // The button is marked at once, without waiting for the main window.
    mark(IDC_REPLAY_PAUSE);
}

void C_Q_DlgReplayCtrl::OnPlay()
{
    helm::dialogs::post_to_main_window(F_GetReplayCtrlMessage(), play, 0);
    mark(IDC_REPLAY_PLAY);
}

void C_Q_DlgReplayCtrl::OnFastForward()
{
    helm::dialogs::post_to_main_window(F_GetReplayCtrlMessage(), fast_forward, 0);
    mark(IDC_REPLAY_FAST);
}
