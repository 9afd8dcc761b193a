// C_Q_RubLeverArmPage: what the pages with a lever arm (edits 4004 to
// 4006: X, Y, Z in metres, "%.03f", six characters of a number) share.
#pragma once

#include "helm/dialogs/C_Q_DialogRubrique.h"
#include "helm/toolkit/CEditRestricted.h"

class C_Q_RubLeverArmPage : public C_Q_DialogRubrique {
public:
    C_Q_RubLeverArmPage(UINT templateId, int titleId, CWnd* parent)
        : C_Q_DialogRubrique(templateId, parent), m_titleId(titleId)
    {
    }

    int F_SetLvArm(float* values)
    {
        return F_WriteFloats({&m_editLvArm[0], &m_editLvArm[1], &m_editLvArm[2]}, "%.03f", values);
    }
    // -1 when one of the three is empty (the others are still read).
    int F_GetLvArm(float* values) { return F_ReadFloats({&m_editLvArm[0], &m_editLvArm[1], &m_editLvArm[2]}, values); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // The frame's set-up, the edits' rules and 0 in each.
    BOOL OnInitDialog() override;
    void P_ZeroLvArm();

    CEditRestricted m_editLvArm[3];

private:
    int m_titleId;
};
