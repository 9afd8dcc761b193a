// C_Q_RubDegPosSettings: a position in degrees: latitude, longitude and
// altitude, "Use GPS position" (only while the host has one) and "Send"
// (template 4242). The GPS button posts group 2, "Send" group 1.
#pragma once

#include "helm/dialogs/C_Q_DialogRubrique.h"
#include "helm/toolkit/CEditRestricted.h"

class C_Q_RubDegPosSettings : public C_Q_DialogRubrique {
public:
    explicit C_Q_RubDegPosSettings(CWnd* parent = nullptr);

    // Every value 0, no GPS position.
    int F_InitDialog();
    int F_EnableDialog(bool enable);
    // Latitude and longitude "%.08f", altitude "%.03f"; read with atof
    // (-1 when empty).
    int F_SetLatitude(double latitude) { return F_WriteNumber(m_editLatitude, "%.08f", latitude); }
    int F_GetLatitude(double* latitude) { return F_ReadDouble(m_editLatitude, latitude); }
    int F_SetLongitude(double longitude) { return F_WriteNumber(m_editLongitude, "%.08f", longitude); }
    int F_GetLongitude(double* longitude) { return F_ReadDouble(m_editLongitude, longitude); }
    int F_SetAltitude(float altitude) { return F_WriteNumber(m_editAltitude, "%.03f", altitude); }
    int F_GetAltitude(float* altitude) { return F_ReadFloat(m_editAltitude, altitude); }
    // Kept even without window (then -1); the GPS button follows it.
    int F_ManageBtnGetGpsPosition(bool available);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    CEditRestricted m_editLatitude;
    CEditRestricted m_editLongitude;
    CEditRestricted m_editAltitude;
    CButton m_buttonGps;
    CButton m_buttonSend;
    bool m_gpsAvailable = false;
};
