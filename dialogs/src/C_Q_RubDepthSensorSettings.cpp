/*
 * Interface page for the depth sensor with an interface list and a rejection-filter list.
 * Selections report codes 0 and 1, and the activate button reports 10. Both lists are emptied when
 * the dialog window is created.
 */
#include "helm/dialogs/C_Q_RubDepthSensorSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"

C_Q_RubDepthSensorSettings::C_Q_RubDepthSensorSettings(CWnd* parent)
    : C_Q_RubInterfacePage(IDD_RUB_DEPTH_SENSOR, IDS_TITLE_DEPTH, IDC_VIEWER_PLACE, parent)
{
    m_viewer.P_SetTypeViewer(20);
    P_SetInputCount(2);
    P_SetNotifications({{IDC_LIST_INTERFACE, Event::selection, 0},
                        {IDC_LIST_REJECTION_FILTER, Event::selection, 1},
                        {IDS_BUTTON_ACTIVATE, Event::click, 10}});
}

void C_Q_RubDepthSensorSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_RubInterfacePage::DoDataExchange(dx);
    DDX_Control(dx, IDC_LIST_REJECTION_FILTER, m_listRejection);
}

BOOL C_Q_RubDepthSensorSettings::OnInitDialog()
{
    C_Q_RubInterfacePage::OnInitDialog();
    // Clears both lists on window creation so they start empty until they are filled.
    m_listInterface.ResetContent();
    m_listRejection.ResetContent();
    return TRUE;
}
