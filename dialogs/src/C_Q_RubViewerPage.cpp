/*
 * Base of the pages that show a data viewer. The template holds a placeholder control, and
 * OnInitDialog creates the viewer dialog as a child in the placeholder's place, then hides the
 * placeholder. The title id names the frame bound in DoDataExchange.
 */
#include "helm/dialogs/C_Q_RubViewerPage.h"

#include "helm/dialogs/HelmdialogsRes.h"

C_Q_RubViewerPage::C_Q_RubViewerPage(UINT templateId, int titleId, int placeholderId, CWnd* parent)
    : C_Q_DialogRubrique(templateId, parent), m_viewer(this), m_titleId(titleId), m_placeholderId(placeholderId)
{
}

void C_Q_RubViewerPage::DoDataExchange(CDataExchange* dx)
{
    C_Q_DialogRubrique::DoDataExchange(dx);
    DDX_Frame(dx, m_titleId);
}

BOOL C_Q_RubViewerPage::OnInitDialog()
{
    C_Q_DialogRubrique::OnInitDialog();
    CWnd* placeholder = GetDlgItem(m_placeholderId);
    // Without the placeholder, the viewer is not created here.
    if (!placeholder)
        return TRUE;
    CRect place;
    placeholder->GetWindowRect(&place);
    // The placeholder's screen rectangle becomes this page's client coordinates, where MoveWindow
    // places the child.
    ScreenToClient(&place);
    placeholder->ShowWindow(SW_HIDE);
    if (!m_viewer.m_hWnd)
        m_viewer.Create(IDD_DATA_VIEWER, this);
    if (m_viewer.m_hWnd) {
        m_viewer.MoveWindow(&place, TRUE);
        m_viewer.ShowWindow(SW_SHOW);
    }
    return TRUE;
}
