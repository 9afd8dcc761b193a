/*
 * Shows a gauge control that a graph manager fills with samples, as a modeless dialog that stays
 * alive and is only hidden. OnInitDialog binds the manager to the gauge with a 500 ms refresh
 * period, then sets the icon, the title and the saved placement. P_SetTypeRepeater must come
 * before the window is created, because m_type is read only in OnInitDialog. P_UpdateFtView hands
 * each sample to the manager, and a one-shot timer draws whatever is still undrawn once samples
 * stop coming. Closing, cancelling and P_SaveParamIhm all hide the window, saving its placement
 * first when it is visible.
 */
#include "helm/dialogs/C_Q_DlgGraph.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/toolkit/CLanguageTools.h"
#include "helm/toolkit/CStringLang.h"
#include "helm/toolkit/CWindowTools.h"

namespace {

constexpr const char* placement_section = "Window State";
constexpr const char* placement_key = "Graph";
constexpr UINT_PTR quiet_timer = 1;
constexpr UINT refresh_period_ms = 500;

}  // namespace

BEGIN_MESSAGE_MAP(C_Q_DlgGraph, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

C_Q_DlgGraph::C_Q_DlgGraph(CWnd* parent) : CDialog(IDD_GRAPH, parent) {}

// The window may already be destroyed when the object dies, so the handle is checked before its
// placement is saved.
C_Q_DlgGraph::~C_Q_DlgGraph()
{
    if (m_hWnd && IsWindowVisible()) {
        save_placement();
        ShowWindow(SW_HIDE);
    }
}

void C_Q_DlgGraph::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GRAPH_GAUGE, m_ft);
}

BOOL C_Q_DlgGraph::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    // With a window of 1000 and a rate of 100, the manager's rings hold 100 × 20 = 2000 samples
    // and its shortest window is 5000 / 100 = 50 ms. Without a gauge window it gets null and
    // fails, so the icon, title and placement steps are skipped.
    if (m_manager.F_Init(m_ft.m_hWnd ? &m_ft : nullptr, refresh_period_ms, 1000, 100, m_type) != 0)
        return FALSE;
    const HICON icon =
        LoadIcon(AfxFindResourceHandle(MAKEINTRESOURCE(IDI_GRAPH), RT_GROUP_ICON), MAKEINTRESOURCE(IDI_GRAPH));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    CStringLang title;
    title.LoadString(IDS_GRAPH_TITLE);
    SetWindowText(title);
    if (CWinApp* app = AfxGetApp())
        CWindowTools::F_WindowStateLoad(*app, *this, placement_section, placement_key, true, false);
    return TRUE;
}

void C_Q_DlgGraph::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (m_ft.m_hWnd)
        m_ft.MoveWindow(0, 0, cx, cy);
}

void C_Q_DlgGraph::save_placement()
{
    if (CWinApp* app = AfxGetApp())
        CWindowTools::F_WindowStateSave(*app, *this, placement_section, placement_key);
}

void C_Q_DlgGraph::OnClose()
{
    save_placement();
    ShowWindow(SW_HIDE);
    // OnCancel is overridden to only hide, so this does not end the dialog.
    OnCancel();
}

void C_Q_DlgGraph::OnCancel()
{
    // A modeless dialog that lives as long as the program: it only hides.
    ShowWindow(SW_HIDE);
}

void C_Q_DlgGraph::P_SetTypeRepeater(unsigned short type) { m_type = type; }

void C_Q_DlgGraph::P_UpdateFtView(unsigned curve, float value, std::int32_t timeMs)
{
    if (!m_hWnd || !m_ft.m_hWnd)
        return;
    // SetTimer with an id that is already running restarts its countdown, so the timer fires only
    // after 500 ms with no new sample. It catches the last samples that the manager's own periodic
    // redraw left undrawn.
    if (m_manager.F_AddSample(curve, value, timeMs) == 0 && m_manager.F_HasPending())
        SetTimer(quiet_timer, refresh_period_ms, nullptr);
}

void C_Q_DlgGraph::OnTimer(UINT_PTR id)
{
    if (id != quiet_timer) {
        CDialog::OnTimer(id);
        return;
    }
    // The timer is killed before the redraw, so each burst of samples gets one catch-up redraw.
    KillTimer(quiet_timer);
    m_manager.F_RefreshPending();
}

void C_Q_DlgGraph::P_SaveParamIhm()
{
    if (!m_hWnd || !IsWindowVisible())
        return;
    save_placement();
    ShowWindow(SW_HIDE);
}
