/*
 * UTC time page: a viewer of type 17 beside an interface list and a PPS check box. Selecting an
 * interface or clicking the check box posts group 0, and the host can hide the PPS option.
 */
#include "helm/dialogs/C_Q_RubUTCTimeSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"

C_Q_RubUTCTimeSettings::C_Q_RubUTCTimeSettings(CWnd* parent)
    : C_Q_RubViewerPage(IDD_RUB_UTC_TIME, IDS_TITLE_UTC_TIME, IDC_VIEWER_PLACE, parent)
{
    // Type 17 selects the single UTC time row of the viewer table.
    m_viewer.P_SetTypeViewer(17);
    P_SetInputCount(2);
    P_SetNotifications({{IDC_LIST_INTERFACE, Event::selection, 0}, {IDC_CHECK_PPS, Event::click, 0}});
}

void C_Q_RubUTCTimeSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_RubViewerPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_LIST_INTERFACE, m_listInterface);
    DDX_Control(dx, IDC_CHECK_PPS, m_checkPps);
}

int C_Q_RubUTCTimeSettings::F_InitDialog()
{
    if (!F_HasWindow())
        return -1;
    m_listInterface.ResetContent();
    m_checkPps.SetCheck(BST_UNCHECKED);
    m_viewer.P_InitDataViewer(true);
    P_ResetInputFlags();
    return 0;
}

int C_Q_RubUTCTimeSettings::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_listInterface, &m_checkPps}, enable);
    return 0;
}

int C_Q_RubUTCTimeSettings::F_ShowModePPS(bool show)
{
    if (!F_HasWindow())
        return -1;
    m_checkPps.ShowWindow(show ? SW_SHOW : SW_HIDE);
    // The label is optional in the template; the check box is shown or hidden whether or not the
    // label exists.
    if (CWnd* label = GetDlgItem(IDS_LABEL_PPS))
        label->ShowWindow(show ? SW_SHOW : SW_HIDE);
    return 0;
}
