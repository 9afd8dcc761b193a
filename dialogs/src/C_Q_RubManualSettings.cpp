/*
 * A manual-entry section with a speed edit and a latitude edit. A change to speed notifies group
 * 0, and a change to latitude notifies group 1.
 */
#include "helm/dialogs/C_Q_RubManualSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"

C_Q_RubManualSettings::C_Q_RubManualSettings(CWnd* parent) : C_Q_DialogRubrique(IDD_RUB_MANUAL, parent)
{
    P_SetInputCount(2);
    P_SetNotifications({{IDC_EDIT_SPEED, Event::change, 0}, {IDC_EDIT_LATITUDE, Event::change, 1}});
}

void C_Q_RubManualSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_DialogRubrique::DoDataExchange(dx);
    DDX_Frame(dx, IDS_TITLE_MANUAL);
    DDX_Control(dx, IDC_EDIT_SPEED, m_editSpeed);
    DDX_Control(dx, IDC_EDIT_LATITUDE, m_editLatitude);
}

BOOL C_Q_RubManualSettings::OnInitDialog()
{
    C_Q_DialogRubrique::OnInitDialog();
    // Both edits take number characters only, up to 7 each.
    P_Restrict(m_editSpeed, number_chars, 7);
    P_Restrict(m_editLatitude, number_chars, 7);
    // The reset can run here because the controls were bound by the base OnInitDialog just above.
    F_InitDialog();
    return TRUE;
}

// Returns -1 without a window; otherwise it sets both values to 0 and clears the input flags.
int C_Q_RubManualSettings::F_InitDialog()
{
    if (!F_HasWindow())
        return -1;
    F_SetManSpeed(0);
    F_SetManLatitude(0);
    P_ResetInputFlags();
    return 0;
}

int C_Q_RubManualSettings::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_editSpeed, &m_editLatitude}, enable);
    return 0;
}
