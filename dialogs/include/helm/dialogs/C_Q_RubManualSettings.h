// C_Q_RubManualSettings: the speed and latitude the operator gives the
// sensor by hand (template 4244). Every change of the speed's text posts
// group 0, of the latitude's group 1, an emptied text included.
#pragma once

#include "helm/dialogs/C_Q_DialogRubrique.h"
#include "helm/toolkit/CEditRestricted.h"

class C_Q_RubManualSettings : public C_Q_DialogRubrique {
public:
    explicit C_Q_RubManualSettings(CWnd* parent = nullptr);

    // Both values 0.
    int F_InitDialog();
    int F_EnableDialog(bool enable);
    // "%.02f"; read back with atof (-1 when empty).
    int F_SetManSpeed(float value) { return F_WriteNumber(m_editSpeed, "%.02f", value); }
    int F_GetManSpeed(float* value) { return F_ReadFloat(m_editSpeed, value); }
    int F_SetManLatitude(float value) { return F_WriteNumber(m_editLatitude, "%.02f", value); }
    int F_GetManLatitude(float* value) { return F_ReadFloat(m_editLatitude, value); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    CEditRestricted m_editSpeed;
    CEditRestricted m_editLatitude;
};
