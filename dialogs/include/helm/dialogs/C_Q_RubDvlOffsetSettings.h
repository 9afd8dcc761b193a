// C_Q_RubDvlOffsetSettings: the DVL's lever arm and misalignment, and its
// misalignment calibration (template 4237). Leaving a misalignment edit
// with text in it posts group 0, a lever arm edit group 1; the calibration
// button posts group 2 for the host to start or stop the calibration,
// unless the page is locked (then the button goes back to the state the
// host gave). While a calibration runs the misalignments stay locked.
#pragma once

#include "helm/dialogs/C_Q_RubLeverArmPage.h"

class C_Q_RubDvlOffsetSettings : public C_Q_RubLeverArmPage {
public:
    explicit C_Q_RubDvlOffsetSettings(CWnd* parent = nullptr);

    // No calibration running, every value 0.
    int F_InitDialog();
    int F_EnableDialog(bool enable);
    // Heading, roll and pitch misalignment ("%.03f"), scale factor ("%.01f").
    int F_SetMes(float* values);
    int F_GetMes(float* values);
    // The calibration's results: heading misalignment and scale factor.
    int F_SetCalMes(float heading, float scaleFactor);
    int F_GetCalMes(float* values);
    // Kept even without window (then -1); the button shows it.
    int F_ManageBtnCalibration(bool running);
    int F_GetCheckBtnCalibre() { return F_ReadCheck(m_buttonCalibration); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCalibration();

private:
    void enable_misalignments();

    CEditRestricted m_editCalibrated[2];  // heading misalignment, scale factor
    CEditRestricted m_editMisalignment[4];  // heading, roll, pitch, scale factor
    CButton m_buttonCalibration;
    bool m_calibrating = false;
    bool m_enabled = true;

    DECLARE_MESSAGE_MAP()
};
