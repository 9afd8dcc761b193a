/*
 * Shows the remote-support state: a status string and a transfer button whose label follows a
 * state value. The status id and the button state are kept even while no window exists, and
 * OnInitDialog shows them. The transfer button only posts the registered message to the main
 * window, which then reports back through F_SetBtnCnxViewer and F_SetStatusViewer. The cancel
 * button saves the placement and hides the window.
 */
#include "helm/dialogs/C_Q_DlgRemoteSupport.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "main_window.h"
#include "helm/toolkit/CLanguageTools.h"
#include "helm/toolkit/CStringLang.h"
#include "helm/toolkit/CWindowTools.h"

BEGIN_MESSAGE_MAP(C_Q_DlgRemoteSupport, CDialog)
    ON_BN_CLICKED(IDC_SUPPORT_TRANSFER, OnTransfer)
    ON_BN_CLICKED(IDC_SUPPORT_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

C_Q_DlgRemoteSupport::C_Q_DlgRemoteSupport(CWnd* parent) : CDialog(IDD_REMOTE_SUPPORT, parent) {}

C_Q_DlgRemoteSupport::~C_Q_DlgRemoteSupport() = default;

UINT C_Q_DlgRemoteSupport::F_GetRemoteSupportMsg() { return RegisterWindowMessage("VARNEK_REMOTE_SUPPORT"); }

BOOL C_Q_DlgRemoteSupport::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    CStringLang title;
    title.LoadString(IDS_REMOTE_SUPPORT);
    SetWindowText(title);
    if (CWinApp* app = AfxGetApp())
        CWindowTools::F_WindowStateLoad(*app, *this, "Window State", "SupportDlg", false, false);
    show_status();
    show_button();
    return TRUE;
}

void C_Q_DlgRemoteSupport::show_status()
{
    CStringLang text;
    // A status id of 0 clears the text.
    if (m_statusId != 0)
        text.LoadString(m_statusId);
    SetDlgItemText(IDC_SUPPORT_STATUS, text);
}

void C_Q_DlgRemoteSupport::show_button()
{
    CStringLang text;
    // State 0 shows the transfer label, -1 the abort label, and any other value the resume label.
    text.LoadString(m_buttonState == 0 ? IDS_TRANSFER_CONTROL : m_buttonState == -1 ? IDS_ABORT_TRANSFER
                                                                                     : IDS_RESUME_CONTROL);
    SetDlgItemText(IDC_SUPPORT_TRANSFER, text);
}

int C_Q_DlgRemoteSupport::F_SetStatusViewer(unsigned id)
{
    m_statusId = id;
    // The id is stored first, so a window created later shows it.
    if (!m_hWnd)
        return -1;
    show_status();
    return 0;
}

int C_Q_DlgRemoteSupport::F_SetBtnCnxViewer(int state)
{
    m_buttonState = state;
    if (!m_hWnd)
        return -1;
    show_button();
    show_status();
    return 0;
}

int C_Q_DlgRemoteSupport::F_InitDialog()
{
    m_statusId = 0;
    m_buttonState = 0;
    if (!m_hWnd)
        return -1;
    show_status();
    show_button();
    return 0;
}

void C_Q_DlgRemoteSupport::OnTransfer()
{
    // The message carries no state; the main window decides what a click means.
    helm::dialogs::post_to_main_window(F_GetRemoteSupportMsg(), 0, 0);
}

void C_Q_DlgRemoteSupport::OnCancelButton() { P_SaveParamIhm(); }

void C_Q_DlgRemoteSupport::P_SaveParamIhm()
{
    if (!m_hWnd || !IsWindowVisible())
        return;
    if (CWinApp* app = AfxGetApp())
        CWindowTools::F_WindowStateSave(*app, *this, "Window State", "SupportDlg");
    ShowWindow(SW_HIDE);
}
