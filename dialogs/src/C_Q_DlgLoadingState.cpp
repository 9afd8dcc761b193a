/*
 * Shows the progress of a load whose size is counted down by the caller. F_InitProgressDlg starts
 * a load with its expected total, and each F_UpdateDialog call passes the number still to come.
 * The dialog appears on an update unless the operator hid it during this load, an activity bar
 * ticks, and the progress bar only moves forward. When the count reaches zero, the end-of-load
 * registered message is posted to the main window. An update without a started load only saves the
 * placement and hides.
 */
#include "helm/dialogs/C_Q_DlgLoadingState.h"

#include <climits>

#include "helm/dialogs/HelmdialogsRes.h"
#include "main_window.h"
#include "helm/toolkit/CLanguageTools.h"
#include "helm/toolkit/CStringLang.h"
#include "helm/toolkit/CWindowTools.h"

namespace {

constexpr const char* section = "Window State";
constexpr const char* placement = "LoadingState";
constexpr int activity_steps = 5;

// SetRange32 and SetPos take int, so counts above INT_MAX are clamped; for example 3000000000
// becomes 2147483647.
int bar_position(unsigned value) { return value > unsigned(INT_MAX) ? INT_MAX : static_cast<int>(value); }

}  // namespace

BEGIN_MESSAGE_MAP(C_Q_DlgLoadingState, CDialog)
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_LOADING_HIDE, OnHide)
END_MESSAGE_MAP()

C_Q_DlgLoadingState::C_Q_DlgLoadingState(CWnd* parent) : CDialog(IDD_LOADING_STATE, parent) {}

C_Q_DlgLoadingState::~C_Q_DlgLoadingState() = default;

// RegisterWindowMessage returns the same id for the same string in every process, so the main
// window can match this message.
UINT C_Q_DlgLoadingState::F_GetFinChargementMsg() { return RegisterWindowMessage("VARNEK_END_LOAD"); }

void C_Q_DlgLoadingState::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOADING_PROGRESS, m_progress);
    DDX_Control(dx, IDC_LOADING_ACTIVITY, m_activity);
}

BOOL C_Q_DlgLoadingState::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    CStringLang title;
    title.LoadString(IDS_LOADING_PROGRESS);
    SetWindowText(title);
    if (CWinApp* app = AfxGetApp())
        CWindowTools::F_WindowStateLoad(*app, *this, section, placement, false, false);
    ShowWindow(SW_HIDE);
    return TRUE;
}

void C_Q_DlgLoadingState::save_and_hide()
{
    if (!IsWindowVisible())
        return;
    if (CWinApp* app = AfxGetApp())
        CWindowTools::F_WindowStateSave(*app, *this, section, placement);
    ShowWindow(SW_HIDE);
}

void C_Q_DlgLoadingState::OnClose() { save_and_hide(); }

void C_Q_DlgLoadingState::OnHide()
{
    save_and_hide();
    // The flag is set after hiding, so F_UpdateDialog does not show the window again until the
    // next F_InitProgressDlg.
    m_hiddenByOperator = true;
}

int C_Q_DlgLoadingState::F_InitProgressDlg(unsigned total)
{
    m_loading = true;
    m_hiddenByOperator = false;
    m_total = total;
    m_fraction = 0;
    m_saveToProm = false;
    // The load state is reset even without a window, so the next update still sees a started load.
    if (!m_hWnd)
        return -1;
    m_activityStep = 0;
    m_progress.SetRange32(0, bar_position(total));
    m_progress.SetPos(0);
    m_activity.SetRange32(0, activity_steps);
    m_activity.SetPos(0);
    // A load of zero items is not shown.
    if (total == 0)
        ShowWindow(SW_HIDE);
    return 0;
}

int C_Q_DlgLoadingState::F_UpdateDialog(unsigned remaining)
{
    if (!m_hWnd)
        return -1;
    if (!m_loading) {
        save_and_hide();
        return 0;
    }
    if (remaining == 0) {
        m_loading = false;
        helm::dialogs::post_to_main_window(F_GetFinChargementMsg(), 0, 0);
        return 0;
    }
    if (!m_hiddenByOperator && !IsWindowVisible())
        ShowWindow(SW_SHOWNOACTIVATE);
    // The activity bar cycles 0, 1, … 5, 0 on each update.
    m_activityStep = m_activityStep >= activity_steps ? 0 : m_activityStep + 1;
    m_activity.SetPos(m_activityStep);
    // More remaining than expected widens the bar; for example a total of 100 with 120 remaining
    // makes the total 120. Here m_total ≥ remaining > 0, so the division below never divides by
    // zero.
    if (remaining > m_total) {
        m_total = remaining;
        m_progress.SetRange32(0, bar_position(m_total));
    }
    const double done = double(m_total - remaining) / double(m_total);
    // The bar never goes back: for example, with a total of 100, a remaining count of 40 sets 0.6
    // and the bar to 60, and a later count of 50 (0.5) leaves it at 0.6 × 100 = 60.
    if (done > m_fraction) {
        m_fraction = done;
        m_progress.SetPos(bar_position(m_total - remaining));
    } else {
        m_progress.SetPos(static_cast<int>(m_fraction * m_total));
    }
    return 0;
}

int C_Q_DlgLoadingState::F_InitDialog()
{
    m_loading = false;
    m_hiddenByOperator = false;
    if (!m_hWnd)
        return -1;
    ShowWindow(SW_HIDE);
    return 0;
}

bool C_Q_DlgLoadingState::F_GetSaveToProm()
{
    // Reading clears the flag, so each value is reported once.
    const bool save = m_saveToProm;
    m_saveToProm = false;
    return save;
}
