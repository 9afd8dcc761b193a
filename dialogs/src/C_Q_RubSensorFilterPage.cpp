/*
 * An interface page that adds a rejection-filter list and an activate button, with a data viewer
 * whose type is set at construction. The list and the button are driven together through a
 * ReactivatableFilter that holds references to both. Selecting an interface notifies group 0,
 * selecting a filter notifies group 1, and clicking activate notifies group 10.
 */
#include "helm/dialogs/C_Q_RubSensorFilterPage.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "page_choices.h"

C_Q_RubSensorFilterPage::C_Q_RubSensorFilterPage(UINT templateId, int titleId, unsigned short viewerType,
                                                 CWnd* parent)
    : C_Q_RubInterfacePage(templateId, titleId, IDC_VIEWER_PLACE, parent),
      m_filter(std::make_unique<helm::dialogs::ReactivatableFilter>(m_listRejection, m_buttonActivate))
{
    m_viewer.P_SetTypeViewer(viewerType);
    P_SetInputCount(3);
    P_SetNotifications({{IDC_LIST_INTERFACE, Event::selection, 0},
                        {IDC_LIST_REJECTION_FILTER, Event::selection, 1},
                        {IDS_BUTTON_ACTIVATE, Event::click, 10}});
}

C_Q_RubSensorFilterPage::~C_Q_RubSensorFilterPage() = default;

void C_Q_RubSensorFilterPage::DoDataExchange(CDataExchange* dx)
{
    C_Q_RubInterfacePage::DoDataExchange(dx);
    DDX_Control(dx, IDC_LIST_REJECTION_FILTER, m_listRejection);
    DDX_Control(dx, IDS_BUTTON_ACTIVATE, m_buttonActivate);
}

int C_Q_RubSensorFilterPage::F_InitDialog()
{
    if (!F_HasWindow())
        return -1;
    m_listInterface.ResetContent();
    m_listRejection.ResetContent();
    // After the lists are emptied, the viewer is reset through P_InitDataViewer(true).
    m_viewer.P_InitDataViewer(true);
    P_ResetInputFlags();
    return 0;
}

int C_Q_RubSensorFilterPage::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_listInterface}, enable);
    // The filter object enables or disables its own list and button.
    m_filter->enable(enable);
    return 0;
}

int C_Q_RubSensorFilterPage::F_SetCurSelListRejectionFilterMode(int index, bool reactivatable)
{
    // The filter's select runs even without a window, but then its result is dropped and -1 is
    // returned.
    const int result = m_filter->select(index, reactivatable);
    return F_HasWindow() ? result : -1;
}
