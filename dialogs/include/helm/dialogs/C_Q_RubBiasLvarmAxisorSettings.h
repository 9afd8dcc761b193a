// C_Q_RubBiasLvarmAxisorSettings: the sensor's bias, its primary and three
// secondary lever arms, and the orientation in which it is mounted
// (template 4234). The orientation (0 to 23) is picked with two lists (the
// side along the vessel's first axis, then along its second; the third
// completes a right-handed frame) or by the picture button, which steps
// to the next one; each shows the picture of the sensor so mounted. A
// change of orientation posts group 0; leaving an edit with text in it
// posts 1 (bias), 2 (lever arm), 3, 4 or 5 (secondary lever arms A, B, C).
#pragma once

#include "helm/dialogs/C_Q_DialogRubrique.h"
#include "helm/toolkit/CEditRestricted.h"

class C_Q_RubBiasLvarmAxisorSettings : public C_Q_DialogRubrique {
public:
    static constexpr int orientations = 24;

    explicit C_Q_RubBiasLvarmAxisorSettings(CWnd* parent = nullptr);
    ~C_Q_RubBiasLvarmAxisorSettings() override;

    // The six change flags set (also without window); orientation 0 and
    // every value 0.
    int F_InitDialog();
    int F_EnableDialog(bool enable);
    // Orientation n: its picture, its two sides picked, its third shown.
    int F_SetViewVessel(int n);
    // The orientation whose picture the button shows; -1 for none.
    int F_GetViewVessel();
    // X, Y and Z as "%.03f"; read back with atof (-1 when one is empty,
    // the others still read).
    int F_SetBias(float* values);
    int F_GetBias(float* values);
    int F_SetLvArm(float* values);
    int F_GetLvArm(float* values);
    // Secondary lever arm i: 0 A, 1 B, 2 C (-1 for any other).
    int F_SetSecLvArm(unsigned i, float* values);
    int F_GetSecLvArm(unsigned i, float* values);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnSelchangeFirstAxis();
    void OnSelchangeSecondAxis();
    void OnVesselAxis();

private:
    // The three edits of a vector: bias, lever arm, then A, B and C.
    static constexpr int vectors = 5;
    void show(int n);

    CComboBox m_listFirstAxis;
    CComboBox m_listSecondAxis;
    CEdit m_editThirdAxis;
    CButton m_buttonVesselAxis;
    CEditRestricted m_edit[vectors][3];
    CWnd* m_vector[vectors][3];  // the same edits, as the frame's helpers take them
    HBITMAP m_pictures[orientations] = {};

    DECLARE_MESSAGE_MAP()
};
