/*
 * Binds the interface list on top of the viewer page's own control binding.
 */
#include "helm/dialogs/C_Q_RubInterfacePage.h"

#include "helm/dialogs/HelmdialogsRes.h"

void C_Q_RubInterfacePage::DoDataExchange(CDataExchange* dx)
{
    C_Q_RubViewerPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_LIST_INTERFACE, m_listInterface);
}
