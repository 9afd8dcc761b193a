/*
 * Page for a degree position given as latitude, longitude and altitude, with GPS-fetch and send
 * buttons. The GPS button may only be enabled while m_gpsAvailable is true. That flag can be set
 * before the window exists, and OnInitDialog, F_EnableDialog and F_ManageBtnGetGpsPosition each
 * reapply it.
 */
#include "helm/dialogs/C_Q_RubDegPosSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"

C_Q_RubDegPosSettings::C_Q_RubDegPosSettings(CWnd* parent) : C_Q_DialogRubrique(IDD_RUB_DEG_POS, parent)
{
    P_SetInputCount(3);
    // The GPS click reports code 2 and the send click reports code 1.
    P_SetNotifications({{IDS_BUTTON_GPS_POSITION, Event::click, 2}, {IDS_BUTTON_SEND, Event::click, 1}});
}

void C_Q_RubDegPosSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_DialogRubrique::DoDataExchange(dx);
    DDX_Frame(dx, IDS_TITLE_DEGREE_POSITION);
    DDX_Control(dx, IDC_EDIT_POS_LATITUDE, m_editLatitude);
    DDX_Control(dx, IDC_EDIT_LONGITUDE, m_editLongitude);
    DDX_Control(dx, IDC_EDIT_ALTITUDE, m_editAltitude);
    DDX_Control(dx, IDS_BUTTON_GPS_POSITION, m_buttonGps);
    DDX_Control(dx, IDS_BUTTON_SEND, m_buttonSend);
}

BOOL C_Q_RubDegPosSettings::OnInitDialog()
{
    C_Q_DialogRubrique::OnInitDialog();
    // Latitude and longitude allow 12 number characters and altitude allows 6.
    P_Restrict(m_editLatitude, number_chars, 12);
    P_Restrict(m_editLongitude, number_chars, 12);
    P_Restrict(m_editAltitude, number_chars, 6);
    F_SetLatitude(0);
    F_SetLongitude(0);
    F_SetAltitude(0);
    // Applies an availability set by F_ManageBtnGetGpsPosition before the window existed.
    m_buttonGps.EnableWindow(m_gpsAvailable);
    return TRUE;
}

int C_Q_RubDegPosSettings::F_InitDialog()
{
    if (!F_HasWindow())
        return -1;
    F_SetLatitude(0);
    F_SetLongitude(0);
    F_SetAltitude(0);
    // Reinitializing also marks the GPS position as unavailable, which disables its button.
    F_ManageBtnGetGpsPosition(false);
    P_ResetInputFlags();
    return 0;
}

int C_Q_RubDegPosSettings::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_editLatitude, &m_editLongitude, &m_editAltitude, &m_buttonSend}, enable);
    // Enabling the page turns the GPS button on only if a GPS position is also available.
    m_buttonGps.EnableWindow(enable && m_gpsAvailable);
    return 0;
}

int C_Q_RubDegPosSettings::F_ManageBtnGetGpsPosition(bool available)
{
    // Recorded even without a window so that OnInitDialog and F_EnableDialog can honour it later.
    m_gpsAvailable = available;
    if (!F_HasWindow())
        return -1;
    m_buttonGps.EnableWindow(available);
    return 0;
}
