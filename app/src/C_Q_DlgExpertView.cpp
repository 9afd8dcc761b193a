/*
 * Shows five data-viewer panes in one dialog. The constructor gives each pane its type from
 * `viewer_types`, and `OnInitDialog` creates each pane over its hidden placeholder control, after
 * restoring the window's saved placement. Values reach a pane by its index through `F_GetViewer`.
 * `P_Reset` clears every pane, and `hide` saves the placement before ending the dialog.
 */
#include "helm/app/C_Q_DlgExpertView.h"

#include "helm/app/HelmsightRes.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/toolkit/CLanguageTools.h"
#include "helm/toolkit/CStringLang.h"
#include "helm/toolkit/CWindowTools.h"

namespace {

HICON load_icon(UINT id)
{
    return ::LoadIcon(AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_GROUP_ICON), MAKEINTRESOURCE(id));
}

// Matched by index: the n-th type goes to the n-th viewer, which is laid over the n-th
// placeholder.
constexpr unsigned short viewer_types[5] = {1, 3, 9, 10, 17};
constexpr int placeholders[5] = {IDC_EXPERT_PLACE_1, IDC_EXPERT_PLACE_2, IDC_EXPERT_PLACE_3, IDC_EXPERT_PLACE_4,
                                 IDC_EXPERT_PLACE_5};

}  // namespace

C_Q_DlgExpertView::C_Q_DlgExpertView(CWnd* parent) : CDialog(IDD_EXPERT_VIEW, parent)
{
    for (int i = 0; i < 5; ++i)
        m_viewer[i].P_SetTypeViewer(viewer_types[i]);
}

BOOL C_Q_DlgExpertView::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    m_icon = load_icon(IDI_EXPERT_VIEW);
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    CStringLang caption;
    caption.LoadString(IDS_EXPERT_VIEW);
    SetWindowText(caption);
    CWindowTools::F_WindowStateLoad(*AfxGetApp(), *this, "Window State", "ExpertView", false, true);
    for (int i = 0; i < 5; ++i) {
        CWnd* frame = GetDlgItem(placeholders[i]);
        CRect rect;
        frame->GetWindowRect(&rect);
        ScreenToClient(&rect);
        frame->ShowWindow(SW_HIDE);
        // A viewer that already has a window is reused on a second init. If `Create` fails, its
        // placeholder stays hidden and that slot stays empty.
        if (!m_viewer[i].m_hWnd && !m_viewer[i].Create(IDD_DATA_VIEWER, this))
            continue;
        m_viewer[i].MoveWindow(&rect);
        m_viewer[i].ShowWindow(SW_SHOW);
    }
    return TRUE;
}

void C_Q_DlgExpertView::P_SetValue(int n, unsigned row, CString* text)
{
    if (C_Q_DlgDataViewer* viewer = F_GetViewer(n))
        viewer->P_SetValue(row, text);
}

int C_Q_DlgExpertView::P_Reset()
{
    // Returns -1 before the dialog has a window, and no viewer is touched.
    if (!m_hWnd)
        return -1;
    for (C_Q_DlgDataViewer& viewer : m_viewer)
        viewer.P_InitDataViewer(true);
    return 0;
}

void C_Q_DlgExpertView::hide()
{
    // The placement is saved only while the view is visible, so hiding it twice keeps the place it
    // had when shown.
    if (IsWindowVisible())
        CWindowTools::F_WindowStateSave(*AfxGetApp(), *this, "Window State", "ExpertView");
    ShowWindow(SW_HIDE);
    EndDialog(IDCANCEL);
}
