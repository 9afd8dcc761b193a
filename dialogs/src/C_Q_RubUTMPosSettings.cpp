/*
 * UTM position entry page: zone letter, zone number, east, north and altitude edits, plus a Send
 * button whose click posts group 1. OnInitDialog restricts what each edit accepts and then writes
 * the defaults through F_InitDialog. The setters format a value as text, and the getters read it
 * back, failing on an empty edit.
 */
#include "helm/dialogs/C_Q_RubUTMPosSettings.h"

#include <cstdlib>

#include "helm/dialogs/HelmdialogsRes.h"

C_Q_RubUTMPosSettings::C_Q_RubUTMPosSettings(CWnd* parent) : C_Q_DialogRubrique(IDD_RUB_UTM_POS, parent)
{
    P_SetInputCount(5);
    P_SetNotifications({{IDS_BUTTON_SEND, Event::click, 1}});
}

void C_Q_RubUTMPosSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_DialogRubrique::DoDataExchange(dx);
    DDX_Frame(dx, IDS_TITLE_UTM_POSITION);
    DDX_Control(dx, IDC_EDIT_ZONE_LETTER, m_editZoneLetter);
    DDX_Control(dx, IDC_EDIT_ZONE_NUMBER, m_editZoneNumber);
    DDX_Control(dx, IDC_EDIT_EAST, m_editEast);
    DDX_Control(dx, IDC_EDIT_NORTH, m_editNorth);
    DDX_Control(dx, IDC_EDIT_ALTITUDE, m_editAltitude);
    DDX_Control(dx, IDS_BUTTON_SEND, m_buttonSend);
}

BOOL C_Q_RubUTMPosSettings::OnInitDialog()
{
    C_Q_DialogRubrique::OnInitDialog();
    P_Restrict(m_editZoneLetter, "ABCDEFGHJKLMNPQRSTUVWXYZ", 1);
    P_Restrict(m_editZoneNumber, "1234567890", 2);
    P_Restrict(m_editEast, number_chars, 11);
    P_Restrict(m_editNorth, number_chars, 11);
    P_Restrict(m_editAltitude, number_chars, 6);
    F_InitDialog();
    return TRUE;
}

int C_Q_RubUTMPosSettings::F_InitDialog()
{
    if (!F_HasWindow())
        return -1;
    // Defaults are letter C, zone 0 and zero coordinates; the input flags are cleared only after
    // these are written.
    F_SetZoneC('C');
    F_SetZoneI(0);
    F_SetEastUTM(0);
    F_SetNorthUTM(0);
    F_SetAltitudeUTM(0);
    P_ResetInputFlags();
    return 0;
}

int C_Q_RubUTMPosSettings::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_editZoneLetter, &m_editZoneNumber, &m_editEast, &m_editNorth, &m_editAltitude, &m_buttonSend},
                enable);
    return 0;
}

int C_Q_RubUTMPosSettings::F_SetZoneC(char letter)
{
    CString text;
    text.Format("%c", letter);
    return F_WriteText(m_editZoneLetter, text);
}

int C_Q_RubUTMPosSettings::F_GetZoneC(char* letter)
{
    if (!F_HasWindow())
        return -1;
    CString text;
    m_editZoneLetter.GetWindowText(text);
    // An empty edit is an error; a null `letter` still reports whether a letter is present.
    if (text.IsEmpty())
        return -1;
    if (letter)
        *letter = text[0];
    return 0;
}

int C_Q_RubUTMPosSettings::F_SetZoneI(int zone)
{
    CString text;
    text.Format("%d", zone);
    return F_WriteText(m_editZoneNumber, text);
}

int C_Q_RubUTMPosSettings::F_GetZoneI(int* zone)
{
    if (!F_HasWindow())
        return -1;
    CString text;
    m_editZoneNumber.GetWindowText(text);
    if (text.IsEmpty())
        return -1;
    // The edit accepts only digits, so "33" gives 33; atoi gives 0 for text without leading
    // digits.
    if (zone)
        *zone = std::atoi(text);
    return 0;
}
