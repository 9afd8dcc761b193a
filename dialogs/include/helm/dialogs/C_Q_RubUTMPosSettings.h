// C_Q_RubUTMPosSettings: a position in UTM: zone letter and number, east,
// north and altitude (template 4240); "Send" posts group 1.
#pragma once

#include "helm/dialogs/C_Q_DialogRubrique.h"
#include "helm/toolkit/CEditRestricted.h"

class C_Q_RubUTMPosSettings : public C_Q_DialogRubrique {
public:
    explicit C_Q_RubUTMPosSettings(CWnd* parent = nullptr);

    // Zone C 0, every value 0.
    int F_InitDialog();
    int F_EnableDialog(bool enable);
    // One of "ABCDEFGHJKLMNPQRSTUVWXYZ" (no I, no O).
    int F_SetZoneC(char letter);
    // The letter typed (its first character); -1 when empty.
    int F_GetZoneC(char* letter);
    int F_SetZoneI(int zone);
    int F_GetZoneI(int* zone);
    // East and north in metres, "%.03f".
    int F_SetEastUTM(double east) { return F_WriteNumber(m_editEast, "%.03f", east); }
    int F_GetEastUTM(double* east) { return F_ReadDouble(m_editEast, east); }
    int F_SetNorthUTM(double north) { return F_WriteNumber(m_editNorth, "%.03f", north); }
    int F_GetNorthUTM(double* north) { return F_ReadDouble(m_editNorth, north); }
    int F_SetAltitudeUTM(float altitude) { return F_WriteNumber(m_editAltitude, "%.03f", altitude); }
    int F_GetAltitudeUTM(float* altitude) { return F_ReadFloat(m_editAltitude, altitude); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    CEditRestricted m_editZoneLetter;
    CEditRestricted m_editZoneNumber;
    CEditRestricted m_editEast;
    CEditRestricted m_editNorth;
    CEditRestricted m_editAltitude;
    CButton m_buttonSend;
};
