/*
 * Shows a heading on a rose control and hands attaching and detaching to a RoseDocking helper. The
 * helper is created in the constructor with a style that names the registered attach and detach
 * messages, and it sees each message before the dialog does. Closing an undocked window docks it
 * again; closing a docked one does nothing. Destruction and P_SaveParamIhm only hide the window.
 */
#include "helm/dialogs/C_Q_DlgRoseIMO.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "rose_docking.h"
#include "helm/toolkit/CLanguageTools.h"

namespace {

const helm::dialogs::RoseDockStyle imo_style{
    "Detache IMORose", "Attache IMORose", "Detached IMORose", true, WS_EX_CLIENTEDGE, IDS_IMO_WINDROSE,
};

}  // namespace

BEGIN_MESSAGE_MAP(C_Q_DlgRoseIMO, CDialog)
    ON_WM_CLOSE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

C_Q_DlgRoseIMO::C_Q_DlgRoseIMO(CWnd* parent)
    : CDialog(IDD_ROSE_IMO, parent), m_docking(std::make_unique<helm::dialogs::RoseDocking>(*this, parent, imo_style))
{
}

C_Q_DlgRoseIMO::~C_Q_DlgRoseIMO() { P_SaveParamIhm(); }

// The same string always gives the same message id, so any window that registers this name
// matches.
UINT C_Q_DlgRoseIMO::F_GetDetachWndMessage() { return RegisterWindowMessage(imo_style.detach_message); }

UINT C_Q_DlgRoseIMO::F_GetAttachWndMessage() { return RegisterWindowMessage(imo_style.attach_message); }

void C_Q_DlgRoseIMO::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ROSE_IMO, m_rose);
}

BOOL C_Q_DlgRoseIMO::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    m_rose.P_InitRoseIMO();
    m_docking->dock_styles();
    return TRUE;
}

BOOL C_Q_DlgRoseIMO::PreTranslateMessage(MSG* msg)
{
    // When the helper reports a message as handled, the dialog's own translation is skipped.
    if (m_hWnd && m_docking->pre_translate(msg))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void C_Q_DlgRoseIMO::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (m_rose.m_hWnd)
        m_rose.MoveWindow(0, 0, cx, cy);
}

void C_Q_DlgRoseIMO::OnClose()
{
    // A close request on a docked window is ignored.
    if (!m_docking->docked())
        P_ToggleDock();
}

void C_Q_DlgRoseIMO::P_SetHeading(float heading)
{
    if (m_hWnd && m_rose.m_hWnd)
        m_rose.P_SetAngle(heading);
}

int C_Q_DlgRoseIMO::F_InitDialog()
{
    // Fails with -1 until both windows exist; otherwise the rose is initialised again.
    if (!m_hWnd || !m_rose.m_hWnd)
        return -1;
    m_rose.P_InitRoseIMO();
    return 0;
}

void C_Q_DlgRoseIMO::P_ToggleDock() { m_docking->toggle(); }

bool C_Q_DlgRoseIMO::F_GetWndState() const { return m_docking->docked(); }

void C_Q_DlgRoseIMO::P_SaveParamIhm()
{
    if (m_hWnd && IsWindowVisible())
        ShowWindow(SW_HIDE);
}
