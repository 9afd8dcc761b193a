/*
 * Dialog page holding a mode list and a send button. The constructor registers a list selection as
 * code 0 and a button click as code 1. F_InitDialog empties the list and clears the input flags,
 * F_EnableDialog switches both controls together, and both return -1 when F_HasWindow reports no
 * window.
 */
#include "helm/dialogs/C_Q_RubAlgoModeSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"

C_Q_RubAlgoModeSettings::C_Q_RubAlgoModeSettings(CWnd* parent) : C_Q_DialogRubrique(IDD_RUB_ALGO_MODE, parent)
{
    P_SetInputCount(2);
    P_SetNotifications({{IDC_LIST_MODE, Event::selection, 0}, {IDS_BUTTON_SEND, Event::click, 1}});
}

void C_Q_RubAlgoModeSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_DialogRubrique::DoDataExchange(dx);
    DDX_Frame(dx, IDC_RUB_TITLE);
    DDX_Control(dx, IDC_LIST_MODE, m_listMode);
    DDX_Control(dx, IDS_BUTTON_SEND, m_buttonSend);
}

int C_Q_RubAlgoModeSettings::F_InitDialog()
{
    if (!F_HasWindow())
        return -1;
    m_listMode.ResetContent();
    P_ResetInputFlags();
    return 0;
}

int C_Q_RubAlgoModeSettings::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_listMode, &m_buttonSend}, enable);
    return 0;
}
