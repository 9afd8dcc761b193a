/*
 * Input page built on C_Q_RubTimeOutPage that adds a baud-rate list. Protocol and baud-rate
 * selections report codes 0 and 1. Init and enable run the base-class version first and touch the
 * baud list only when the base returns 0.
 */
#include "helm/dialogs/C_Q_RubDsp2RsInputSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"

C_Q_RubDsp2RsInputSettings::C_Q_RubDsp2RsInputSettings(CWnd* parent)
    : C_Q_RubTimeOutPage(IDD_RUB_DSP2_RS_INPUT, IDS_TITLE_INPUT, 2, parent)
{
    P_SetInputCount(3);
    P_SetNotifications({{IDC_LIST_PROTOCOL, Event::selection, 0}, {IDC_LIST_BAUD_RATE, Event::selection, 1}});
}

void C_Q_RubDsp2RsInputSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_RubTimeOutPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_LIST_BAUD_RATE, m_listBaudRate);
}

int C_Q_RubDsp2RsInputSettings::F_InitDialog()
{
    // Stops with -1 on any base failure, so the baud list is left untouched.
    if (C_Q_RubTimeOutPage::F_InitDialog() != 0)
        return -1;
    m_listBaudRate.ResetContent();
    return 0;
}

int C_Q_RubDsp2RsInputSettings::F_EnableDialog(bool enable)
{
    if (C_Q_RubTimeOutPage::F_EnableDialog(enable) != 0)
        return -1;
    P_EnableAll({&m_listBaudRate}, enable);
    return 0;
}
