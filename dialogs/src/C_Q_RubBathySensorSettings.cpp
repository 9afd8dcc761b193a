/*
 * Interface page for the bathymetric sensor with one interface list. F_InitDialog clears the list
 * and the viewer data, and F_EnableDialog switches the list.
 */
#include "helm/dialogs/C_Q_RubBathySensorSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"

C_Q_RubBathySensorSettings::C_Q_RubBathySensorSettings(CWnd* parent)
    : C_Q_RubInterfacePage(IDD_RUB_BATHY_SENSOR, IDS_TITLE_BATHY, IDC_VIEWER_PLACE, parent)
{
    m_viewer.P_SetTypeViewer(23);
    P_SetInputCount(1);
    P_SetNotifications({{IDC_LIST_INTERFACE, Event::selection, 0}});
}

int C_Q_RubBathySensorSettings::F_InitDialog()
{
    // Input flags are reset even when there is no window, unlike the list and viewer below.
    P_ResetInputFlags();
    if (!F_HasWindow())
        return -1;
    m_listInterface.ResetContent();
    m_viewer.P_InitDataViewer(true);
    return 0;
}

int C_Q_RubBathySensorSettings::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_listInterface}, enable);
    return 0;
}
