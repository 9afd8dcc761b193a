#include "helm/dialogs/C_Q_RubLvArmSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"

// Lever-arm settings built on the shared lever-arm page, adding reset and enable handling for the
// three axis edits.
C_Q_RubLvArmSettings::C_Q_RubLvArmSettings(CWnd* parent) : C_Q_RubLeverArmPage(IDD_RUB_LV_ARM, IDC_RUB_TITLE, parent)
{
    P_SetInputCount(3);
    // Each axis reports when it loses focus with text in it, and all three share group 0.
    P_SetNotifications({{IDC_LEVER_ARM_X, Event::focus_lost_with_text, 0},
                        {IDC_LEVER_ARM_Y, Event::focus_lost_with_text, 0},
                        {IDC_LEVER_ARM_Z, Event::focus_lost_with_text, 0}});
}

// Returns -1 before the window exists; otherwise it zeros all axes and clears the input flags.
int C_Q_RubLvArmSettings::F_InitDialog()
{
    if (!F_HasWindow())
        return -1;
    P_ZeroLvArm();
    P_ResetInputFlags();
    return 0;
}

int C_Q_RubLvArmSettings::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_editLvArm[0], &m_editLvArm[1], &m_editLvArm[2]}, enable);
    return 0;
}
