/*
 * Viewer page with a start/stop static-alignment toggle button. The running state lives in
 * m_running, so it can be set before the window exists. OnInitDialog then applies that state to
 * the button's check mark and its localized caption.
 */
#include "helm/dialogs/C_Q_RubAlignmentStatic.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/toolkit/CStringLang.h"

C_Q_RubAlignmentStatic::C_Q_RubAlignmentStatic(CWnd* parent)
    : C_Q_RubViewerPage(IDD_RUB_ALIGNMENT_STATIC, IDS_TITLE_ALIGNMENT_STATIC, IDC_VIEWER_PLACE_ALGO, parent)
{
    m_viewer.P_SetTypeViewer(26);
    P_SetInputCount(2);
    P_SetNotifications({{IDC_CHECK_STATIC_ALIGNMENT, Event::click, 0}, {IDS_BUTTON_NAVIGATION, Event::click, 1}});
}

void C_Q_RubAlignmentStatic::DoDataExchange(CDataExchange* dx)
{
    C_Q_RubViewerPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_CHECK_STATIC_ALIGNMENT, m_buttonAlignment);
}

BOOL C_Q_RubAlignmentStatic::OnInitDialog()
{
    C_Q_RubViewerPage::OnInitDialog();
    F_ManageBtnCvStatic(m_running);
    return TRUE;
}

int C_Q_RubAlignmentStatic::F_ManageBtnCvStatic(bool running)
{
    // Stored before the window check so that a call made before creation is still applied when
    // OnInitDialog replays m_running.
    m_running = running;
    if (!F_HasWindow())
        return -1;
    CStringLang text;
    text.LoadString(running ? IDS_STOP_STATIC_ALIGNMENT : IDS_START_STATIC_ALIGNMENT);
    m_buttonAlignment.SetCheck(running ? BST_CHECKED : BST_UNCHECKED);
    m_buttonAlignment.SetWindowText(text);
    return 0;
}

int C_Q_RubAlignmentStatic::F_InitDialog()
{
    // Resets the running state even when there is no window, so the next OnInitDialog shows the
    // start caption.
    F_ManageBtnCvStatic(false);
    if (!F_HasWindow())
        return -1;
    m_viewer.P_InitDataViewer(true);
    return 0;
}
