/*
 * Page for the DVL offsets, holding a lever arm inherited from C_Q_RubLeverArmPage, four
 * misalignment fields, two calibrated read-only values and a calibration toggle. The misalignment
 * fields are editable only while the page is enabled and no calibration is running.
 * enable_misalignments recomputes this from m_enabled and m_calibrating whenever either one
 * changes. Clicking calibration posts code 2, unless F_Locked holds, in which case the button is
 * put back to the stored state.
 */
#include "helm/dialogs/C_Q_RubDvlOffsetSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"

BEGIN_MESSAGE_MAP(C_Q_RubDvlOffsetSettings, C_Q_RubLeverArmPage)
    ON_BN_CLICKED(IDS_BUTTON_CALIBRATION, OnCalibration)
END_MESSAGE_MAP()

C_Q_RubDvlOffsetSettings::C_Q_RubDvlOffsetSettings(CWnd* parent)
    : C_Q_RubLeverArmPage(IDD_RUB_DVL_OFFSET, IDS_TITLE_DVL_OFFSET, parent)
{
    P_SetInputCount(8);
    // All four misalignment fields report code 0 on focus loss, and the lever-arm fields report
    // code 1.
    P_SetNotifications({{IDC_MISALIGNMENT_HEADING, Event::focus_lost_with_text, 0},
                        {IDC_MISALIGNMENT_ROLL, Event::focus_lost_with_text, 0},
                        {IDC_MISALIGNMENT_PITCH, Event::focus_lost_with_text, 0},
                        {IDC_SCALE_FACTOR, Event::focus_lost_with_text, 0},
                        {IDC_LEVER_ARM_X, Event::focus_lost_with_text, 1},
                        {IDC_LEVER_ARM_Y, Event::focus_lost_with_text, 1},
                        {IDC_LEVER_ARM_Z, Event::focus_lost_with_text, 1}});
}

void C_Q_RubDvlOffsetSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_RubLeverArmPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_CALIBRATED_HEADING, m_editCalibrated[0]);
    DDX_Control(dx, IDC_CALIBRATED_SCALE_FACTOR, m_editCalibrated[1]);
    DDX_Control(dx, IDC_MISALIGNMENT_HEADING, m_editMisalignment[0]);
    DDX_Control(dx, IDC_MISALIGNMENT_ROLL, m_editMisalignment[1]);
    DDX_Control(dx, IDC_MISALIGNMENT_PITCH, m_editMisalignment[2]);
    DDX_Control(dx, IDC_SCALE_FACTOR, m_editMisalignment[3]);
    DDX_Control(dx, IDS_BUTTON_CALIBRATION, m_buttonCalibration);
}

BOOL C_Q_RubDvlOffsetSettings::OnInitDialog()
{
    C_Q_RubLeverArmPage::OnInitDialog();
    for (int i = 0; i < 3; ++i)
        P_Restrict(m_editMisalignment[i], number_chars, 7);
    P_Restrict(m_editMisalignment[3], number_chars, 5);
    F_InitDialog();
    return TRUE;
}

int C_Q_RubDvlOffsetSettings::F_InitDialog()
{
    if (!F_HasWindow())
        return -1;
    F_ManageBtnCalibration(false);
    P_ResetInputFlags();
    // Zeroes the lever arm, the four misalignments and both calibrated values.
    P_ZeroLvArm();
    float zero[4] = {0, 0, 0, 0};
    F_SetMes(zero);
    F_SetCalMes(0, 0);
    return 0;
}

// Skips edits whose window has not been created yet, since enabling would need an HWND.
void C_Q_RubDvlOffsetSettings::enable_misalignments()
{
    for (CEditRestricted& edit : m_editMisalignment)
        if (edit.m_hWnd)
            edit.EnableWindow(m_enabled && !m_calibrating);
}

int C_Q_RubDvlOffsetSettings::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    // Kept so that a later calibration toggle can recompute enablement without a new
    // F_EnableDialog call.
    m_enabled = enable;
    P_EnableAll({&m_editLvArm[0], &m_editLvArm[1], &m_editLvArm[2], &m_buttonCalibration}, enable);
    enable_misalignments();
    return 0;
}

int C_Q_RubDvlOffsetSettings::F_SetMes(float* values)
{
    if (!F_HasWindow() || !values)
        return -1;
    // values must hold four floats. The first three are shown with three decimals (2.5 gives
    // 2.500), and the fourth with one decimal (0.5 gives 0.5).
    F_WriteFloats({&m_editMisalignment[0], &m_editMisalignment[1], &m_editMisalignment[2]}, "%.03f", values);
    F_WriteNumber(m_editMisalignment[3], "%.01f", values[3]);
    return 0;
}

int C_Q_RubDvlOffsetSettings::F_GetMes(float* values)
{
    // Reads heading, roll, pitch and scale factor into values[0..3].
    return F_ReadFloats({&m_editMisalignment[0], &m_editMisalignment[1], &m_editMisalignment[2], &m_editMisalignment[3]},
                        values);
}

int C_Q_RubDvlOffsetSettings::F_SetCalMes(float heading, float scaleFactor)
{
    if (!F_HasWindow())
        return -1;
    F_WriteNumber(m_editCalibrated[0], "%.03f", heading);
    F_WriteNumber(m_editCalibrated[1], "%.01f", scaleFactor);
    return 0;
}

// Reads the calibrated heading and scale factor into values[0] and values[1].
int C_Q_RubDvlOffsetSettings::F_GetCalMes(float* values)
{
    return F_ReadFloats({&m_editCalibrated[0], &m_editCalibrated[1]}, values);
}

int C_Q_RubDvlOffsetSettings::F_ManageBtnCalibration(bool running)
{
    // Recorded before the window check so that enable_misalignments sees the current state later.
    m_calibrating = running;
    if (!F_HasWindow())
        return -1;
    m_buttonCalibration.SetCheck(running ? BST_CHECKED : BST_UNCHECKED);
    enable_misalignments();
    return 0;
}

void C_Q_RubDvlOffsetSettings::OnCalibration()
{
    // When locked, the stored m_calibrating is reapplied, which resets the check mark and undoes
    // whatever the click changed.
    if (F_Locked()) {
        F_ManageBtnCalibration(m_calibrating);
        return;
    }
    P_PostValidate(2);
}
