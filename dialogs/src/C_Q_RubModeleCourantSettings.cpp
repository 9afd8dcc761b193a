/*
 * A current-model section with amplitude and time edits and a send button. Leaving either edit
 * with text notifies group 0, and the send button notifies group 1. Values are written with two
 * decimals and read back as floats. Every accessor returns -1 until the window exists.
 */
#include "helm/dialogs/C_Q_RubModeleCourantSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"

C_Q_RubModeleCourantSettings::C_Q_RubModeleCourantSettings(CWnd* parent)
    : C_Q_DialogRubrique(IDD_RUB_MODELE_COURANT, parent)
{
    P_SetInputCount(2);
    P_SetNotifications({{IDC_EDIT_AMPLITUDE, Event::focus_lost_with_text, 0},
                        {IDC_EDIT_TIME, Event::focus_lost_with_text, 0},
                        {IDS_BUTTON_SEND, Event::click, 1}});
}

void C_Q_RubModeleCourantSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_DialogRubrique::DoDataExchange(dx);
    DDX_Frame(dx, IDS_TITLE_CURRENT_MODEL);
    DDX_Control(dx, IDC_EDIT_AMPLITUDE, m_editAmplitude);
    DDX_Control(dx, IDC_EDIT_TIME, m_editTime);
    DDX_Control(dx, IDS_BUTTON_SEND, m_buttonSend);
}

BOOL C_Q_RubModeleCourantSettings::OnInitDialog()
{
    C_Q_DialogRubrique::OnInitDialog();
    // Both edits take number characters only, up to 8 each.
    P_Restrict(m_editAmplitude, number_chars, 8);
    P_Restrict(m_editTime, number_chars, 8);
    F_InitDialog();
    return TRUE;
}

int C_Q_RubModeleCourantSettings::F_InitDialog()
{
    if (!F_HasWindow())
        return -1;
    // The arguments are (time, amplitude); both are zero here.
    F_SetValue(0, 0);
    P_ResetInputFlags();
    return 0;
}

int C_Q_RubModeleCourantSettings::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_editAmplitude, &m_editTime, &m_buttonSend}, enable);
    return 0;
}

int C_Q_RubModeleCourantSettings::F_SetValue(float time, float amplitude)
{
    if (!F_HasWindow())
        return -1;
    // Two decimals are kept: 3.14159 is shown as "3.14".
    F_WriteNumber(m_editTime, "%.2f", time);
    F_WriteNumber(m_editAmplitude, "%.2f", amplitude);
    return 0;
}

int C_Q_RubModeleCourantSettings::F_GetValue(float* time, float* amplitude)
{
    // Both output pointers must be non-null.
    if (!F_HasWindow() || !time || !amplitude)
        return -1;
    // Both fields are always read, even when the first read fails. The result is 0 only if both
    // reads returned 0.
    const int timeRead = F_ReadFloat(m_editTime, time);
    const int amplitudeRead = F_ReadFloat(m_editAmplitude, amplitude);
    return timeRead == 0 && amplitudeRead == 0 ? 0 : -1;
}
