/*
 * A dialog showing the 3D compass that can be docked or left floating; the docking helper, built
 * with this dialog's style, handles toggling, message filtering and window styles. Heading, roll
 * and negated pitch are cached, and the control is updated only when the window exists and a value
 * changes. The destructor saves the window state.
 */
#include "helm/dialogs/C_Q_DlgCompassRose.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "rose_docking.h"
#include "helm/toolkit/CLanguageTools.h"
#include "helm/toolkit/CWindowTools.h"

namespace {

const helm::dialogs::RoseDockStyle compass_style{
    "Detache Rose", "Attache Rose", "Detached CompassRose", false, 0, IDS_3D_WINDROSE,
};

}  // namespace

BEGIN_MESSAGE_MAP(C_Q_DlgCompassRose, CDialog)
    ON_WM_CLOSE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

C_Q_DlgCompassRose::C_Q_DlgCompassRose(CWnd* parent)
    : CDialog(IDD_COMPASS_ROSE, parent),
      m_docking(std::make_unique<helm::dialogs::RoseDocking>(*this, parent, compass_style))
{
}

C_Q_DlgCompassRose::~C_Q_DlgCompassRose() { P_SaveParamIhm(); }

UINT C_Q_DlgCompassRose::F_GetDetachWndMessage() { return RegisterWindowMessage(compass_style.detach_message); }

UINT C_Q_DlgCompassRose::F_GetAttachWndMessage() { return RegisterWindowMessage(compass_style.attach_message); }

void C_Q_DlgCompassRose::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_COMPASS3D, m_compass);
}

BOOL C_Q_DlgCompassRose::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    m_heading = m_roll = m_minusPitch = 0;
    P_Update3dCtrl();
    m_docking->dock_styles();
    return TRUE;
}

BOOL C_Q_DlgCompassRose::PreTranslateMessage(MSG* msg)
{
    if (m_hWnd && m_docking->pre_translate(msg))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void C_Q_DlgCompassRose::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // The control fills the whole client area at every resize.
    if (m_compass.m_hWnd)
        m_compass.MoveWindow(0, 0, cx, cy);
}

void C_Q_DlgCompassRose::OnClose()
{
    // Closing a floating window docks it again instead of destroying it; closing while docked does
    // nothing.
    if (!m_docking->docked())
        P_ToggleDock();
}

void C_Q_DlgCompassRose::P_Init()
{
    if (!m_hWnd)
        return;
    m_heading = m_roll = m_minusPitch = 0;
    P_Update3dCtrl();
}

void C_Q_DlgCompassRose::P_SetHeading(float heading)
{
    if (!m_hWnd || heading == m_heading)
        return;
    m_heading = heading;
    P_Update3dCtrl();
}

void C_Q_DlgCompassRose::P_SetRoll(float roll)
{
    if (!m_hWnd || roll == m_roll)
        return;
    m_roll = roll;
    P_Update3dCtrl();
}

// Pitch is stored negated and sent that way: P_SetPitch(5) stores and sends -5, and a repeat call
// with 5 then sends nothing.
void C_Q_DlgCompassRose::P_SetPitch(float pitch)
{
    if (!m_hWnd || -pitch == m_minusPitch)
        return;
    m_minusPitch = -pitch;
    P_Update3dCtrl();
}

void C_Q_DlgCompassRose::P_Update3dCtrl()
{
    if (!m_hWnd || !m_compass.m_hWnd)
        return;
    m_compass.F_SetCompassAttitude(m_heading, m_roll, m_minusPitch);
}

void C_Q_DlgCompassRose::P_ToggleDock() { m_docking->toggle(); }

bool C_Q_DlgCompassRose::F_GetWndState() const { return m_docking->docked(); }

// Saves only a visible window, under "Window State" and "Attached Compass Rose", then hides it, so
// a hidden window keeps its last saved state.
void C_Q_DlgCompassRose::P_SaveParamIhm()
{
    if (!m_hWnd || !IsWindowVisible())
        return;
    if (CWinApp* app = AfxGetApp())
        CWindowTools::F_WindowStateSave(*app, *this, "Window State", "Attached Compass Rose");
    ShowWindow(SW_HIDE);
}
